/*
 * Creates images from bytes and from files, and checks that the size follows the scale and that
 * unusable input gives null instead of an exception.
 */
#include "platform/uikit/UIImage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace tavelo {
namespace {

// Encodes an opaque white image in memory, so the tests need no fixture files.
std::vector<std::uint8_t> pngOf(std::size_t width, std::size_t height) {
    std::vector<std::uint8_t> bytes(width * height * 4, 255);
    return CGImage::make(width, height, width * 4, std::move(bytes))->pngData();
}

TEST(UIImageTest, FromData) {
    const UIImageRef image = UIImage::make(pngOf(6, 4));
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->cgImage());
    EXPECT_EQ(image->cgImage()->width(), 6u);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->size(), (CGSize{6, 4}));

    // Size is pixels divided by scale: 6 by 4 pixels at scale 2 give 3 by 2 points.
    const UIImageRef retina = UIImage::make(pngOf(6, 4), 2);
    EXPECT_EQ(retina->size(), (CGSize{3, 2}));
    // A scale of zero or NaN falls back to 1, which keeps the division for the size meaningful.
    EXPECT_EQ(UIImage::make(pngOf(6, 4), 0)->scale(), 1);
    EXPECT_EQ(UIImage::make(pngOf(6, 4), std::numeric_limits<CGFloat>::quiet_NaN())->scale(), 1);
}

TEST(UIImageTest, NotAnImageGivesNoImage) {
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(UIImage::make(text), nullptr);
    // Half a PNG still starts with a proper header, so this one has to fail during decoding and
    // not on the file type.
    std::vector<std::uint8_t> truncated = pngOf(6, 4);
    truncated.resize(truncated.size() / 2);
    EXPECT_EQ(UIImage::make(truncated), nullptr);
    EXPECT_EQ(UIImage::make(std::span<const std::uint8_t>()), nullptr);
    EXPECT_EQ(UIImage::make(CGImageRef()), nullptr);
}

TEST(UIImageTest, FromFile) {
    const std::filesystem::path dir = testing::TempDir();
    const std::filesystem::path png = dir / "uiimage-test.png";
    const std::filesystem::path text = dir / "uiimage-test.txt";
    const std::vector<std::uint8_t> data = pngOf(2, 3);
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    std::ofstream(text) << "not an image";
    const UIImageRef image = UIImage::make(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{2, 3}));
    EXPECT_EQ(UIImage::make(text), nullptr);
    EXPECT_EQ(UIImage::make(dir / "uiimage-missing.png"), nullptr);
    // A directory exists but cannot be read as an image, and gives null like a missing file.
    EXPECT_EQ(UIImage::make(dir), nullptr);
    std::filesystem::remove(png);
    std::filesystem::remove(text);
}

} // namespace
} // namespace tavelo
