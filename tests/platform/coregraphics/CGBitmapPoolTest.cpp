#include "platform/coregraphics/CGBitmapPool.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>
#include <vector>

namespace tavelo {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface make(CGBitmapPool& pool, int width, int height) {
    Surface surface(pool.makeSurface(width, height), cairo_surface_destroy);
    EXPECT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS) << width << " x " << height;
    return surface;
}

// A bitmap's pixels come back to the pool when it is destroyed, and serve the next bitmap of
// about the same size, cleared.
TEST(CGBitmapPoolTest, ABlockIsReusedClearedForABitmapOfAboutTheSameSize) {
    const auto pool = CGBitmapPool::make();
    Surface first = make(*pool, 64, 64);
    unsigned char* pixels = cairo_image_surface_get_data(first.get());
    std::memset(pixels, 0xff, 64 * 64 * 4);
    EXPECT_EQ(pool->keptBlocks(), 0u);
    first.reset();
    EXPECT_EQ(pool->keptBlocks(), 1u);
    const Surface second = make(*pool, 62, 63);
    EXPECT_EQ(cairo_image_surface_get_data(second.get()), pixels);
    EXPECT_EQ(pool->keptBlocks(), 0u);
    const unsigned char* data = cairo_image_surface_get_data(second.get());
    const int stride = cairo_image_surface_get_stride(second.get());
    for (int y = 0; y < 63; ++y)
        for (int x = 0; x < 62 * 4; ++x) ASSERT_EQ(data[y * stride + x], 0) << "byte " << x << " of row " << y;
}

// A small bitmap does not tie up a large block.
TEST(CGBitmapPoolTest, AMuchSmallerBitmapGetsABlockOfItsOwn) {
    const auto pool = CGBitmapPool::make();
    Surface large = make(*pool, 256, 256);
    const unsigned char* pixels = cairo_image_surface_get_data(large.get());
    large.reset();
    const Surface small = make(*pool, 16, 16);
    EXPECT_NE(cairo_image_surface_get_data(small.get()), pixels);
    EXPECT_EQ(pool->keptBlocks(), 1u);
}

// Past its byte limit the pool frees the blocks it has kept longest, and keeps none larger than
// the limit at all.
TEST(CGBitmapPoolTest, KeptBytesStayWithinTheLimit) {
    const std::size_t block = 256 * 256 * 4;
    const auto pool = CGBitmapPool::make(3 * block);
    std::vector<Surface> surfaces;
    for (int i = 0; i < 5; ++i) surfaces.push_back(make(*pool, 256, 256));
    const unsigned char* newest = cairo_image_surface_get_data(surfaces.back().get());
    surfaces.clear();
    EXPECT_EQ(pool->keptBlocks(), 3u);
    EXPECT_EQ(pool->keptBytes(), 3 * block);
    EXPECT_EQ(cairo_image_surface_get_data(make(*pool, 256, 256).get()), newest);
    make(*pool, 512, 512); // 4 blocks' worth: freed, and the kept ones stay
    EXPECT_EQ(pool->keptBlocks(), 3u);
    EXPECT_EQ(pool->keptBytes(), 3 * block);
}

TEST(CGBitmapPoolTest, TheDefaultLimitIsNamed) {
    const auto pool = CGBitmapPool::make();
    std::vector<Surface> surfaces;
    const int side = 2048; // 16 MiB a bitmap
    for (std::size_t held = 0; held <= kCGBitmapPoolMaxBytes; held += std::size_t(side) * side * 4)
        surfaces.push_back(make(*pool, side, side));
    surfaces.clear();
    EXPECT_LE(pool->keptBytes(), kCGBitmapPoolMaxBytes);
    EXPECT_GT(pool->keptBytes(), kCGBitmapPoolMaxBytes - std::size_t(side) * side * 4);
}

// A bitmap may outlive its pool; its pixels are then simply freed.
TEST(CGBitmapPoolTest, ABitmapOutlivesItsPool) {
    auto pool = CGBitmapPool::make();
    Surface surface = make(*pool, 8, 8);
    pool.reset();
    surface.reset();
}

} // namespace
} // namespace tavelo
