#pragma once

#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/Repeater.hpp"
#include "tavelo/model/TransformModel.hpp"

#include <cstddef>

namespace tavelo {

// A repeater makes at most this many copies; the document's count is read as it is given. Each
// copy builds its own layers of the repeated items: documents repeat a few to some tens of times,
// and 1,000 keeps a count from the document from building layers without end.
inline constexpr std::size_t kMaxRepeaterCopies = 1'000;
// Repeaters nested in the items of other repeaters make, all multiplied, at most this many copies
// of their innermost items: no more than one repeater alone may make, since every copy is a layer
// tree of its own (two repeaters of 1,000 nested would make a million, about 12 GB). Copies past
// it are left out, with a warning.
inline constexpr std::size_t kMaxNestedRepeaterCopies = kMaxRepeaterCopies;

// The copies a repeater makes: its first keyframe's count, truncated, within kMaxRepeaterCopies;
// none for a count that is not a number, not positive, or not given.
std::size_t repeaterCopyCount(const Repeater& repeater) noexcept;

// The transform of copy `index`: the position and rotations stepped `index` times, the anchor
// point and scale as the repeater gives them (the scale is not compounded).
class RepeaterTransform final : public TransformModel {
public:
    RepeaterTransform(const Repeater& repeater, std::size_t index);

    KeyframeGroupPtr<TaveloVector3D> transformAnchorPoint() const override { return anchorPoint; }
    KeyframeGroupPtr<TaveloVector3D> transformPosition() const override { return position; }
    KeyframeGroupPtr<TaveloVector1D> transformPositionX() const override { return nullptr; }
    KeyframeGroupPtr<TaveloVector1D> transformPositionY() const override { return nullptr; }
    KeyframeGroupPtr<TaveloVector3D> transformScale() const override { return scale; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationX() const override { return rotationX; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationY() const override { return rotationY; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationZ() const override { return rotationZ; }
    KeyframeGroupPtr<TaveloVector1D> transformSkew() const override { return nullptr; }
    KeyframeGroupPtr<TaveloVector1D> transformSkewAxis() const override { return nullptr; }

    KeyframeGroupPtr<TaveloVector3D> anchorPoint;
    KeyframeGroupPtr<TaveloVector3D> position;
    KeyframeGroupPtr<TaveloVector1D> rotationX;
    KeyframeGroupPtr<TaveloVector1D> rotationY;
    KeyframeGroupPtr<TaveloVector1D> rotationZ;
    KeyframeGroupPtr<TaveloVector3D> scale;
};

} // namespace tavelo
