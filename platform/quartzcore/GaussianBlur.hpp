#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavelo {

// The most pixels a blur kernel reaches on each side. Wider blurs are flat at any size we draw.
inline constexpr int kGaussianBlurMaxReach = 1024;

// How far a blur of this deviation (in pixels) reaches on each side: about 3σ, bounded.
int gaussianBlurReach(double sigma) noexcept;

// Blurs an 8-bit plane (width × height, rows packed at `stride` bytes) in place with a separable
// Gaussian of deviation `sigma` pixels (three box passes of the same variance for wide blurs, so
// the cost does not grow with the radius). Pixels outside the plane count as 0.
void gaussianBlur(std::span<std::uint8_t> plane, std::size_t width, std::size_t height, std::size_t stride,
                  double sigma);

} // namespace tavelo
