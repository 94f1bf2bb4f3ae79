#include "platform/quartzcore/GaussianBlur.hpp"
#include "platform/quartzcore/Screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numeric>
#include <vector>

namespace tavelo {
namespace {

TEST(ScreenTest, SizesAndPNG) {
    EXPECT_EQ(Screen::make({0, 10}), nullptr);
    EXPECT_EQ(Screen::make({10, 10}, std::numeric_limits<CGFloat>::quiet_NaN()), nullptr);
    EXPECT_EQ(Screen::make({1e6, 1e6}), nullptr);
    auto screen = Screen::make({10.2, 4}, 2);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->context().width(), 21u);
    EXPECT_EQ(screen->context().height(), 8u);
    // User space is points, y down from the top-left.
    const CGFloat red[] = {1, 0, 0, 1};
    screen->context().setFillColor(CGColorCreate(CGColorSpaceCreateDeviceRGB(), red));
    screen->context().fill(CGRect(0, 0, 1, 1));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tavelo-screen-test.png";
    screen->writePNG(file);
    const CGImageRef back = CGImage::decode(file);
    std::filesystem::remove(file);
    EXPECT_EQ(back->pixel(1, 1)[0], 255);
    EXPECT_EQ(back->pixel(2, 2)[3], 0);
}

// The blur keeps the mass of a dot, spreads it symmetrically, and reaches 3σ.
TEST(GaussianBlurTest, SpreadsSymmetricallyWithinThreeSigma) {
    EXPECT_EQ(gaussianBlurReach(0), 0);
    EXPECT_EQ(gaussianBlurReach(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(gaussianBlurReach(2), 6);
    EXPECT_LE(gaussianBlurReach(1e9), kGaussianBlurMaxReach);
    EXPECT_GT(gaussianBlurReach(1e9), kGaussianBlurMaxReach - 8);
    const std::size_t n = 21;
    std::vector<std::uint8_t> plane(n * n, 0);
    for (std::size_t y = 8; y <= 12; ++y)
        for (std::size_t x = 8; x <= 12; ++x) plane[y * n + x] = 255;
    const double before = std::accumulate(plane.begin(), plane.end(), 0.0);
    gaussianBlur(plane, n, n, n, 1.5);
    const double after = std::accumulate(plane.begin(), plane.end(), 0.0);
    EXPECT_NEAR(after, before, before * 0.01);
    EXPECT_EQ(plane[10 * n + 5], plane[10 * n + 15]);
    EXPECT_EQ(plane[5 * n + 10], plane[15 * n + 10]);
    EXPECT_GT(plane[10 * n + 7], plane[10 * n + 6]);
    EXPECT_EQ(plane[10 * n + 2], 0); // beyond 3σ of the square's edge
    EXPECT_LT(plane[10 * n + 10], 255);
}

// Wide blurs (box passes) keep the mass and stay close to the Gaussian profile.
TEST(GaussianBlurTest, WideBlursFollowTheGaussian) {
    const double sigma = 12;
    const int reach = gaussianBlurReach(sigma);
    EXPECT_NEAR(reach, 3 * sigma, 3);
    const std::size_t n = std::size_t(2 * reach + 1), c = std::size_t(reach);
    std::vector<std::uint8_t> plane(n * n, 0);
    for (std::size_t y = c - 10; y <= c + 10; ++y)
        for (std::size_t x = c - 10; x <= c + 10; ++x) plane[y * n + x] = 255;
    const double before = std::accumulate(plane.begin(), plane.end(), 0.0);
    gaussianBlur(plane, n, n, n, sigma);
    EXPECT_NEAR(std::accumulate(plane.begin(), plane.end(), 0.0), before, before * 0.02);
    // A 21-pixel square under σ = 12: the centre keeps erf(10.5 / (12√2))² of its level.
    const double centre = 255 * std::pow(std::erf(10.5 / (sigma * std::sqrt(2.0))), 2);
    EXPECT_NEAR(plane[c * n + c], centre, 255 * 0.03);
    EXPECT_EQ(plane[c * n + c - 15], plane[c * n + c + 15]);
}

// The exact kernel applied directly: every output sums all its taps in order.
std::vector<std::uint8_t> directBlur(std::vector<std::uint8_t> plane, std::size_t width, std::size_t height, double sigma) {
    const int reach = gaussianBlurReach(sigma);
    std::vector<float> kernel(std::size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) sum += kernel[std::size_t(i + reach)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (float& k : kernel) k /= sum;
    auto pass = [&](std::size_t count, std::size_t lines, auto at) {
        for (std::size_t l = 0; l < lines; ++l) {
            std::vector<float> line(count);
            for (std::size_t i = 0; i < count; ++i) line[i] = at(l, i);
            for (std::size_t i = 0; i < count; ++i) {
                float acc = 0;
                for (std::size_t j = 0; j < count; ++j) {
                    const std::ptrdiff_t k = std::ptrdiff_t(j) - std::ptrdiff_t(i) + reach;
                    if (k >= 0 && k <= 2 * reach) acc += line[j] * kernel[std::size_t(k)];
                }
                at(l, i) = std::uint8_t(std::clamp(std::lround(acc), 0L, 255L));
            }
        }
    };
    pass(width, height, [&](std::size_t row, std::size_t x) -> std::uint8_t& { return plane[row * width + x]; });
    pass(height, width, [&](std::size_t column, std::size_t y) -> std::uint8_t& { return plane[y * width + column]; });
    return plane;
}

// Up to the exact kernel's widest deviation the blur leaves the pixels the direct kernel does,
// on planes wide and tall, with faint and full pixels and pixels on every edge.
TEST(GaussianBlurTest, ExactKernelMatchesTheDirectSum) {
    struct Case {
        std::size_t width, height;
        double sigma;
    };
    for (const Case& c : {Case{40, 17, 1}, Case{17, 40, 1}, Case{33, 9, 2.5}, Case{9, 33, 2.5}, Case{50, 31, 8}, Case{12, 12, 0.4}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", sigma " << c.sigma);
        std::vector<std::uint8_t> plane(c.width * c.height, 0);
        for (std::size_t i = 0; i < plane.size(); i += 7) plane[i] = std::uint8_t(i % 3 == 0 ? 255 : i % 3 == 1 ? 1 : 90);
        plane.back() = 255;
        const auto expected = directBlur(plane, c.width, c.height, c.sigma);
        gaussianBlur(plane, c.width, c.height, c.width, c.sigma);
        EXPECT_EQ(plane, expected);
    }
}

} // namespace
} // namespace tavelo
