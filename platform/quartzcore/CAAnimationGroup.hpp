#pragma once

#include "platform/quartzcore/CAAnimation.hpp"

#include <vector>

namespace tavelo {

// Plays its members on its own timeline: each member sees the group's iteration time as its
// parent time, so members are clipped to the group's duration. Members apply in order, the
// later one winning where two set the same key.
class CAAnimationGroup : public CAAnimation {
public:
    // Groups nested deeper than this inside one another are neither copied nor evaluated. Copying
    // and evaluation recurse once per level; the engines nest two (a playback wrapper around a
    // group of segments), so 64 is ample and keeps a group that holds itself from recursing
    // without end.
    static constexpr std::size_t kMaxNestedGroups = 64;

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
