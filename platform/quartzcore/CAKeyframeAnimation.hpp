#pragma once

#include "platform/quartzcore/CAAnimation.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace tavelo {

enum class CACalculationMode { linear, discrete, paced, cubic, cubicPaced };

inline constexpr std::string_view kCAAnimationLinear = "linear";
inline constexpr std::string_view kCAAnimationDiscrete = "discrete";
inline constexpr std::string_view kCAAnimationPaced = "paced";
inline constexpr std::string_view kCAAnimationCubic = "cubic";
inline constexpr std::string_view kCAAnimationCubicPaced = "cubicPaced";

std::optional<CACalculationMode> calculationModeFromRaw(std::string_view raw) noexcept;
std::string_view raw(CACalculationMode mode) noexcept;

// Steps through `values`, or along the path when one is set (its points are the keyframes).
class CAKeyframeAnimation : public CAPropertyAnimation {
public:
    CAValueArray values;
    // Fractions of the duration, one per keyframe; empty spaces the keyframes evenly.
    std::vector<double> keyTimes;
    // One per segment; a missing or null entry is linear.
    std::vector<std::shared_ptr<const CAMediaTimingFunction>> timingFunctions;
    CACalculationMode calculationMode = CACalculationMode::linear;

    static std::shared_ptr<CAKeyframeAnimation> make(std::string keyPath = {});

    explicit CAKeyframeAnimation(std::string keyPath = {})
        : CAPropertyAnimation(std::move(keyPath)) {}
    CAKeyframeAnimation(const CAKeyframeAnimation&) = default;

    std::shared_ptr<CAAnimation> copy() const override;

    // The motion path. Each curve between two keyframes is travelled at an even speed: the
    // point at a fraction of the segment's time (after its timing function) is at that fraction
    // of the curve's length, held at the curve's ends beyond them. A curve whose points are all
    // but in line (each three neighbours span a triangle of less than 0.025 in area) is the
    // straight line between its ends, travelled as lines are, which extrapolate. The lengths are
    // measured once, here.
    const CGPathRef& path() const noexcept { return path_; }
    void setPath(CGPathRef path);

    // The value at progress u (a fraction of the duration), or nil without keyframes.
    CAValue valueAt(double progress) const;

protected:
    void applySample(const CATimingSample& sample, double progress,
                     CALayer& presentation) const override;

private:
    struct Motion;

    CGPathRef path_;
    // Shared by copies: the path cannot change under it.
    std::shared_ptr<const Motion> motion_;
};

} // namespace tavelo
