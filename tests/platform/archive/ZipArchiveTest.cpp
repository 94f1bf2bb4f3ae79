/*
 * Builds small archives in memory, damages some of them by patching bytes or entry fields, and
 * checks what ZipArchive reads, extracts or refuses. Most refusals go through one helper that
 * opens and extracts in a single step and returns the error's kind, or nothing on success. Bad
 * names, duplicates, link entries and exceeded limits must be refused with the output folder still
 * empty. A wrong checksum or a false size gets past opening and surfaces when the entry is read.
 * Each fixture test works in its own temporary root with an empty "out" folder.
 */
#include "platform/archive/ZipArchive.hpp"

#include "support/ZipWriter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

using test::makeZip;
using test::patchBytes;
using test::patchEntryField;
using test::ZipEntrySpec;
using test::ZipField;
using Kind = ZipArchiveError::Kind;

std::string text(const Data& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A file that cannot be opened reads as an empty string, so comparisons are made with non-empty
// text.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The kind of the error that opening, then extracting, the archive into `folder` raises.
std::optional<Kind> failure(const Data& archive, const fs::path& folder, const ZipLimits& limits = ZipLimits()) {
    // Opening and extraction share the try, so the result does not tell which of them raised the
    // error. Exceptions of other types pass through and fail the test.
    try {
        ZipArchive::open(archive, limits).extractAll(folder);
    } catch (const ZipArchiveError& error) {
        return error.kind();
    }
    return std::nullopt;
}

class ZipArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and different tests out of each other's
        // folders.
        root = fs::temp_directory_path() / ("tavelo-zip-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, and leftovers from an interrupted run would break the checks for
        // an empty folder.
        fs::remove_all(root);
        fs::create_directories(root / "out");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(ZipArchiveTest, ReadsStoredAndDeflatedEntriesFromMemoryAndFile) {
    const std::string big(100000, 'x');
    // The false asks for a stored entry instead of a deflated one, and the trailing slash makes a
    // directory. No entry exists for "a" or "a/deep", so extraction has to create those itself.
    const Data archive = makeZip({{"manifest.json", "{}", false},
                                  {"images/", ""},
                                  {"images/a.png", "png bytes"},
                                  {"a/deep/anim.json", big}});
    {
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the file is opened as an archive.
        std::ofstream(root / "copy.zip", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                                  static_cast<std::streamsize>(archive.size()));
    }
    for (const ZipArchive& zip : {ZipArchive::open(archive), ZipArchive::open(root / "copy.zip")}) {
        ASSERT_EQ(zip.entries().size(), 4u);
        EXPECT_EQ(zip.entries()[1].name, "images");
        EXPECT_TRUE(zip.entries()[1].isDirectory);
        // ASSERT rather than EXPECT, because the next lines dereference the entry.
        ASSERT_NE(zip.entry("a/deep/anim.json"), nullptr);
        EXPECT_LT(zip.entry("a/deep/anim.json")->compressedSize, big.size());
        EXPECT_EQ(text(zip.contents(*zip.entry("a/deep/anim.json"))), big);
        EXPECT_EQ(text(zip.contents(*zip.entry("manifest.json"))), "{}");
        EXPECT_EQ(zip.entry("missing"), nullptr);
    }
    ZipArchive::open(archive).extractAll(root / "out");
    EXPECT_EQ(test::listTree(root / "out"),
              (std::vector<std::string>{"a", "a/deep", "a/deep/anim.json", "images", "images/a.png",
                                        "manifest.json"}));
    EXPECT_EQ(readFile(root / "out/images/a.png"), "png bytes");
    EXPECT_EQ(readFile(root / "out/a/deep/anim.json"), big);
}

// Empty and "." parts are dropped, so "a//b/./c" becomes "a/b/c". A ".." part is refused even
// where it would stay inside, as in "a/..", but dots within a longer part, as in "a..b", are kept.
// A name with nothing left, such as "./", is refused too.
TEST(ZipArchiveNames, NormalisesOrRefuses) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"a.json", "a.json"},
        {"a//b/./c", "a/b/c"},
        {"./a", "a"},
        {"dir/", "dir"},
        {"a..b/c..", "a..b/c.."},
        {"../evil", std::nullopt},
        {"a/../../evil", std::nullopt},
        {"a/..", std::nullopt},
        {"..", std::nullopt},
        {"/abs", std::nullopt},
        {"a\\..\\evil", std::nullopt},
        {"C:/evil", std::nullopt},
        {"c:evil", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
        {"", std::nullopt},
        {"./", std::nullopt},
        {"/", std::nullopt},
    };
    for (const auto& [stored, expected] : cases) {
        EXPECT_EQ(ZipArchive::normalisedName(stored), expected) << stored;
    }
}

TEST_F(ZipArchiveTest, RefusesUnsafeNamesBeforeWritingAnything) {
    for (const std::string name : {"../evil", "/abs", "a/../../evil", "a\\evil", "C:/evil"}) {
        // The good entry comes first, so extracting before all names are checked would leave
        // fine.json behind.
        const Data archive = makeZip({{"fine.json", "{}"}, {name, "evil"}});
        EXPECT_EQ(failure(archive, root / "out"), Kind::unsafeName) << name;
        EXPECT_TRUE(fs::is_empty(root / "out")) << name;
        // Lists the parent as well, since "../evil" would land beside "out" and not in it.
        EXPECT_EQ(test::listTree(root), (std::vector<std::string>{"out"})) << name;
    }
}

TEST_F(ZipArchiveTest, ANulInAStoredNameHidesNothingAfterIt) {
    // libzip reads a NUL inside a stored name as a blank, so what follows it is still checked.
    Data archive = makeZip({{"aX/../../evil", "evil"}});
    // The replacement has the same 13 bytes as the placeholder name, so nothing in the archive
    // moves. The explicit length is needed because a plain literal would end at the NUL.
    patchBytes(archive, "aX/../../evil", std::string("a\0/../../evil", 13));
    EXPECT_EQ(failure(archive, root / "out"), Kind::unsafeName);
    EXPECT_TRUE(fs::is_empty(root / "out"));
}

TEST_F(ZipArchiveTest, RefusesDuplicatesOnceNormalised) {
    EXPECT_EQ(failure(makeZip({{"a/b", "1"}, {"a//b", "2"}}), root / "out"), Kind::duplicateName);
    EXPECT_EQ(failure(makeZip({{"x", "1"}, {"./x", "2"}}), root / "out"), Kind::duplicateName);
    // A directory and a file clash as well, since "x/" normalises to "x".
    EXPECT_EQ(failure(makeZip({{"x/", ""}, {"x", "2"}}), root / "out"), Kind::duplicateName);
    EXPECT_TRUE(fs::is_empty(root / "out"));
}

TEST_F(ZipArchiveTest, RefusesLinkEntries) {
    // The link points at the root, so following it would write the second entry to x there,
    // outside "out".
    const Data archive = makeZip({{"link", root.string(), false, S_IFLNK | 0777}, {"link/x", "evil"}});
    EXPECT_EQ(failure(archive, root / "out"), Kind::link);
    EXPECT_TRUE(fs::is_empty(root / "out"));
}

TEST_F(ZipArchiveTest, NeverWritesThroughALinkInTheFolder) {
    fs::create_directories(root / "outside");
    // Here the link is already on disk and the archive itself is blameless, so the check has to be
    // made against the folder. Followed, the link would put a.png in "outside".
    fs::create_symlink(root / "outside", root / "out" / "images");
    const Data archive = makeZip({{"images/a.png", "evil"}});
    EXPECT_EQ(failure(archive, root / "out"), Kind::link);
    EXPECT_TRUE(fs::is_empty(root / "outside"));
}

TEST_F(ZipArchiveTest, NeverReplacesAFile) {
    std::ofstream(root / "out" / "a.json") << "mine";
    // An existing file makes extraction fail and keeps its contents, so extracting the same
    // archive twice into one folder is an error.
    EXPECT_EQ(failure(makeZip({{"a.json", "theirs"}}), root / "out"), Kind::writeFailed);
    EXPECT_EQ(readFile(root / "out/a.json"), "mine");
}

TEST_F(ZipArchiveTest, ChecksTheCRC) {
    for (const bool deflate : {false, true}) {
        Data archive = makeZip({{"a.json", std::string(5000, 'a'), deflate}});
        patchEntryField(archive, "a.json", ZipField::crc, 0x12345678);
        // Outside the try on purpose: opening succeeds despite the wrong CRC, and only reading the
        // contents finds it.
        const ZipArchive zip = ZipArchive::open(archive);
        try {
            zip.contents(zip.entries()[0]);
            FAIL() << "no error";
        } catch (const ZipArchiveError& error) {
            EXPECT_EQ(error.kind(), Kind::checksumMismatch);
            EXPECT_EQ(error.entryName(), "a.json");
            EXPECT_NE(std::string(error.what()).find("a.json"), std::string::npos) << error.what();
        }
        // One folder per pass, because a failed extraction can leave a file behind, and the next
        // pass would then report writeFailed instead.
        const fs::path folder = root / (deflate ? "deflated" : "stored");
        fs::create_directories(folder);
        EXPECT_EQ(failure(archive, folder), Kind::checksumMismatch);
    }
}

TEST_F(ZipArchiveTest, RefusesTruncatedAndForeignBytes) {
    const Data archive = makeZip({{"a.json", std::string(5000, 'a')}, {"b.json", "{}"}});
    // Cuts the archive almost at its start, in the middle and one byte short of the end. Only the
    // presence of an error is checked, since its kind may depend on where the cut falls.
    for (const std::size_t keep : {std::size_t{10}, archive.size() / 2, archive.size() - 1}) {
        const Data truncated(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_TRUE(failure(truncated, root / "out").has_value()) << keep;
    }
    EXPECT_EQ(failure(Data{'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'}, root / "out"), Kind::notAnArchive);
    EXPECT_TRUE(fs::is_empty(root / "out"));
}

TEST_F(ZipArchiveTest, RefusesEntriesLongerOrShorterThanDeclared) {
    const std::string contents(4000, 'b');
    for (const bool deflate : {false, true}) {
        // The real size is 4000, so this tries one byte off on each side as well as values far
        // below and above.
        for (const std::uint32_t declared : {100u, 3999u, 4001u, 9000u}) {
            Data archive = makeZip({{"a.json", contents, deflate}});
            patchEntryField(archive, "a.json", ZipField::size, declared);
            const ZipArchive zip = ZipArchive::open(archive);
            EXPECT_THROW(zip.contents(zip.entries()[0]), ZipArchiveError) << declared << " " << deflate;
        }
    }
}

TEST_F(ZipArchiveTest, AnEntryLyingAboutItsSizeIsReadNoFurtherThanItsClaim) {
    // A bomb that claims a small size passes the ratio test; reading stops one byte past the claim.
    Data archive = makeZip({{"bomb.json", std::string(std::size_t{8} << 20, '\0')}});
    // Deflate shrinks data by at most about 1032 to 1, so 8 MiB takes at least some 8100 bytes.
    // Against a claimed 1000 bytes the ratio is below 1, and only counting the bytes as they are
    // read can catch the lie.
    patchEntryField(archive, "bomb.json", ZipField::size, 1000);
    const ZipArchive zip = ZipArchive::open(archive);
    try {
        zip.contents(zip.entries()[0]);
        FAIL() << "no error";
    } catch (const ZipArchiveError& error) {
        EXPECT_EQ(error.kind(), Kind::sizeMismatch) << error.what();
    }
    EXPECT_EQ(failure(archive, root / "out"), Kind::sizeMismatch);
    // What was written before the error stays on disk, but never more than the claimed 1000 bytes.
    EXPECT_LE(fs::file_size(root / "out" / "bomb.json"), 1000u);
}

TEST_F(ZipArchiveTest, RefusesABombByItsCompressionRatio) {
    const Data bomb = makeZip({{"bomb.json", std::string(std::size_t{4} << 20, '\0')}});
    // Confirms the premise: 4 MiB in under 64 KiB is a ratio above 64.
    ASSERT_LT(bomb.size(), std::size_t{64} << 10);
    EXPECT_EQ(failure(bomb, root / "out"), Kind::compressionRatio);
    EXPECT_TRUE(fs::is_empty(root / "out"));
    // Below the exempt size anything goes; above it, a ratio under the limit passes.
    EXPECT_EQ(failure(makeZip({{"small.json", std::string(kZipRatioExemptBytes, '\0')}}), root / "out"),
              std::nullopt);
    ZipLimits strict;
    // 5000 bytes is over this exempt size, so the ratio limit of 2 applies. The deflated run of
    // one letter exceeds it, while the stored copy has a ratio of about 1 and passes.
    strict.ratioExemptBytes = 1000;
    strict.maxCompressionRatio = 2;
    EXPECT_EQ(failure(makeZip({{"r.json", std::string(5000, 'r')}}), root / "other", strict),
              Kind::compressionRatio);
    EXPECT_EQ(failure(makeZip({{"r.json", std::string(5000, 'r'), false}}), root / "out", strict), std::nullopt);
}

TEST_F(ZipArchiveTest, EnforcesCountAndSizeLimits) {
    ZipLimits limits;
    limits.maxEntries = 2;
    limits.maxEntryBytes = 100;
    limits.maxTotalBytes = 150;
    EXPECT_EQ(failure(makeZip({{"a", "1"}, {"b", "2"}, {"c", "3"}}), root / "out", limits), Kind::tooManyEntries);
    EXPECT_EQ(failure(makeZip({{"a", std::string(101, 'a'), false}}), root / "out", limits), Kind::entryTooLarge);
    // Each entry is within 100 bytes, but together they make 151, one over the total allowed.
    EXPECT_EQ(failure(makeZip({{"a", std::string(100, 'a'), false}, {"b", std::string(51, 'b'), false}}),
                      root / "out", limits),
              Kind::archiveTooLarge);
    EXPECT_TRUE(fs::is_empty(root / "out"));
    // Exactly 100 and 150 bytes pass, so the limits are inclusive. The refused archives wrote
    // nothing, which leaves the names "a" and "b" free here.
    EXPECT_EQ(failure(makeZip({{"a", std::string(100, 'a'), false}, {"b", std::string(50, 'b'), false}}),
                      root / "out", limits),
              std::nullopt);
}

} // namespace
} // namespace tavelo
