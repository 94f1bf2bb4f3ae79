/*
 * Checks how images from a package folder are decoded, found by name and compared. Tests write
 * files into an images folder under the sandbox root, make a provider from that folder's URL and
 * ask it for assets built from a small JSON text. The provider decodes when it is made, so files
 * have to be written before that call.
 */
#include "tavelo/packages/DotTaveloImageProvider.hpp"

#include "PackageFixture.hpp"
#include "platform/foundation/Base64.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "support/LogCapture.hpp"
#include "tavelo/packages/URL+DirectoryContents.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

// The name goes into the JSON text without escaping, so it must not contain quotes or backslashes.
std::shared_ptr<const ImageAsset> asset(const std::string& name, const std::string& directory = "") {
    const JSONDocument document = JSONDocument::parse(R"({"id":"i","p":")" + name + R"(","u":")" + directory +
                                                      R"(","w":1,"h":1})");
    return std::make_shared<const ImageAsset>(*document.root().objectValue());
}

class DotTaveloImageProviderTest : public test::PackageSandbox {
protected:
    // Creating the parent first lets a test write into a subfolder by its relative path alone.
    // Binary mode keeps the PNG bytes unchanged.
    void write(const std::string& relative, const std::string& contents) {
        fs::create_directories((root / "images" / relative).parent_path());
        std::ofstream(root / "images" / relative, std::ios::binary) << contents;
    }
    URL folder() const { return URL::fileURL((root / "images").string(), true); }
};

TEST_F(DotTaveloImageProviderTest, DecodesEveryImageOfTheFolderByFileName) {
    write("img_0.png", test::pngOf(4, 2));
    write("img_1.png", test::pngOf(1, 1));
    write("broken.png", "not a png");
    write(".hidden.png", test::pngOf(1, 1));
    write("sub/inner.png", test::pngOf(1, 1));
    const auto provider = DotTaveloImageProvider::make(folder());
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->images().size(), 2u);
    fs::remove_all(root / "images"); // decoded up front: the folder is not read again
    // The directory of the asset is disregarded and only the file name counts, so "elsewhere/"
    // does no harm. The lookups below show the other side: the name needs its extension, and a
    // directory does not open the way to an image in a subfolder.
    const CGImageRef image = provider->imageForAsset(*asset("img_0.png", "elsewhere/"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 4u);
    EXPECT_EQ(provider->imageForAsset(*asset("img_0")), nullptr);
    EXPECT_EQ(provider->imageForAsset(*asset("inner.png", "sub/")), nullptr);
    EXPECT_TRUE(provider->cacheEligible());
}

TEST_F(DotTaveloImageProviderTest, DataURLNamesComeFirst) {
    write("img_0.png", test::pngOf(1, 1));
    const auto provider = DotTaveloImageProvider::make(folder());
    const std::string png = test::pngOf(5, 5);
    const std::string dataURL = "data:image/png;base64," + base64Encode(Data(png.begin(), png.end()));
    // The image comes out of the name itself and needs no file in the folder; width 5 tells it
    // from img_0.png, whose width is 1. A well-formed data URL whose bytes are no image gives
    // null.
    const CGImageRef image = provider->imageForAsset(*asset(dataURL));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 5u);
    EXPECT_EQ(provider->imageForAsset(*asset("data:image/png;base64,AAAA")), nullptr);
}

// Whether there is a provider depends on the listing, not on decoding. Hidden files are not
// listed, so a folder holding only those counts as empty, like a missing one.
TEST_F(DotTaveloImageProviderTest, NothingListedGivesNoProvider) {
    EXPECT_EQ(DotTaveloImageProvider::make(folder()), nullptr); // missing
    fs::create_directories(root / "images");
    EXPECT_EQ(DotTaveloImageProvider::make(folder()), nullptr); // empty
    write(".DS_Store", "x");
    EXPECT_EQ(DotTaveloImageProvider::make(folder()), nullptr); // only hidden files
    EXPECT_TRUE(directoryContents(folder()).empty());
    write("a.txt", "x");
    ASSERT_EQ(directoryContents(folder()).size(), 1u);
    EXPECT_EQ(directoryContents(folder())[0].lastPathComponent(), "a.txt");
    // A listed folder of undecodable files still gives a provider, with no images.
    const auto provider = DotTaveloImageProvider::make(folder());
    ASSERT_NE(provider, nullptr);
    EXPECT_TRUE(provider->images().empty());
}

TEST_F(DotTaveloImageProviderTest, EqualAndHashedByFolder) {
    write("a.png", test::pngOf(1, 1));
    const auto first = DotTaveloImageProvider::make(folder());
    const auto second = DotTaveloImageProvider::make(folder());
    EXPECT_NE(first, second);
    // The two shared pointers differ, but the providers are equal because they stand for the same
    // folder, and so their hashes must agree too.
    EXPECT_TRUE(*first == *second);
    EXPECT_EQ(std::hash<DotTaveloImageProvider>{}(*first), std::hash<DotTaveloImageProvider>{}(*second));
    const auto other = DotTaveloImageProvider::make(URL::fileURL((root / "images" / "..").string(), true));
    EXPECT_FALSE(*first == *other);
}

TEST_F(DotTaveloImageProviderTest, DecodedPixelsStayWithinThePackageBudget) {
    write("a.png", test::pngOf(10, 10));
    write("b.png", test::pngOf(10, 10));
    write("c.png", test::pngOf(5, 5));
    testing::LogCapture log;
    // With room for 130 pixels, a.png takes 10 * 10 = 100, b.png would bring the sum to 200 and is
    // left out, and c.png adds 25 for 125. An image that does not fit is skipped with one warning,
    // and the later ones are still tried.
    const auto provider = DotTaveloImageProvider::make(folder(), 130);
    ASSERT_NE(provider, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, image] : provider->images()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "c.png"}));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("\"b.png\""), std::string::npos) << log.warnings[0];
}

} // namespace
} // namespace tavelo
