/*
 * Declares an ellipse shape that is built from a keyed decoder or a JSON dictionary and can be
 * encoded again.
 */
#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/PathDirectionCoding.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

// "el": an ellipse centred on its position.
class Ellipse : public ShapeItem {
public:
    explicit Ellipse(const Decoder& decoder);
    // File Ellipse.
    explicit Ellipse(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    PathDirection direction = PathDirection::clockwise;
    // Must not be null when encode runs, which dereferences it.
    KeyframeGroupPtr<TaveloVector3D> position;
    KeyframeGroupPtr<TaveloVector3D> size;
};

} // namespace tavelo
