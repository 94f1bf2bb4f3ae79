#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/coreanimation/animations/CAMediaTimingConfiguration.hpp"
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tavelo {

class ValueProviderStore;

// Shared by every context of one Core Animation root, across all rebuilds of its animations.
struct LoggingState {
    bool hasLoggedAfterEffectsExpressionsWarning = false;
};

// What travels down the Core Animation layer tree while the animations of one playback are
// installed. A value: each layer passes a copy on, after adding its name to the keypath and, in
// a precomposition, composing its time remapping.
struct LayerAnimationContext {
    using TimeRemapping = std::function<CGFloat(CGFloat frame)>;

    std::shared_ptr<const TaveloAnimation> animation;
    CAMediaTimingConfiguration timingConfiguration;
    // The play range; endFrame is below startFrame when playing backwards.
    CGFloat startFrame = 0;
    CGFloat endFrame = 0;
    std::shared_ptr<ValueProviderStore> valueProviderStore;
    std::shared_ptr<CompatibilityTracker> compatibilityTracker;
    std::shared_ptr<TaveloLogger> logger;
    std::shared_ptr<LoggingState> loggingState;
    AnimationKeypath currentKeypath{std::vector<std::string>{}};
    std::shared_ptr<AnimationKeypathTextProvider> textProvider;
    // Called with the keypath of every customisable property that is looked up; empty in playback.
    std::function<void(const std::string& keypath)> recordHierarchyKeypath;
    // A frame of the current layer's local time to the root timeline.
    TimeRemapping simpleTimeRemapping = identityTimeRemapping();
    // A frame of the root timeline to the current layer's local time.
    TimeRemapping complexTimeRemapping = identityTimeRemapping();
    // Set once an enclosing precomposition has time-remapping keyframes.
    bool mustUseComplexTimeRemapping = false;

    static TimeRemapping identityTimeRemapping() {
        return [](CGFloat frame) { return frame; };
    }

    // Seconds covered by every built animation: the document's frame range, one frame longer
    // when paused so that the end frame can be shown. 0 for a frame rate or range that gives no
    // finite length.
    double animationDuration() const noexcept;

    // Seconds of a local frame on the root timeline, 0 at the document's start frame; 0 where
    // the frame rate or the frame give no finite time. Reports the complex time remapping issue
    // (throws in abort mode).
    double time(CGFloat frame) const;

    // The fraction of animationDuration at which a local frame lies, not clamped; 0 where there
    // is no finite fraction. Reports like time.
    double progressTime(CGFloat frame) const;

    LayerAnimationContext addingKeypathComponent(std::string component) const;

    // new(x) = old(m(x)): `localToParent` first, then the enclosing layers' mappings.
    LayerAnimationContext withSimpleTimeRemapping(TimeRemapping localToParent) const;
    // new(x) = m(old(x)): the enclosing layers' mappings first, then `parentToLocal`.
    LayerAnimationContext withComplexTimeRemapping(bool required, TimeRemapping parentToLocal) const;

    // The keypath's keys joined by ".".
    std::string compatibilityIssueContext() const { return currentKeypath.string(); }
    void reportCompatibilityIssue(std::string_view message) const { tavelo::reportCompatibilityIssue(*this, message); }

private:
    void checkSimpleTimeRemapping() const;
    // The end of the covered range: the end frame, one further when paused.
    double coveredEndFrame() const noexcept;
};

// Times and durations handed to the platform: a frame rate of 0 or a non-finite frame gives 0,
// never an infinite or NaN time.
inline double finiteQuotient(double dividend, double divisor) noexcept {
    if (divisor == 0) return 0;
    const double quotient = dividend / divisor;
    return std::isfinite(quotient) ? quotient : 0;
}

// Speeds compare as floats; NaN is not paused.
inline bool isPaused(const CAMediaTimingConfiguration& timing) noexcept { return timing.speed == 0.0f; }

} // namespace tavelo
