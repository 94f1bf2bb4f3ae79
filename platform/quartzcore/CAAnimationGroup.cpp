/*
 * Plays a group by passing its time on to its members, and walks nested groups recursively when
 * copying, collecting key paths or applying. The three walks share one per-thread depth counter,
 * raised by a guard on entry and lowered on exit, and stop at kMaxNestedGroups. Null members are
 * skipped.
 */
#include "platform/quartzcore/CAAnimationGroup.hpp"

namespace tavelo {
namespace {

thread_local std::size_t evaluationDepth = 0;

struct DepthGuard {
    DepthGuard() { ++evaluationDepth; }
    ~DepthGuard() { --evaluationDepth; }
};

} // namespace

std::shared_ptr<CAAnimationGroup> CAAnimationGroup::make() {
    return std::make_shared<CAAnimationGroup>();
}

// Members nested too deep (or a group inside itself) are left out of the copy.
CAAnimationGroup::CAAnimationGroup(const CAAnimationGroup& other) : CAAnimation(other) {
    // The outermost group runs at depth 0, so 64 levels copy their members and a group below them
    // stays empty.
    if (evaluationDepth >= kMaxNestedGroups) {
        return;
    }
    DepthGuard guard;
    animations.reserve(other.animations.size());
    for (const auto& member : other.animations) {
        if (member) animations.push_back(member->copy());
    }
}

std::shared_ptr<CAAnimation> CAAnimationGroup::copy() const {
    return std::make_shared<CAAnimationGroup>(*this);
}

void CAAnimationGroup::collectKeyPaths(std::vector<std::string>& keyPaths) const {
    if (evaluationDepth >= kMaxNestedGroups) {
        return;
    }
    DepthGuard guard;
    for (const auto& member : animations) {
        if (member) member->collectKeyPaths(keyPaths);
    }
}

void CAAnimationGroup::applySample(const CATimingSample& sample, double progress,
                                   CALayer& presentation) const {
    if (evaluationDepth >= kMaxNestedGroups) {
        return;
    }
    DepthGuard guard;
    // An eased group moves its members along the eased time.
    const double time = timingFunction ? progress * (duration > 0 ? duration : 0.0) : sample.time;
    // With a timing function, a duration of 2 and an eased progress of 0.25, members are applied
    // at time 0.5.
    for (const auto& member : animations) {
        if (member) member->apply(time, presentation);
    }
}

} // namespace tavelo
