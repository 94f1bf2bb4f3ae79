#pragma once

#include "platform/coregraphics/CGImage.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace tavelo::test {

// Per-channel tolerance of the pixel tests, on premultiplied 8-bit RGBA.
inline constexpr int kPixelTolerance = 2;

struct ImageDifference {
    bool sameSize = false;
    std::size_t mismatches = 0; // pixels with a channel beyond the tolerance
    int largest = 0;            // the largest channel difference seen
};

// Pixels of `actual` beyond the tolerance in red, over a faded grey copy of it.
CGImageRef differenceImage(const CGImage& actual, const CGImage& expected, int tolerance = kPixelTolerance);

ImageDifference compareImages(const CGImage& actual, const CGImage& expected, int tolerance = kPixelTolerance);

// Compares with the golden PNG at `golden` (relative to the repository root). On a mismatch
// writes "<golden>.actual.png" and "<golden>.diff.png" (mismatches red over a faded copy) next to
// it. With TAVELO_UPDATE_GOLDENS=1 in the environment the golden is (re)written instead.
::testing::AssertionResult matchesGolden(const CGImage& actual, const std::string& golden,
                                         int tolerance = kPixelTolerance, std::size_t allowedMismatches = 0);

} // namespace tavelo::test
