#include "platform/quartzcore/GaussianBlur.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelo {
namespace {

// Up to this deviation the kernel is exact; wider blurs use three box passes, whose cost does
// not grow with the radius and which stay within a few percent of the Gaussian.
constexpr double kExactKernelSigma = 8;

double boundedSigma(double sigma) { return std::min(sigma, kGaussianBlurMaxReach / 3.0); }

// Radii of three boxes whose combined variance is σ².
std::array<int, 3> boxRadii(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const int m = int(std::lround((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4)));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i) radii[std::size_t(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

template <typename Index>
void exactPass(std::span<std::uint8_t> plane, std::size_t count, std::size_t lines, Index index,
               const std::vector<float>& kernel, int reach, std::vector<float>& line, std::vector<float>& out) {
    for (std::size_t l = 0; l < lines; ++l) {
        for (std::size_t i = 0; i < count; ++i) line[i] = plane[index(l, i)];
        for (std::size_t i = 0; i < count; ++i) {
            float acc = 0;
            const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(0, std::ptrdiff_t(i) - reach);
            const std::ptrdiff_t hi = std::min<std::ptrdiff_t>(std::ptrdiff_t(count) - 1, std::ptrdiff_t(i) + reach);
            for (std::ptrdiff_t j = lo; j <= hi; ++j)
                acc += line[std::size_t(j)] * kernel[std::size_t(j - std::ptrdiff_t(i) + reach)];
            out[i] = acc;
        }
        for (std::size_t i = 0; i < count; ++i) plane[index(l, i)] = std::uint8_t(std::clamp(std::lround(out[i]), 0L, 255L));
    }
}

template <typename Index>
void boxPasses(std::span<std::uint8_t> plane, std::size_t count, std::size_t lines, Index index,
               const std::array<int, 3>& radii, std::vector<float>& line, std::vector<float>& out) {
    for (std::size_t l = 0; l < lines; ++l) {
        for (std::size_t i = 0; i < count; ++i) line[i] = plane[index(l, i)];
        for (int r : radii) {
            // Running sum over [i − r, i + r], zero outside the line.
            double sum = 0;
            const std::ptrdiff_t n = std::ptrdiff_t(count);
            for (std::ptrdiff_t j = 0; j < std::min<std::ptrdiff_t>(r, n); ++j) sum += line[std::size_t(j)];
            for (std::ptrdiff_t i = 0; i < n; ++i) {
                if (i + r < n) sum += line[std::size_t(i + r)];
                if (i - r - 1 >= 0) sum -= line[std::size_t(i - r - 1)];
                out[std::size_t(i)] = float(sum / (2 * r + 1));
            }
            std::swap(line, out);
        }
        for (std::size_t i = 0; i < count; ++i) plane[index(l, i)] = std::uint8_t(std::clamp(std::lround(line[i]), 0L, 255L));
    }
}

} // namespace

int gaussianBlurReach(double sigma) noexcept {
    if (!(sigma > 0)) return 0;
    sigma = boundedSigma(sigma);
    if (sigma <= kExactKernelSigma) return int(std::ceil(3 * sigma));
    const std::array<int, 3> radii = boxRadii(sigma);
    return radii[0] + radii[1] + radii[2];
}

void gaussianBlur(std::span<std::uint8_t> plane, std::size_t width, std::size_t height, std::size_t stride,
                  double sigma) {
    const int reach = gaussianBlurReach(sigma);
    if (reach == 0 || width == 0 || height == 0) return;
    sigma = boundedSigma(sigma);
    std::vector<float> line(std::max(width, height)), out(line.size());
    auto across = [&](std::size_t row, std::size_t x) { return row * stride + x; };
    auto down = [&](std::size_t column, std::size_t y) { return y * stride + column; };
    if (sigma > kExactKernelSigma) {
        const std::array<int, 3> radii = boxRadii(sigma);
        boxPasses(plane, width, height, across, radii, line, out);
        boxPasses(plane, height, width, down, radii, line, out);
        return;
    }
    std::vector<float> kernel(std::size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i)
        sum += kernel[std::size_t(i + reach)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (float& k : kernel) k /= sum;
    exactPass(plane, width, height, across, kernel, reach, line, out);
    exactPass(plane, height, width, down, kernel, reach, line, out);
}

} // namespace tavelo
