#pragma once

#include <chrono>

namespace tavelo::bench {

// The mean wall time of 20 runs of `work`, after one to warm up: the two sides of a ratio that a
// benchmark reports are measured alike, in the same run.
double secondsOf(auto&& work) {
    work();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20;
}

} // namespace tavelo::bench
