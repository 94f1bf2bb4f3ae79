#pragma once

#include "platform/quartzcore/CAMediaTiming.hpp"
#include "platform/quartzcore/CAMediaTimingFunction.hpp"
#include "platform/quartzcore/CAValue.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavelo {

class CAAnimation;
class CALayer;

// Told when an attached animation starts and stops. Callbacks arrive at the end of a
// render-server tick, never from inside add or remove calls.
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(const std::shared_ptr<CAAnimation>& animation);
    virtual void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished);
};

class CAAnimation : public CAMediaTiming {
public:
    virtual ~CAAnimation() = default;

    // Null means linear.
    std::shared_ptr<const CAMediaTimingFunction> timingFunction;
    bool removedOnCompletion = true;
    // Held strongly, as the platform does.
    std::shared_ptr<CAAnimationDelegate> delegate;

    // A copy of the same class; groups copy their members.
    virtual std::shared_ptr<CAAnimation> copy() const = 0;

    // Writes this animation's values at `parentTime` (the layer's local time, or the group's
    // iteration time for members) onto a presentation copy.
    void apply(double parentTime, CALayer& presentation) const;

    // The key paths it animates, directly or through group members.
    virtual void collectKeyPaths(std::vector<std::string>& keyPaths) const = 0;

    // Set on the attached copy once it has finished or been removed from its layer.
    bool isCompleteOrDetached() const noexcept { return complete_ || detached_; }
    bool isComplete() const noexcept { return complete_; }

protected:
    CAAnimation() = default;
    CAAnimation(const CAAnimation& other);
    CAAnimation& operator=(const CAAnimation&) = delete;

    // Applies the values at a timing sample; `progress` is already eased.
    virtual void applySample(const CATimingSample& sample, double progress,
                             CALayer& presentation) const = 0;

private:
    friend class CALayer;
    friend class CARenderServer;

    // Life of an attached copy; a fresh copy starts over.
    bool started_ = false;
    bool complete_ = false;
    bool detached_ = false;
    bool stopPosted_ = false;
};

// An animation of one key path of the layer.
class CAPropertyAnimation : public CAAnimation {
public:
    std::string keyPath;
    // The animated value is added to the value beneath it instead of replacing it.
    bool additive = false;

    void collectKeyPaths(std::vector<std::string>& keyPaths) const override {
        keyPaths.push_back(keyPath);
    }

protected:
    CAPropertyAnimation() = default;
    explicit CAPropertyAnimation(std::string path) : keyPath(std::move(path)) {}
    CAPropertyAnimation(const CAPropertyAnimation&) = default;

    // Writes `value` under keyPath, on top of what is there when additive.
    void write(CAValue value, CALayer& presentation) const;
};

} // namespace tavelo
