#pragma once

#include "platform/coregraphics/CGImage.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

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
// it. With TAVELO_UPDATE_GOLDENS=1 in the environment the golden is (re)written instead, and the
// comparison fails: a rewritten golden is checked by eye before it counts, never passed silently.
::testing::AssertionResult matchesGolden(const CGImage& actual, const std::string& golden,
                                         int tolerance = kPixelTolerance, std::size_t allowedMismatches = 0);

// The goldens written in this run, each once, in order. At the end of a run that wrote any, one
// more failure lists them all.
std::vector<std::string>& writtenGoldens();

} // namespace tavelo::test
