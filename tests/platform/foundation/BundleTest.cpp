/*
 * Checks that a Bundle finds files below its directory by name, type and subdirectory, and gives
 * nothing for a name that would lead outside. The fixture builds a small tree in the temporary
 * directory, with links that stay inside and links that leave, and removes it after each test.
 * Localized strings keep to the bundle too: a key is looked up in one of its tables, and when the
 * table or the key can't be used the given value comes back, or the key itself if that value is
 * empty.
 */
#include "platform/foundation/Bundle.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include <unistd.h>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

// bundle/ { logo.png, images/logo.png, images/inner -> ../logo.png, escape -> <outside> }
// next to outside/secret.png
class BundleTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep the directories of tests that run at the same time apart.
        root = fs::temp_directory_path() / ("tavelo-bundle-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run of the same name may have left, since create_symlink fails on
        // a path that exists.
        fs::remove_all(root);
        fs::create_directories(root / "bundle" / "images");
        fs::create_directories(root / "outside");
        touch(root / "bundle" / "logo.png");
        touch(root / "bundle" / "images" / "logo.png");
        touch(root / "outside" / "secret.png");
        // A relative target is read from the link's own directory, so this leads to
        // images/../logo.png, the file at the top of the bundle.
        fs::create_symlink("../logo.png", root / "bundle" / "images" / "inner.png");
        // Two ways out, a linked directory and a linked file, whose names hold no .. part and so
        // can't be told from ordinary ones by their text.
        fs::create_symlink(root / "outside", root / "bundle" / "escape");
        fs::create_symlink(root / "outside" / "secret.png", root / "bundle" / "secret.png");
        bundle = Bundle::make((root / "bundle").string());
        ASSERT_NE(bundle, nullptr);
    }
    // remove_all deletes links themselves without following them, so one call clears the tree.
    void TearDown() override { fs::remove_all(root); }

    // The stream is a temporary, so the file is written and closed by the end of the statement.
    static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

    std::string inBundle(const std::string& relative) const { return (root / "bundle" / relative).string(); }

    fs::path root;
    std::shared_ptr<Bundle> bundle;
};

TEST_F(BundleTest, FindsResourcesByNameTypeAndDirectory) {
    // A type is added after a dot, giving logo.png; no type, or an empty one, leaves the name as
    // it is. An empty directory likewise means the bundle's own.
    EXPECT_EQ(bundle->path("logo", "png"), inBundle("logo.png"));
    EXPECT_EQ(bundle->path("logo.png"), inBundle("logo.png"));
    EXPECT_EQ(bundle->path("logo.png", ""), inBundle("logo.png"));
    EXPECT_EQ(bundle->path("logo", "png", "images"), inBundle("images/logo.png"));
    EXPECT_EQ(bundle->path("logo.png", std::nullopt, ""), inBundle("logo.png"));
    EXPECT_EQ(bundle->path("images/logo.png"), inBundle("images/logo.png"));
    // A link that stays inside is followed; the answer keeps the name asked for.
    EXPECT_EQ(bundle->path("inner.png", std::nullopt, "images"), inBundle("images/inner.png"));
    // Appended as path components: a leading separator still reads below the bundle.
    EXPECT_EQ(bundle->path("logo", "png", "/images/"), inBundle("images/logo.png"));
    EXPECT_EQ(bundle->path("logo.png", std::nullopt, "//images"), inBundle("images/logo.png"));
    EXPECT_EQ(bundle->path("/logo.png"), inBundle("logo.png"));
    EXPECT_EQ(bundle->path("/images/logo.png", std::nullopt, "/"), inBundle("images/logo.png"));
    EXPECT_EQ(bundle->path("/", "png"), std::nullopt);
    EXPECT_EQ(bundle->path("missing.png"), std::nullopt);
    EXPECT_EQ(bundle->path("logo", "jpg"), std::nullopt);
    EXPECT_EQ(bundle->path(""), std::nullopt);
    auto url = bundle->url("logo", "png", "images");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->path(), inBundle("images/logo.png"));
    EXPECT_EQ(bundle->url("missing"), std::nullopt);
}

TEST_F(BundleTest, RefusesNamesThatLeaveTheBundle) {
    struct Case {
        // A std::string and not a C string, so that one case can carry a zero byte.
        std::string name;
        std::optional<std::string> directory;
    };
    std::string secret = (root / "outside" / "secret.png").string();
    // images/../logo.png would end inside the bundle and is refused all the same, so a .. part is
    // not accepted even where the result stays inside. The plain secret.png exists in the bundle
    // but links outside. The length 34 keeps the text after the zero byte; cut at that byte, the
    // name would be logo.png, which exists.
    const Case cases[] = {
        {"../outside/secret.png", std::nullopt},
        {"secret.png", "../outside"},
        {"secret.png", "images/../../outside"},
        {"images/../logo.png", std::nullopt},
        // Absolute spellings read below the bundle, where nothing of that name exists.
        {secret, std::nullopt},
        {"secret.png", (root / "outside").string()},
        {"secret.png", "/../outside"},
        {"/../outside/secret.png", std::nullopt},
        {"/escape/secret.png", std::nullopt},
        {"secret.png", "/escape"},
        {"secret.png", "escape"},
        {"escape/secret.png", std::nullopt},
        {"secret.png", std::nullopt},
        {std::string("logo.png\0/../../outside/secret.png", 34), std::nullopt},
        {".", std::nullopt},
        {"images", ".."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bundle->path(c.name, std::nullopt, c.directory), std::nullopt)
            << c.name << " in " << c.directory.value_or("(none)");
    }
    // Longer than common file systems allow for a name; the answer has to be no path rather than
    // an exception.
    EXPECT_EQ(bundle->path(std::string(5000, 'a')), std::nullopt);
}

TEST_F(BundleTest, MadeOnlyOverDirectories) {
    EXPECT_EQ(Bundle::make((root / "missing").string()), nullptr);
    EXPECT_EQ(Bundle::make(inBundle("logo.png")), nullptr);
    // The path is absolute with links resolved.
    auto throughLink = Bundle::make((root / "bundle" / "escape").string());
    // Links are followed when a bundle is made, so the same link that is refused as a way out of
    // one bundle can serve as the root of another.
    ASSERT_NE(throughLink, nullptr);
    EXPECT_EQ(throughLink->bundlePath(), fs::canonical(root / "outside").string());
    EXPECT_EQ(throughLink->bundleURL().path(), throughLink->bundlePath());
}

TEST(Bundle, MainIsTheProgramsDirectoryAndOneObject) {
    EXPECT_EQ(Bundle::main(), Bundle::main());
    // /proc/self/exe is the link Linux keeps to the running program, which ties this test to that
    // platform.
    EXPECT_EQ(Bundle::main()->bundlePath(), fs::canonical("/proc/self/exe").parent_path().string());
}

TEST(BundleLocalizedStringTest, TheMainBundlesDefaultTableGivesItsTextsAndTheDefaultOtherwise) {
    // The main bundle is the program's own directory, so the table with these texts has to be put
    // there along with the test program.
    const auto bundle = Bundle::main();
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        std::optional<std::string_view> table;
        const char* expected;
    };
    // The malformed line counts as an absent key, while other keys of the same table still answer.
    const Case cases[] = {
        {"found", "On", "", std::nullopt, "Ein"},
        {"found in the named default table", "Off", "", "Localizable", "Aus"},
        {"escapes", "quoted", "", std::nullopt, "say \"hi\" \\ bye"},
        {"blanks around the parts", "spaced", "", std::nullopt, "wide"},
        {"UTF-8", "Grüße", "", std::nullopt, "ünïcödé"},
        {"missing key gives the value", "absent", "fallback", std::nullopt, "fallback"},
        {"missing key and no value gives the key", "absent", "", std::nullopt, "absent"},
        {"malformed line", "unterminated", "", std::nullopt, "unterminated"},
        {"missing table", "On", "", "Missing", "On"},
        {"table outside the bundle", "On", "x", "../Localizable", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bundle->localizedString(c.key, c.value, c.table), c.expected) << c.name;
    }
}

TEST_F(BundleTest, AStringsTableOverTheLimitIsNotRead) {
    {
        // The inner scope closes the file, so its bytes are written out before the lookup.
        std::ofstream table(inBundle("Big.strings"));
        table << "\"key\" = \"text\";\n";
        // The line before is 16 bytes long, so these spaces bring the file to 16 bytes over the
        // limit.
        table << std::string(Bundle::kMaxStringsTableBytes, ' ');
    }
    EXPECT_EQ(bundle->localizedString("key", "", "Big"), "key");
    // Cuts off trailing spaces down to exactly the limit, which is still accepted. The lookup that
    // follows also shows that the earlier refusal is not remembered.
    fs::resize_file(inBundle("Big.strings"), Bundle::kMaxStringsTableBytes);
    EXPECT_EQ(bundle->localizedString("key", "", "Big"), "text");
}

} // namespace
} // namespace tavelo
