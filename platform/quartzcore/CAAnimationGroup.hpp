#pragma once

#include "platform/quartzcore/CAAnimation.hpp"

#include <vector>

namespace tavelo {

// Plays its members on its own timeline: each member sees the group's iteration time as its
// parent time, so members are clipped to the group's duration. Members apply in order, the
// later one winning where two set the same key.
class CAAnimationGroup : public CAAnimation {
public:
    // Members nested deeper than this are neither copied nor evaluated.
    static constexpr std::size_t kMaxNestingDepth = 64;

    std::vector<std::shared_ptr<CAAnimation>> animations;

    static std::shared_ptr<CAAnimationGroup> make();

    CAAnimationGroup() = default;
    CAAnimationGroup(const CAAnimationGroup& other);

    std::shared_ptr<CAAnimation> copy() const override;
    void collectKeyPaths(std::vector<std::string>& keyPaths) const override;

protected:
    void applySample(const CATimingSample& sample, double progress,
                     CALayer& presentation) const override;
};

} // namespace tavelo
