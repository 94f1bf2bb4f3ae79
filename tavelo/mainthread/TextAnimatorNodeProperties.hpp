#pragma once

#include "platform/quartzcore/CATransform3D.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/NodePropertyMap.hpp"
#include "tavelo/model/TextAnimator.hpp"

#include <memory>
#include <optional>

namespace tavelo {

// The animated overrides of one text animator, addressed under the animator's name: "Anchor",
// "Position", "Scale", "Skew", "Skew Axis", "Rotation X", "Rotation Y", "Rotation Z" (also
// "Rotation"), "Opacity", "Stroke Color", "Fill Color", "Stroke Width", "Tracking", "Start",
// "End" and "SelectedRangeOpacity". A property is there exactly when the animator has it.
class TextAnimatorNodeProperties final : public NodePropertyMap {
public:
    explicit TextAnimatorNodeProperties(const TextAnimator& textAnimator);

    const std::shared_ptr<NodeProperty<TaveloVector3D>> anchor;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> position;
    // Percent.
    const std::shared_ptr<NodeProperty<TaveloVector3D>> scale;
    // Degrees, as are the rotations.
    const std::shared_ptr<NodeProperty<TaveloVector1D>> skew;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> skewAxis;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationX;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationY;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationZ;
    // Percent.
    const std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
    const std::shared_ptr<NodeProperty<TaveloColor>> strokeColor;
    const std::shared_ptr<NodeProperty<TaveloColor>> fillColor;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> strokeWidth;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> tracking;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> start;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> end;
    // The opacity keyframes again, through an interpolator of their own; nothing draws it.
    const std::shared_ptr<NodeProperty<TaveloVector1D>> selectedRangeOpacity;
    const std::optional<TextRangeUnit> textRangeUnit;

    // The current transform: anchor and position (0, 0), scale 100% and rotations 0 where the
    // animator has none; skewed only when it has both the skew and its axis.
    CATransform3D caTransform() const;

private:
    // A property over `keyframes` listed under `name`, or none without keyframes.
    template <typename T>
    std::shared_ptr<NodeProperty<T>> animated(std::string name, const KeyframeGroupPtr<T>& keyframes) {
        return keyframes ? add(std::move(name), makeNodeProperty(*keyframes)) : nullptr;
    }
    // `property` also listed under `name`, when there is one.
    template <typename T>
    std::shared_ptr<NodeProperty<T>> alsoAs(std::string name, std::shared_ptr<NodeProperty<T>> property) {
        return property ? add(std::move(name), std::move(property)) : nullptr;
    }
};

} // namespace tavelo
