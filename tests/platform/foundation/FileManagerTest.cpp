/*
 * Checks the file manager against a real file system: finding the temporary folder, creating,
 * listing and removing folders, and writing files. SetUp gives every test an empty folder of its
 * own and TearDown removes it, and the tests address items inside it by file URL. Many effects are
 * confirmed through std::filesystem or contentsOfFile, independently of the manager, and failures
 * are expected as FileError.
 */
#include "platform/foundation/FileManager.hpp"

#include "platform/foundation/FileReadError.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

class FileManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps simultaneous runs apart, and the test name keeps the tests of one
        // run apart.
        root = fs::temp_directory_path() / ("tavelo-fm-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id and test name may have left.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // An empty relative path names the test's root folder itself.
    URL at(const std::string& relative, bool directory = false) const {
        return URL::fileURL((root / relative).string(), directory);
    }

    FileManager& files = FileManager::defaultManager();
    fs::path root;
};

TEST_F(FileManagerTest, TemporaryDirectoryFollowsTMPDIR) {
    const char* saved = std::getenv("TMPDIR");
    // Copied before the variable is changed, because the pointer from getenv may not stay valid
    // after that; afterwards saved is only compared with null.
    const std::string previous = saved ? saved : "";
    ::setenv("TMPDIR", root.c_str(), 1);
    EXPECT_EQ(files.temporaryDirectory().path(), root.string());
    ::unsetenv("TMPDIR");
    EXPECT_EQ(files.temporaryDirectory().path(), "/tmp");
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved) ::setenv("TMPDIR", previous.c_str(), 1);
}

TEST_F(FileManagerTest, CreatesFoldersWithOrWithoutIntermediates) {
    EXPECT_THROW(files.createDirectory(at("a/b/c"), false), FileError);
    files.createDirectory(at("a/b/c"), true);
    EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
    files.createDirectory(at("a/b/c"), true); // already there: fine with intermediates
    // Without intermediates an existing folder is an error, although its parent exists.
    EXPECT_THROW(files.createDirectory(at("a/b/c"), false), FileError);
    // An empty span still creates a file, and a file in the way is an error even with
    // intermediates.
    files.write(std::span<const std::uint8_t>(), at("file"));
    EXPECT_THROW(files.createDirectory(at("file"), true), FileError);
}

TEST_F(FileManagerTest, UniqueFoldersNeverCollide) {
    const URL first = files.createUniqueDirectory(at("", true), "heart-");
    const URL second = files.createUniqueDirectory(at("", true), "heart-");
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(first.lastPathComponent().starts_with("heart-"));
    EXPECT_TRUE(fs::is_empty(first.path()));
    // The parent folder must exist; it is not created along the way.
    EXPECT_THROW(files.createUniqueDirectory(at("missing", true), "x"), FileError);
}

TEST_F(FileManagerTest, RemovesTreesWithoutFollowingLinks) {
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "keep") << "keep";
    fs::create_directories(root / "tree/sub");
    std::ofstream(root / "tree/sub/file") << "x";
    // The link inside the tree points to a folder beside it. Removal must delete the link itself,
    // so "keep" has to survive.
    fs::create_directory_symlink(root / "outside", root / "tree/link");
    files.removeItem(at("tree"));
    EXPECT_FALSE(fs::exists(root / "tree"));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep"));
    EXPECT_THROW(files.removeItem(at("tree")), FileError);
}

TEST_F(FileManagerTest, ListsAFolderByNameSkippingHiddenFiles) {
    fs::create_directories(root / "d/sub");
    // Created out of alphabetical order, so the sorted result below comes from the listing.
    for (const char* name : {"b.png", ".hidden", "a.png"}) std::ofstream(root / "d" / name) << name;
    std::vector<std::string> names;
    for (const URL& url : files.contentsOfDirectory(at("d", true), true)) names.push_back(url.lastPathComponent());
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "sub"}));
    // The hidden file joins the three visible entries.
    EXPECT_EQ(files.contentsOfDirectory(at("d", true), false).size(), 4u);
    EXPECT_EQ(files.contentsOfDirectory(at("d", true), true)[0].path(), (root / "d/a.png").string());
    EXPECT_THROW(files.contentsOfDirectory(at("missing", true), true), FileError);
}

TEST_F(FileManagerTest, WritesWholeFilesReplacingThem) {
    // The zero byte would cut the content short if it were handled as a C string.
    const Data bytes{1, 2, 3, 0, 255};
    files.write(bytes, at("f.bin"));
    EXPECT_EQ(contentsOfFile((root / "f.bin").string(), 100), bytes);
    // Shorter than the old content: a write that did not truncate would leave four old bytes
    // behind.
    files.write(Data{9}, at("f.bin"));
    EXPECT_EQ(contentsOfFile((root / "f.bin").string(), 100), Data{9});
    try {
        files.write(bytes, at("no/such/dir/f"));
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), (root / "no/such/dir/f").string());
        EXPECT_NE(std::string(error.what()).find("no/such/dir/f"), std::string::npos);
    }
    // A URL that is not a file URL is refused with the same type of error.
    EXPECT_THROW(files.write(bytes, *URL::string("https://example.com/a")), FileError);
}

} // namespace
} // namespace tavelo
