#pragma once

#include <cstddef>

namespace tavelo {

// Stand-in for the haptic impact generator: there is no motor, so an impact only counts, for
// tests to read.
class UIImpactFeedbackGenerator {
public:
    enum class FeedbackStyle { light, medium, heavy };

    explicit UIImpactFeedbackGenerator(FeedbackStyle style) noexcept : style_(style) {}

    FeedbackStyle style() const noexcept { return style_; }
    void impactOccurred() noexcept { ++impacts_; }
    std::size_t impacts() const noexcept { return impacts_; }

private:
    FeedbackStyle style_;
    std::size_t impacts_ = 0;
};

} // namespace tavelo
