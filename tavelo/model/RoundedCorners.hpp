#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

// "rd": rounds the corners of the paths before it in its group.
class RoundedCorners : public ShapeItem {
public:
    explicit RoundedCorners(const Decoder& decoder);
    // File RoundedCorners.
    explicit RoundedCorners(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloVector1D> radius;
};

} // namespace tavelo
