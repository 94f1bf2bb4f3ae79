#include "platform/quartzcore/GaussianBlur.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {

int gaussianBlurReach(double sigma) noexcept {
    if (!(sigma > 0)) return 0;
    return int(std::min(std::ceil(3 * sigma), double(kGaussianBlurMaxReach)));
}

void gaussianBlur(std::span<std::uint8_t> plane, std::size_t width, std::size_t height, std::size_t stride,
                  double sigma) {
    const int reach = gaussianBlurReach(sigma);
    if (reach == 0 || width == 0 || height == 0) return;
    std::vector<float> kernel(std::size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) sum += kernel[std::size_t(i + reach)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (float& k : kernel) k /= sum;

    std::vector<float> line(std::max(width, height));
    std::vector<float> out(line.size());
    auto pass = [&](std::size_t count, std::size_t lines, auto index) {
        for (std::size_t l = 0; l < lines; ++l) {
            for (std::size_t i = 0; i < count; ++i) line[i] = plane[index(l, i)];
            for (std::size_t i = 0; i < count; ++i) {
                float acc = 0;
                const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(0, std::ptrdiff_t(i) - reach);
                const std::ptrdiff_t hi = std::min<std::ptrdiff_t>(std::ptrdiff_t(count) - 1, std::ptrdiff_t(i) + reach);
                for (std::ptrdiff_t j = lo; j <= hi; ++j) acc += line[std::size_t(j)] * kernel[std::size_t(j - std::ptrdiff_t(i) + reach)];
                out[i] = acc;
            }
            for (std::size_t i = 0; i < count; ++i) plane[index(l, i)] = std::uint8_t(std::clamp(std::lround(out[i]), 0L, 255L));
        }
    };
    pass(width, height, [&](std::size_t row, std::size_t x) { return row * stride + x; });
    pass(height, width, [&](std::size_t column, std::size_t y) { return y * stride + column; });
}

} // namespace tavelo
