#pragma once

#include "platform/coregraphics/CGGeometry.hpp"

namespace tavelo {

// Stand-in for the trait environment: one process-wide display scale, 1 at start. A test sets it
// to play a screen of another density; it holds positive finite values only.
struct UITraitCollection {
    CGFloat displayScale = 1;

    // The traits in force now, as a copy.
    static UITraitCollection current() noexcept;
    // Throws std::invalid_argument for a scale that is not positive and finite.
    static void setCurrentDisplayScale(CGFloat scale);
};

} // namespace tavelo
