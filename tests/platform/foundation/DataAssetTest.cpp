/*
 * Checks reading at three levels: named assets found below a bundle's DataAssets folder, whole
 * files read under a byte limit, and path extensions removed as plain text. The tests that need
 * files build a tree in a TemporaryDirectory first and then compare results with it. A missing or
 * refused asset comes back as an empty optional, while contentsOfFile reports failure by throwing
 * a FileReadError that carries a kind, a path and a message.
 */
#include "platform/foundation/FileReadError.hpp"
#include "platform/foundation/NSDataAsset.hpp"
#include "platform/foundation/URL.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

using testing::TemporaryDirectory;

std::string text(const Data& data) { return std::string(data.begin(), data.end()); }

TEST(NSDataAsset, ReadsTheLayoutOnDisk) {
    TemporaryDirectory root("tavelo-data-asset");
    // The one-letter contents tell which of the two files named intro was read.
    root.write("bundle/DataAssets/intro", "A");
    root.write("bundle/DataAssets/anims/intro", "B");
    root.write("bundle/intro", "not an asset");
    // Seen from bundle/DataAssets, "../../outside/DataAssets/secret" leads to this existing file,
    // so its empty result below is a refusal and not a missing file.
    root.write("outside/DataAssets/secret", "S");
    fs::create_directories(root.path() / "bundle" / "DataAssets" / "folder");
    const auto bundle = Bundle::make((root.path() / "bundle").string());
    ASSERT_TRUE(bundle);
    struct Case {
        std::string name;
        std::optional<std::string> data;
    };
    const Case cases[] = {
        {"intro", "A"},
        {"anims/intro", "B"},
        {"missing", std::nullopt},
        // A folder is no asset; names never leave the bundle.
        {"folder", std::nullopt},
        {"../../outside/DataAssets/secret", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asset = NSDataAsset::make(c.name, *bundle);
        // Must stop the test on a mismatch, because c.data is dereferenced below whenever an asset
        // was found.
        ASSERT_EQ(asset.has_value(), c.data.has_value());
        if (asset) {
            EXPECT_EQ(text(asset->data()), *c.data);
            EXPECT_EQ(asset->name(), c.name);
        }
    }
}

TEST(NSDataAsset, LargerThanTheLimitIsNotLoaded) {
    TemporaryDirectory root("tavelo-data-asset");
    const fs::path file = root.write("bundle/DataAssets/huge", "");
    // Sparse: no disk space is taken.
    fs::resize_file(file, NSDataAsset::kMaxBytes + 1);
    root.write("bundle/DataAssets/fits", "ok");
    const auto bundle = Bundle::make((root.path() / "bundle").string());
    EXPECT_FALSE(NSDataAsset::make("huge", *bundle));
    EXPECT_TRUE(NSDataAsset::make("fits", *bundle));
}

TEST(ContentsOfFile, ReadsOrSaysWhy) {
    TemporaryDirectory root("tavelo-contents");
    const fs::path file = root.write("a.json", "{}");
    // The limit is inclusive: "{}" has two bytes and passes with 2, while the table below reads
    // the same file with 1 and expects tooLarge.
    EXPECT_EQ(text(contentsOfFile(file.string(), 2)), "{}");
    struct Case {
        fs::path path;
        std::size_t maxBytes;
        FileReadError::Kind kind;
        std::string message;
    };
    // An empty message leaves the wording unchecked, as for the folder, where only kind and path
    // are compared.
    const Case cases[] = {
        {root.path() / "none.json", 100, FileReadError::Kind::noSuchFile,
         "The file \"none.json\" couldn't be opened because there is no such file."},
        {root.path(), 100, FileReadError::Kind::notReadable, ""},
        {file, 1, FileReadError::Kind::tooLarge, "The file \"a.json\" is larger than 1 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            contentsOfFile(c.path.string(), c.maxBytes);
            ADD_FAILURE() << "read";
        } catch (const FileReadError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.path(), c.path.string());
            if (!c.message.empty()) {
                EXPECT_EQ(std::string(error.what()), c.message);
            }
        }
    }
}

TEST(DeletingPathExtension, OfText) {
    EXPECT_EQ(deletingPathExtension("anim.json"), "anim");
    EXPECT_EQ(deletingPathExtension("dir/anim.json"), "dir/anim");
    // The dot belongs to the folder; the last component has no extension, so nothing is cut.
    EXPECT_EQ(deletingPathExtension("dir.v2/anim"), "dir.v2/anim");
    EXPECT_EQ(deletingPathExtension("a.b.json"), "a.b");
    // A name that merely starts with a dot has no extension.
    EXPECT_EQ(deletingPathExtension(".json"), ".json");
}

} // namespace
} // namespace tavelo
