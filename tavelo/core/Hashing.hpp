#pragma once

#include <cstddef>
#include <functional>

namespace tavelo {

// Feeds numbers into one hash in order; −0 hashes like 0, as it compares equal.
class Hasher {
public:
    Hasher& combine(double value) noexcept { return combineHash(std::hash<double>{}(value == 0 ? 0.0 : value)); }
    Hasher& combineHash(std::size_t h) noexcept {
        seed_ ^= h + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2);
        return *this;
    }
    std::size_t finalize() const noexcept { return seed_; }

private:
    std::size_t seed_ = 0;
};

} // namespace tavelo
