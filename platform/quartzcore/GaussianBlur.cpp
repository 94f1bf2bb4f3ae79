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

// std::clamp(std::lround(v), 0, 255) without the library call: v − trunc(v) is exact.
std::uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    const int whole = int(v);
    return std::uint8_t(whole + (v - float(whole) >= 0.5f ? 1 : 0));
}

// Tap by tap over a zero-padded line, so that the inner loop runs along the line; each output
// still adds its taps in ascending order, the zero ones adding nothing. Only the outputs the
// line's nonzero run reaches are computed, and empty lines are left as they are.
template <typename Index>
void exactPass(std::span<std::uint8_t> plane, std::size_t count, std::size_t lines, Index index,
               const std::vector<float>& kernel, int reach, std::vector<float>& line, std::vector<float>& out) {
    const std::size_t r = std::size_t(reach);
    std::fill(line.begin() + std::ptrdiff_t(r + count), line.end(), 0.0f);
    for (std::size_t l = 0; l < lines; ++l) {
        std::size_t first = count, last = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t p = plane[index(l, i)];
            line[r + i] = p;
            if (p != 0) {
                first = std::min(first, i);
                last = i;
            }
        }
        if (first == count) continue;
        const std::size_t lo = first > r ? first - r : 0, hi = std::min(count, last + r + 1);
        std::fill(out.begin() + std::ptrdiff_t(lo), out.begin() + std::ptrdiff_t(hi), 0.0f);
        for (std::size_t k = 0; k < kernel.size(); ++k) {
            const float weight = kernel[k];
            const float* in = line.data() + k;
            for (std::size_t i = lo; i < hi; ++i) out[i] += in[i] * weight;
        }
        for (std::size_t i = 0; i < lo; ++i) plane[index(l, i)] = 0;
        for (std::size_t i = lo; i < hi; ++i) plane[index(l, i)] = toByte(out[i]);
        for (std::size_t i = hi; i < count; ++i) plane[index(l, i)] = 0;
    }
}

template <typename Index>
void boxPasses(std::span<std::uint8_t> plane, std::size_t count, std::size_t lines, Index index,
               const std::array<int, 3>& radii, std::vector<float>& line, std::vector<float>& out) {
    for (std::size_t l = 0; l < lines; ++l) {
        bool empty = true;
        for (std::size_t i = 0; i < count; ++i) empty = (line[i] = plane[index(l, i)]) == 0 && empty;
        if (empty) continue;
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
        for (std::size_t i = 0; i < count; ++i) plane[index(l, i)] = toByte(line[i]);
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
    std::vector<float> padded(line.size() + 2 * std::size_t(reach), 0.0f);
    exactPass(plane, width, height, across, kernel, reach, padded, out);
    exactPass(plane, height, width, down, kernel, reach, padded, out);
}

} // namespace tavelo
