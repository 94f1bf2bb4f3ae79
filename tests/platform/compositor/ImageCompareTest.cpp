#include "support/ImageCompare.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

} // namespace
} // namespace tavelo
