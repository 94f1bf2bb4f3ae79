/*
 * Loads packages zipped in memory through DotTaveloFile::make and checks the animations,
 * configurations and images that come out, or the error type of a refusal. A test lists archive
 * entries, load zips them and hands the bytes over with a file name, and expectRefused does the
 * same for input that must fail. Loads read the shared configuration, so SharedStrategy swaps it
 * and puts it back around a test. The sandbox check compares the directory tree with the listing
 * in before, so a test that plants files under root has to list the tree again before it loads
 * anything.
 */
#include "tavelo/packages/DotTaveloFile.hpp"

#include "PackageFixture.hpp"
#include "platform/archive/ZipArchive.hpp"
#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/FileReadError.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

using test::animationJSON;
using test::makeZip;
using test::pngOf;
using test::ZipEntrySpec;

constexpr DecodingStrategy kStrategies[] = {DecodingStrategy::dictionaryBased, DecodingStrategy::legacyCodable};

// Sets the shared configuration's decoding strategy for its lifetime.
class SharedStrategy {
public:
    // The member initializer of saved_ has run before this body, so it holds the configuration as
    // it was before the change. The copy alters the strategy alone and leaves the other settings
    // as they were.
    explicit SharedStrategy(DecodingStrategy strategy) {
        TaveloConfiguration changed = saved_;
        changed.decodingStrategy = strategy;
        TaveloConfiguration::setShared(changed);
    }
    // Runs also when an ASSERT leaves the test early or an exception unwinds, so a failing test
    // does not pass its strategy on to the next one.
    ~SharedStrategy() { TaveloConfiguration::setShared(saved_); }
    SharedStrategy(const SharedStrategy&) = delete;
    SharedStrategy& operator=(const SharedStrategy&) = delete;

private:
    TaveloConfiguration saved_ = TaveloConfiguration::shared();
};

class DotTaveloFileTest : public test::PackageSandbox {
protected:
    // The file name reaches make as text only; the bytes come from the entries. Tests pass another
    // name where the package name derived from it matters.
    DotTaveloFileRef load(const std::vector<ZipEntrySpec>& entries, std::string_view filename = "heart.tavelo") {
        return DotTaveloFile::make(makeZip(entries), filename);
    }

    // Loading fails with an error of type E, leaving nothing anywhere.
    template <class E>
    void expectRefused(const std::vector<ZipEntrySpec>& entries, std::string_view filename = "heart.tavelo") {
        // E tells which stage refused the package: ZipArchiveError for the archive, FileReadError
        // for a file that is not there, DecodingError for content. An exception of an unrelated
        // type fails the expectation. The listing afterwards catches files left by a load that
        // broke off after unpacking had begun.
        EXPECT_THROW(load(entries, filename), E) << filename;
        expectSandboxUnchanged();
    }
};

TEST_F(DotTaveloFileTest, LoadsAnimationsAndImagesAndRemovesItsTemporaryFiles) {
    for (const DecodingStrategy strategy : kStrategies) {
        const SharedStrategy shared(strategy);
        // Widths 11 and 22 tell the two documents apart, so swapped animations would show. Of the
        // four entries under images only img_0.png may come through: the others are hidden, nested
        // in a subfolder, or text under a .png name. The unknown manifest key and the entry
        // outside the known folders must do no harm.
        const DotTaveloFileRef file = load(
            {{"manifest.json", R"({"version":"1","author":"me","extra":{"x":1},"animations":[{"id":"a"},{"id":"b","speed":2}]})"},
             {"animations/a.json", animationJSON(11)},
             {"animations/b.json", animationJSON(22), false},
             {"images/img_0.png", pngOf(3, 2), false},
             {"images/.hidden.png", pngOf(1, 1)},
             {"images/sub/inner.png", pngOf(1, 1)},
             {"images/not-an-image.png", "text"},
             {"other/ignored.txt", "x"}},
            "dir/heart.tavelo");
        ASSERT_EQ(file->animations().size(), 2u);
        EXPECT_EQ(file->animations()[0].configuration.id, "a");
        EXPECT_EQ(file->animations()[0].animation->width, 11);
        EXPECT_EQ(file->animations()[1].animation->width, 22);
        EXPECT_EQ(file->animations()[1].configuration.speed, 2);
        ASSERT_NE(file->imageProvider(), nullptr);
        // Each configuration has to refer to the file's own provider, the same object and not an
        // equal one, both in its field and through imageProvider().
        for (const DotTaveloFile::Animation& animation : file->animations()) {
            EXPECT_EQ(animation.configuration.dotTaveloImageProvider, file->imageProvider());
            EXPECT_EQ(animation.configuration.imageProvider(), file->imageProvider());
        }
        std::vector<std::string> names;
        for (const auto& [name, image] : file->imageProvider()->images()) names.push_back(name);
        EXPECT_EQ(names, std::vector<std::string>{"img_0.png"});
        EXPECT_EQ(file->imageProvider()->images().at("img_0.png")->width(), 3u);
        // The package's own folder in the temporary directory: heart beside heart.tavelo.
        EXPECT_EQ(file->fileUrl().lastPathComponent(), "heart");
        // The suffix after "heart-" keeps loads of the same name in separate folders, while the
        // last component stays the plain package name. The "dir/" of the given file name plays no
        // part in either.
        EXPECT_TRUE(file->fileUrl().path().starts_with((root / "tmp").string() + "/heart-"));
        // The URL outlives the folder it names. Animations and images were read above after make
        // had returned, so they must be held in memory and not fetched from this path later.
        EXPECT_FALSE(fs::exists(file->fileUrl().path()));
        expectSandboxUnchanged();
    }
}

// The error type shows which decoder ran: legacyCodable reports a DecodingError, dictionaryBased
// an InitializableError. The inner block ends the first guard, and so restores the configuration,
// before the second guard saves it.
TEST_F(DotTaveloFileTest, DecodesByTheSharedStrategy) {
    // Without "layers" each decoder fails in its own way.
    const std::vector<ZipEntrySpec> entries = {{"manifest.json", R"({"animations":[{"id":"a"}]})"},
                                               {"animations/a.json", R"({"v":"5","fr":30,"ip":0,"op":60,"w":1,"h":1})"}};
    {
        const SharedStrategy shared(DecodingStrategy::legacyCodable);
        expectRefused<DecodingError>(entries);
    }
    const SharedStrategy shared(DecodingStrategy::dictionaryBased);
    expectRefused<InitializableError>(entries);
}

// Bounce decides first, even against "loop": false. Otherwise a true loop gives loop, also beside
// mode normal, and what remains plays once. All seven entries share the id "a", which shows that
// one document can serve several manifest entries, each with its own configuration.
TEST_F(DotTaveloFileTest, LoopModeFromModeAndLoop) {
    const DotTaveloFileRef file = load(
        {{"manifest.json",
          R"({"animations":[{"id":"a","mode":"bounce","loop":false},{"id":"a","mode":"normal","loop":true},)"
          R"({"id":"a"},{"id":"a","loop":true},{"id":"a","mode":"bounce"},{"id":"a","mode":"normal"},{"id":"a","loop":false}]})"},
         {"animations/a.json", animationJSON(1)}});
    std::vector<TaveloLoopMode> modes;
    for (const auto& animation : file->animations()) modes.push_back(animation.configuration.loopMode);
    EXPECT_EQ(modes, (std::vector<TaveloLoopMode>{TaveloLoopMode::autoReverse(), TaveloLoopMode::loop(),
                                                  TaveloLoopMode::playOnce(), TaveloLoopMode::loop(),
                                                  TaveloLoopMode::autoReverse(), TaveloLoopMode::playOnce(),
                                                  TaveloLoopMode::playOnce()}));
}

// The short name needs a version that is an integer from end to end and at least 2. A sign or
// leading zeros are accepted, so "+2" and "02" count as 2. Spaces, a decimal point, a doubled
// sign, or a value too large for a 64-bit integer make it no integer, and the long name is used,
// just as for a missing version.
TEST(DotTaveloFileNames, FolderByLayoutVersion) {
    const std::vector<std::pair<std::optional<std::string>, std::string_view>> cases = {
        {std::nullopt, "animations"}, {"1", "animations"}, {"0", "animations"}, {"-3", "animations"},
        {"2.0", "animations"},        {"abc", "animations"}, {" 2", "animations"}, {"", "animations"},
        {"2 ", "animations"},         {"+", "animations"},   {"+-2", "animations"}, {"99999999999999999999", "animations"},
        {"2", "a"},                   {"+2", "a"},           {"02", "a"},          {"10", "a"},
    };
    for (const auto& [version, expected] : cases) {
        EXPECT_EQ(DotTaveloFile::folderName(version, "a", "animations"), expected) << version.value_or("<none>");
    }
}

TEST_F(DotTaveloFileTest, ShortFoldersForLaterVersions) {
    // Version "2" moves both folders at once: animations are looked up in a and images in i.
    const DotTaveloFileRef file = load({{"manifest.json", R"({"version":"2","animations":[{"id":"x"}]})"},
                                        {"a/x.json", animationJSON(5)},
                                        {"i/p.png", pngOf(1, 1)}});
    ASSERT_EQ(file->animations().size(), 1u);
    ASSERT_NE(file->imageProvider(), nullptr);
    EXPECT_EQ(file->imageProvider()->images().count("p.png"), 1u);
    // Version 2.0 is no integer: the long folders, where nothing is.
    expectRefused<FileReadError>({{"manifest.json", R"({"version":"2.0","animations":[{"id":"x"}]})"},
                              {"a/x.json", animationJSON(5)}});
}

// A missing or null factor counts as 1, so the entries give 2 * -1 = -2, 1 * -1 = -1, 0.5 * 1 =
// 0.5, and 1 for the last two. A null loop or mode is likewise accepted as absent.
TEST_F(DotTaveloFileTest, SpeedIsSpeedTimesDirection) {
    const DotTaveloFileRef file = load(
        {{"manifest.json",
          R"({"animations":[{"id":"a","speed":2,"direction":-1},{"id":"a","direction":-1},{"id":"a","speed":0.5},)"
          R"({"id":"a"},{"id":"a","speed":null,"direction":null,"loop":null,"mode":null}]})"},
         {"animations/a.json", animationJSON(1)}});
    std::vector<double> speeds;
    for (const auto& animation : file->animations()) speeds.push_back(animation.configuration.speed);
    EXPECT_EQ(speeds, (std::vector<double>{-2, -1, 0.5, 1, 1}));
    EXPECT_EQ(file->imageProvider(), nullptr); // no images folder
    ASSERT_FALSE(file->animations().empty());
    EXPECT_EQ(file->animations()[0].configuration.imageProvider(), nullptr);
}

// Without an id the first animation is chosen. With one, the match is exact in case, and among
// duplicates the earliest entry wins: "b" gives the entry with speed 3, not the later one that has
// the default speed of 1. A manifest with an empty list is valid, and its lookups give null.
TEST_F(DotTaveloFileTest, ChoosesAnimationsById) {
    const DotTaveloFileRef file = load({{"manifest.json", R"({"animations":[{"id":"a"},{"id":"b","speed":3},{"id":"b"}]})"},
                                        {"animations/a.json", animationJSON(1)},
                                        {"animations/b.json", animationJSON(2)}});
    ASSERT_NE(file->animation(std::nullopt), nullptr);
    EXPECT_EQ(file->animation(std::nullopt)->configuration.id, "a");
    EXPECT_EQ(file->animation("B"), nullptr);
    ASSERT_NE(file->animation("b"), nullptr);
    EXPECT_EQ(file->animation("b")->configuration.speed, 3);
    const DotTaveloFileRef empty = load({{"manifest.json", R"({"animations":[]})"}});
    EXPECT_TRUE(empty->animations().empty());
    EXPECT_EQ(empty->animation(std::nullopt), nullptr);
    EXPECT_EQ(empty->animation("a"), nullptr);
    expectSandboxUnchanged();
}

// One bad entry fails the load as a whole instead of giving a shorter list. In the first case
// a.json is fine and only b.json is absent, so the refusal comes after part of the work could
// already have succeeded.
TEST_F(DotTaveloFileTest, AMissingOrBadAnimationFailsTheWholePackage) {
    expectRefused<FileReadError>({{"manifest.json", R"({"animations":[{"id":"a"},{"id":"b"}]})"},
                              {"animations/a.json", animationJSON(1)}});
    expectRefused<JSONParseError>({{"manifest.json", R"({"animations":[{"id":"a"}]})"}, {"animations/a.json", "{"}});
    expectRefused<FileReadError>({{"animations/a.json", animationJSON(1)}}); // no manifest
    // The document is valid here, but "loop" is a key of the manifest and not one of the modes, so
    // decoding the manifest fails.
    expectRefused<DecodingError>({{"manifest.json", R"({"animations":[{"id":"a","mode":"loop"}]})"},
                                  {"animations/a.json", animationJSON(1)}});
}

TEST_F(DotTaveloFileTest, RefusesZipSlipEntriesWritingNothing) {
    // The names climb out directly, start at the file system root, climb only after entering a
    // known folder, or use backslashes, which must count as separators too.
    for (const std::string name : {"../evil.json", "../../evil.json", "/abs.json", "animations/../../evil.json",
                                   "images\\..\\..\\evil.png"}) {
        // The manifest is valid and names no animations, so the entry name is the only reason left
        // for a refusal.
        expectRefused<ZipArchiveError>({{"manifest.json", R"({"animations":[]})"}, {name, "evil"}});
    }
    // Mode 0120777 is that of a Unix symbolic link, here one called images that points at the
    // temporary directory. If it were unpacked as a link, the next entry would be written through
    // it to a place outside the package, although its own name looks harmless.
    expectRefused<ZipArchiveError>({{"manifest.json", R"({"animations":[]})"},
                                    {"images", (root / "tmp").string(), false, 0120777},
                                    {"images/evil.png", "evil"}});
}

TEST_F(DotTaveloFileTest, RefusesIdsThatLeaveTheAnimationsFolder) {
    // Without the check this id would find the document planted beside the temporary directory.
    std::ofstream(root / "secret.json") << animationJSON(7);
    // The planted document is now part of the expected tree. Without a new listing the checks
    // below would report the test's own file.
    before = test::listTree(root);
    // The first id is built to hit the planted file: from the animations folder, four steps up
    // lead to heart, to the "heart-" folder, to tmp and to root, where secret.json lies.
    for (const std::string id : {"../../../../secret", "/abs/secret", "..\\secret", "a/../../secret"}) {
        try {
            // The id with a backslash has to be escaped, or the manifest would fail as invalid
            // JSON before the id is looked at.
            load({{"manifest.json", R"({"animations":[{"id":")" + test::jsonEscaped(id) + R"("}]})"},
                  {"animations/a.json", animationJSON(1)}});
            ADD_FAILURE() << "loaded " << id;
        } catch (const DecodingError& error) {
            // The coding path proves that the id itself was refused while the manifest was
            // handled. A FileReadError would mean that the path had already been tried on disk,
            // and it would not be caught here.
            EXPECT_EQ(describe(error.context().codingPath), "animations[0].id") << id;
        }
        expectSandboxUnchanged();
    }
    // Ids may still hold "/" and dots inside the folder.
    const DotTaveloFileRef file = load({{"manifest.json", R"({"animations":[{"id":"sub/x.y"}]})"},
                                        {"animations/sub/x.y.json", animationJSON(3)}});
    // The extension is appended to the whole id, so "sub/x.y" leads to sub/x.y.json and its own
    // ".y" is kept.
    EXPECT_EQ(file->animations().at(0).animation->width, 3);
}

TEST_F(DotTaveloFileTest, RefusesFileNamesThatNameNoPackage) {
    // The name is the last path component without its last extension, so "dir/a.b.tavelo" gives
    // "a.b". A leading dot starts no extension, hence ".tavelo" stays whole, and a bare trailing
    // dot is kept. Nothing is given for an empty result, for "." and "..", or for a name with a
    // NUL byte. "..tavelo" belongs to these because removing the extension leaves ".". The length
    // 3 is passed because a plain literal would end at the NUL.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"heart.tavelo", "heart"}, {"dir/a.b.tavelo", "a.b"}, {"heart", "heart"}, {"dir/heart/", "heart"},
        {".tavelo", ".tavelo"},    {"heart.", "heart."},       {"", std::nullopt},   {".", std::nullopt},
        {"..", std::nullopt},      {"/", std::nullopt},        {"x/..", std::nullopt}, {"...", "..."},
        {"../", std::nullopt},     {"..tavelo", std::nullopt}, {std::string("a\0b", 3), std::nullopt},
    };
    for (const auto& [filename, expected] : cases) {
        EXPECT_EQ(DotTaveloFile::packageName(filename), expected) << filename;
    }
    // Such a name would make the package folder the temporary directory or its parent.
    fs::create_directories(root / "tmp" / "keep");
    before = test::listTree(root);
    for (const std::string filename : {"", ".", "..", "../", "x/..", "..tavelo"}) {
        expectRefused<FileError>({{"manifest.json", R"({"animations":[]})"}}, filename);
    }
}

TEST_F(DotTaveloFileTest, FailedUnpacksLeaveNothingBehind) {
    Data archive = makeZip({{"manifest.json", R"({"animations":[{"id":"a"}]})"}, {"animations/a.json", animationJSON(1)}});
    // The stored checksum no longer fits the content. The damaged entry follows manifest.json in
    // the archive, so the failure can come when a file has already been unpacked and has to be
    // removed again.
    test::patchEntryField(archive, "animations/a.json", test::ZipField::crc, 1);
    EXPECT_THROW(DotTaveloFile::make(archive, "heart.tavelo"), ZipArchiveError);
    expectSandboxUnchanged();
    // A zip archive keeps its directory of entries at the end, so the first half alone has lost
    // it.
    const Data truncated(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(archive.size() / 2));
    EXPECT_THROW(DotTaveloFile::make(truncated, "heart.tavelo"), ZipArchiveError);
    expectSandboxUnchanged();
}

TEST_F(DotTaveloFileTest, RefusesABomb) {
    expectRefused<ZipArchiveError>({{"manifest.json", R"({"animations":[]})"},
                                    {"images/bomb.png", std::string(std::size_t{8} << 20, '\0')}});
}

TEST_F(DotTaveloFileTest, RefusesMoreAnimationsThanTheLimit) {
    std::string list;
    // Running up to and including the limit gives one entry too many. They all use the id "a",
    // whose document exists, so the count is the only thing wrong. The comma is left out before
    // the first entry.
    for (std::size_t i = 0; i <= kDotTaveloMaxAnimations; ++i) list += std::string(i ? "," : "") + R"({"id":"a"})";
    expectRefused<DecodingError>({{"manifest.json", R"({"animations":[)" + list + "]}"},
                                  {"animations/a.json", animationJSON(1)}});
}

TEST_F(DotTaveloFileTest, ConcurrentLoadsOfOneNameKeepApart) {
    constexpr int kThreads = 6;
    std::vector<Data> archives;
    for (int t = 0; t < kThreads; ++t) {
        // Each archive holds its own width, 100 to 105, so a load that picked up another thread's
        // files is seen by its number.
        archives.push_back(makeZip({{"manifest.json", R"({"animations":[{"id":"a"}]})"},
                                    {"animations/a.json", animationJSON(100 + t)}}));
    }
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing t while the threads
        // run. The archives are complete by now and are only read, so they need no lock.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                try {
                    const DotTaveloFileRef file =
                        DotTaveloFile::make(archives[t], "same.tavelo");
                    if (file->animations().at(0).animation->width != 100 + t) ++wrong;
                } catch (const std::exception&) {
                    // An exception that left the thread function would end the whole process, so
                    // it is counted here and judged after the join.
                    ++failed;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    expectSandboxUnchanged();
}

} // namespace
} // namespace tavelo
