/*
 * Checks where the image providers look for an asset's picture and what they do when there is
 * none. The fixture builds a small tree of PNG files, and the width of the returned image tells
 * which file was picked. Warnings swaps the shared logger for one that records text; the table
 * tests call take after every case, which also empties the list for the next one. The cache tests
 * need no files: CountingProvider stands in for a real provider and counts how often it is asked.
 */
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/dynamic/CachedImageProvider.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include "platform/foundation/Base64.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "tavelo/core/TaveloLogger.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

// Images are told apart by their widths.
std::vector<std::uint8_t> pngOfWidth(std::size_t width) {
    // One row at four bytes per pixel: a width of 11 gives a row of 44 bytes.
    return CGImage::make(width, 1, width * 4, std::vector<std::uint8_t>(width * 4, 90))->pngData();
}

void writePNG(const fs::path& file, std::size_t width) {
    // An ofstream does not create directories, so the parents must exist before the file is
    // opened.
    fs::create_directories(file.parent_path());
    const std::vector<std::uint8_t> bytes = pngOfWidth(width);
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read at once.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Quote, backslash and the zero byte are escaped, which names such as AA"AA and img_0.png\0../x
// need to survive the JSON parser; other bytes pass through unchanged.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\0') {
            quoted += "\\u0000";
            continue;
        }
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// name lands in "p" and directory in "u". The id has one default for all assets, so tests that
// depend on identity must pass their own.
std::shared_ptr<const ImageAsset> imageAsset(const std::string& name, const std::string& directory = "",
                                             const std::string& id = "image_0") {
    const JSONDocument document = JSONDocument::parse("{\"id\": " + jsonString(id) + ", \"p\": " + jsonString(name) +
                                                      ", \"u\": " + jsonString(directory) + ", \"w\": 1, \"h\": 1}");
    return std::make_shared<const ImageAsset>(*document.root().objectValue());
}

// Width 0 stands for no image, which lets a table hold both outcomes in one number.
std::size_t widthOf(const CGImageRef& image) { return image ? image->width() : 0; }

// Collects the shared logger's warnings for the life of the fixture.
class Warnings {
public:
    // The previous logger is saved before the body replaces it. The recording handler captures
    // this, so the object has to stay at its address while the logger is installed; the other
    // three handlers drop what they receive.
    Warnings() : previous_(TaveloLogger::shared()) {
        TaveloLogger::setShared(TaveloLogger::make(
            [](auto, auto, auto, auto) {}, [](auto, auto, auto) {},
            [this](TaveloLogger::MessageProducer message, std::string_view, unsigned) { texts.push_back(message()); },
            [](auto) {}));
    }
    // The destructor body runs before texts is destroyed, so the shared logger is switched back
    // while the handler's target still exists.
    ~Warnings() { TaveloLogger::setShared(previous_); }

    std::vector<std::string> take() { return std::exchange(texts, {}); }

    std::vector<std::string> texts;

private:
    std::shared_ptr<TaveloLogger> previous_;
};

std::string missing(const std::string& name) { return "Could not find image \"" + name + "\" in bundle"; }

// root/
//   bundle/    a.png 3, b.png 3, c.png 3, named.png 4, broken.png (text),
//              search/a.png 2, search/b.png 2, search/dir/a.png 1,
//              escape.png -> outside/secret.png, away -> outside/
//   folder/    img_0.png 5, images/img_0.png 6, images/only.png 7, text.png (text), images/text.png 8,
//              escape.png -> outside/secret.png, away -> outside/
//   outside/   secret.png 9
class ImageProviderTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's trees.
        root = fs::temp_directory_path() / ("tavelo-image-providers-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left behind; create_symlink throws if the link
        // already exists.
        fs::remove_all(root);
        for (const char* name : {"a.png", "b.png", "c.png"}) writePNG(root / "bundle" / name, 3);
        writePNG(root / "bundle" / "named.png", 4);
        writePNG(root / "bundle" / "search" / "a.png", 2);
        writePNG(root / "bundle" / "search" / "b.png", 2);
        writePNG(root / "bundle" / "search" / "dir" / "a.png", 1);
        std::ofstream(root / "bundle" / "broken.png") << "not an image";
        writePNG(root / "folder" / "img_0.png", 5);
        writePNG(root / "folder" / "images" / "img_0.png", 6);
        writePNG(root / "folder" / "images" / "only.png", 7);
        std::ofstream(root / "folder" / "text.png") << "not an image";
        writePNG(root / "folder" / "images" / "text.png", 8);
        writePNG(root / "outside" / "secret.png", 9);
        for (const char* inside : {"bundle", "folder"}) {
            fs::create_symlink(root / "outside" / "secret.png", root / inside / "escape.png");
            fs::create_symlink(root / "outside", root / inside / "away");
        }
        bundle = Bundle::make((root / "bundle").string());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // bundle without checking it.
        ASSERT_NE(bundle, nullptr);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    std::shared_ptr<Bundle> bundle;
    // As a member of the fixture it is in place before SetUp runs and until after TearDown.
    Warnings warnings;
};

TEST_F(ImageProviderTest, EmbeddedImagesNeedNoFiles) {
    // No file in the tree is 11 wide, so this width can only come from the URL.
    const std::string url = "data:image/png;base64," + base64Encode(pngOfWidth(11));
    BundleImageProvider fromBundle(bundle, "search");
    // This folder is not created, so a file lookup in it has nothing to find.
    FilepathImageProvider fromNowhere((root / "nowhere").string());
    EXPECT_EQ(widthOf(fromBundle.imageForAsset(*imageAsset(url))), 11u);
    EXPECT_EQ(widthOf(fromNowhere.imageForAsset(*imageAsset(url))), 11u);
    EXPECT_TRUE(warnings.take().empty());

    // Bytes that are no image fall through to the search, by the whole text.
    const std::string notAnImage = "data:image/png;base64," + base64Encode(std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_EQ(fromBundle.imageForAsset(*imageAsset(notAnImage)), nullptr);
    EXPECT_EQ(fromNowhere.imageForAsset(*imageAsset(notAnImage)), nullptr);
    EXPECT_EQ(warnings.take(), (std::vector<std::string>{missing(notAnImage), missing(notAnImage)}));
}

// Data URLs that do not decode, or hold no readable image, are missing images like any other.
TEST_F(ImageProviderTest, UndecodableDataURLsWarn) {
    const std::string png = base64Encode(pngOfWidth(11));
    const std::vector<std::uint8_t> whole = pngOfWidth(11);
    // The cases fail at different stages: malformed base64, with a wrong length, a space, a quote
    // or dots; well-formed base64 whose bytes are no image, such as the single byte of /w== or the
    // first half of a PNG; and URLs without a base64 part.
    const std::string cases[] = {
        "data:image/png;base64,",
        "data:image/png;base64,AAA",
        "data:image/png;base64," + png.substr(0, png.size() - 1),
        "data:image/png;base64,AA AA",
        "data:image/png;base64,AA\"AA",
        "data:image/png;base64,/w==",
        "data:image/png;base64,../../a.png",
        "data:image/png;base64," + base64Encode(std::span(whole).first(whole.size() / 2)),
        "data:image/png,%89PNG",
        "data:",
    };
    BundleImageProvider fromBundle(bundle, "search");
    BundleImageProvider fromBundleRoot(bundle, std::nullopt);
    FilepathImageProvider fromFolder((root / "folder").string());
    FilepathImageProvider fromNowhere((root / "nowhere").string());
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(fromBundle.imageForAsset(*imageAsset(url)), nullptr);
        EXPECT_EQ(fromBundleRoot.imageForAsset(*imageAsset(url)), nullptr);
        EXPECT_EQ(fromFolder.imageForAsset(*imageAsset(url, "images")), nullptr);
        EXPECT_EQ(fromNowhere.imageForAsset(*imageAsset(url)), nullptr);
        // One warning from each of the four providers, each naming the whole URL.
        EXPECT_EQ(warnings.take(), std::vector<std::string>(4, missing(url)));
    }
}

TEST_F(ImageProviderTest, BundleSearchOrder) {
    struct Case {
        std::optional<std::string> searchPath;
        std::string name;
        std::string directory;
        std::size_t width; // 0: none, with a warning
    };
    // The search goes from the narrowest place outwards: search path plus directory, then the
    // search path alone, then the bundle's root. With "search" and "dir", a.png is found in
    // search/dir at width 1, b.png in search at width 2 and c.png at the root at width 3.
    // broken.png exists but is no image, and ends with a warning like a missing file.
    const Case cases[] = {
        {"search", "a.png", "dir", 1},
        {"search", "a.png", "dir/", 1},
        // A document's directory such as "/images/" is appended, not taken as a root.
        {"search", "a.png", "/dir/", 1},
        {std::nullopt, "a.png", "/search/dir/", 1},
        {std::nullopt, "secret.png", "/../outside", 0},
        {"search", "b.png", "dir", 2},
        {"search", "c.png", "dir", 3},
        {"search", "a.png", "", 2},
        {std::nullopt, "a.png", "search/dir", 1},
        {std::nullopt, "a.png", "elsewhere", 3},
        // Named images: found when no file path matches the name as given.
        {std::nullopt, "a", "", 3},
        {std::nullopt, "named", "", 4},
        {"search", "named", "dir", 4},
        {std::nullopt, "missing.png", "", 0},
        {std::nullopt, "broken.png", "", 0},
        // Nothing outside the bundle, however the document spells it.
        {std::nullopt, "../outside/secret.png", "", 0},
        {std::nullopt, "secret.png", "../outside", 0},
        {"..", "secret.png", "outside", 0},
        {std::nullopt, "escape.png", "", 0},
        {std::nullopt, "secret.png", "away", 0},
        {std::nullopt, (fs::path(root) / "outside" / "secret.png").string(), "", 0},
        {std::nullopt, "secret.png", (fs::path(root) / "outside").string(), 0},
    };
    for (const Case& c : cases) {
        BundleImageProvider provider(bundle, c.searchPath);
        const std::string label = c.searchPath.value_or("(none)") + " | " + c.directory + " | " + c.name;
        EXPECT_EQ(widthOf(provider.imageForAsset(*imageAsset(c.name, c.directory))), c.width) << label;
        EXPECT_EQ(warnings.take(), c.width ? std::vector<std::string>{} : std::vector<std::string>{missing(c.name)})
            << label;
    }
}

TEST_F(ImageProviderTest, FilepathSearchOrder) {
    struct Case {
        std::string name;
        std::string directory;
        std::size_t width;
        // Kept apart from width, because here width 0 does not imply a warning: text.png gives 0
        // without one.
        bool warned;
    };
    // The folder itself comes before the asset's directory: img_0.png with "images" gives 5, not
    // the 6 in images/, while only.png is found in images/ because the folder has none. The last
    // name is built with its length, 9 + 1 + 4 = 14 bytes, to keep the zero byte and what follows;
    // it must not be cut down to img_0.png, which exists.
    const Case cases[] = {
        {"img_0.png", "images", 5, false},
        {"only.png", "images", 7, false},
        {"only.png", "images/", 7, false},
        {"only.png", "/images/", 7, false},
        {"/img_0.png", "", 5, false},
        {"secret.png", "/../outside", 0, true},
        {"secret.png", "/away", 0, true},
        {"only.png", "", 0, true},
        // Found but not an image: no second place, no warning.
        {"text.png", "images", 0, false},
        {"missing.png", "images", 0, true},
        {"../outside/secret.png", "", 0, true},
        {"secret.png", "../outside", 0, true},
        {"secret.png", "images/../../outside", 0, true},
        {"escape.png", "", 0, true},
        {"secret.png", "away", 0, true},
        {(fs::path(root) / "outside" / "secret.png").string(), "", 0, true},
        {"secret.png", (fs::path(root) / "outside").string(), 0, true},
        {std::string("img_0.png\0../x", 14), "", 0, true},
    };
    FilepathImageProvider provider((root / "folder").string());
    for (const Case& c : cases) {
        EXPECT_EQ(widthOf(provider.imageForAsset(*imageAsset(c.name, c.directory))), c.width) << c.name;
        EXPECT_EQ(warnings.take(), c.warned ? std::vector<std::string>{missing(c.name)} : std::vector<std::string>{})
            << c.directory << " | " << c.name;
    }
    // The directory is looked at on every call.
    FilepathImageProvider later((root / "later").string());
    // Nothing is there yet. The same provider must find the image after the copy, so a failed
    // lookup may not be remembered.
    EXPECT_EQ(later.imageForAsset(*imageAsset("img_0.png")), nullptr);
    fs::copy(root / "folder", root / "later", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    EXPECT_EQ(widthOf(later.imageForAsset(*imageAsset("img_0.png"))), 5u);
}

TEST_F(ImageProviderTest, EqualityAndGravity) {
    const auto asset = imageAsset("a.png");
    BundleImageProvider resize(bundle, "search");
    BundleImageProvider centered(bundle, "search", std::string(kCAGravityCenter));
    // Gravity takes no part in equality, while the bundle and the search path do.
    EXPECT_TRUE(resize == centered);
    EXPECT_EQ(resize.contentsGravity(*asset), kCAGravityResize);
    EXPECT_EQ(centered.contentsGravity(*asset), kCAGravityCenter);
    EXPECT_FALSE(resize == BundleImageProvider(bundle, std::nullopt));
    EXPECT_TRUE(BundleImageProvider(bundle, std::nullopt) == BundleImageProvider(bundle, std::nullopt));
    // A second Bundle made for the same directory is enough to make the providers unequal.
    EXPECT_FALSE(resize == BundleImageProvider(Bundle::make((root / "bundle").string()), "search"));

    const std::string folder = (root / "folder").string();
    // A path string and a file URL for the same folder compare equal, again whatever the gravity.
    EXPECT_TRUE(FilepathImageProvider(folder) ==
                FilepathImageProvider(URL::fileURL(folder), std::string(kCAGravityCenter)));
    EXPECT_FALSE(FilepathImageProvider(folder) == FilepathImageProvider((root / "bundle").string()));
    EXPECT_EQ(FilepathImageProvider(folder, std::string(kCAGravityTop)).contentsGravity(*asset), kCAGravityTop);
    EXPECT_TRUE(resize.cacheEligible());
    EXPECT_TRUE(FilepathImageProvider(folder).cacheEligible());
}

// Delivers a fixed image, or none, and counts the requests per asset name.
class CountingProvider : public AnimationImageProvider {
public:
    explicit CountingProvider(bool eligible = true) : eligible_(eligible) {}

    bool cacheEligible() const override { return eligible_; }
    CGImageRef imageForAsset(const ImageAsset& asset) override {
        // Counted before the name is looked at, so requests that yield no image count too. The key
        // is the name and not the id, so two assets with the same name share one count.
        ++requests[asset.name];
        return asset.name == "none" ? nullptr : image;
    }
    std::string contentsGravity(const ImageAsset&) override { return std::string(kCAGravityBottom); }

    CGImageRef image = CGImage::decode(pngOfWidth(2));
    std::map<std::string, int> requests;

private:
    bool eligible_;
};

TEST(CachedImageProvider, AsksOncePerIdentifierUntilMemoryWarning) {
    auto counting = std::make_shared<CountingProvider>();
    const std::shared_ptr<AnimationImageProvider> cached = cachedImageProvider(counting);
    // Asserted first, because the next line dereferences the result of the same cast.
    ASSERT_NE(std::dynamic_pointer_cast<CachedImageProvider>(cached), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<CachedImageProvider>(cached)->imageProvider(), counting);

    // Same name, different ids: if the cache went by name, the count would stay at 1 when second
    // is asked for.
    const auto first = imageAsset("same.png", "", "first");
    const auto second = imageAsset("same.png", "", "second");
    EXPECT_EQ(cached->imageForAsset(*first), counting->image);
    EXPECT_EQ(cached->imageForAsset(*first), counting->image);
    EXPECT_EQ(counting->requests["same.png"], 1);
    EXPECT_EQ(cached->imageForAsset(*second), counting->image);
    EXPECT_EQ(counting->requests["same.png"], 2);

    // Nothing delivered is asked for again.
    const auto none = imageAsset("none", "", "none");
    EXPECT_EQ(cached->imageForAsset(*none), nullptr);
    EXPECT_EQ(cached->imageForAsset(*none), nullptr);
    EXPECT_EQ(counting->requests["none"], 2);

    EXPECT_EQ(cached->contentsGravity(*first), kCAGravityBottom);

    // The cache must be empty by the time post returns, since the next lines expect both ids to be
    // asked for again: 2 requests before, 4 after.
    NotificationCenter::defaultCenter()->post(UIApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cached->imageForAsset(*first), counting->image);
    EXPECT_EQ(cached->imageForAsset(*second), counting->image);
    EXPECT_EQ(counting->requests["same.png"], 4);
}

TEST(CachedImageProvider, IneligibleProvidersAreNotWrapped) {
    const auto ineligible = std::make_shared<CountingProvider>(false);
    EXPECT_EQ(cachedImageProvider(ineligible), ineligible);
    const auto eligible = std::make_shared<CountingProvider>();
    // Each call wraps anew, so two calls for one provider give two different objects.
    EXPECT_NE(cachedImageProvider(eligible), cachedImageProvider(eligible));
}

} // namespace
} // namespace tavelo
