#include "support/ImageCompare.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {
namespace {

CGImageRef grey(std::uint8_t level, std::size_t oddPixels = 0, std::uint8_t odd = 0) {
    std::vector<std::uint8_t> bytes(4 * 4 * 4, level);
    for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
    for (std::size_t i = 0; i < oddPixels; ++i) bytes[4 * i] = odd;
    return CGImage::make(4, 4, 16, std::move(bytes));
}

TEST(ImageCompareTest, CountsPixelsBeyondTheTolerance) {
    const auto d = test::compareImages(*grey(100, 3, 103), *grey(100, 1, 102));
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.mismatches, 2u); // 103 vs 100 twice; 103 vs 102 and 102 vs 100 are within ±2
    EXPECT_EQ(d.largest, 3);
    EXPECT_FALSE(test::compareImages(*grey(1), *CGImage::make(2, 2, 8, std::vector<std::uint8_t>(16))).sameSize);
}

// A mismatch leaves the actual and diff images next to the golden; a match removes them.
TEST(ImageCompareTest, GoldenFilesOnFailureAndSuccess) {
    if (const char* update = std::getenv("TAVELO_UPDATE_GOLDENS"); update && std::string_view(update) == "1")
        GTEST_SKIP() << "goldens are being written";
    const std::string golden = "build/image-compare-test/grey.png";
    const std::filesystem::path file = std::filesystem::path(TAVELO_SOURCE_DIR) / golden;
    std::filesystem::remove_all(file.parent_path());
    EXPECT_FALSE(test::matchesGolden(*grey(100), golden)); // missing
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".actual.png"));
    grey(100)->writePNG(file);
    EXPECT_FALSE(test::matchesGolden(*grey(100, 2, 180), golden));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".diff.png"));
    EXPECT_TRUE(test::matchesGolden(*grey(100, 2, 180), golden, 2, 2)); // allowed mismatches
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".diff.png"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".actual.png"));
    std::filesystem::remove_all(file.parent_path());
}

// A regeneration run writes the golden and fails, naming the file; the run's list holds it for
// the failure that closes the run.
TEST(ImageCompareTest, RewritingAGoldenFailsAndIsListed) {
    const char* before = std::getenv("TAVELO_UPDATE_GOLDENS");
    const std::optional<std::string> previous = before ? std::optional<std::string>(before) : std::nullopt;
    const std::string golden = "build/image-compare-rewrite-test/rewritten.png";
    const std::filesystem::path file = std::filesystem::path(TAVELO_SOURCE_DIR) / golden;
    std::filesystem::remove_all(file.parent_path());
    const std::size_t listed = test::writtenGoldens().size();

    setenv("TAVELO_UPDATE_GOLDENS", "1", 1);
    const ::testing::AssertionResult result = test::matchesGolden(*grey(100), golden);
    if (previous) {
        setenv("TAVELO_UPDATE_GOLDENS", previous->c_str(), 1);
    } else {
        unsetenv("TAVELO_UPDATE_GOLDENS");
    }

    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(golden), std::string::npos) << result.message();
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(test::writtenGoldens().size(), listed + 1);
    EXPECT_EQ(test::writtenGoldens().back(), golden);
    // This run's own golden is not one to look at.
    test::writtenGoldens().pop_back();
    std::filesystem::remove_all(file.parent_path());
}

} // namespace
} // namespace tavelo
