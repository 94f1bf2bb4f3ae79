#pragma once

#include "tavelo/core/BezierPath.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/PathDirectionCoding.hpp"
#include "tavelo/model/ShapeItem.hpp"

#include <optional>

namespace tavelo {

// "sh": a free Bezier path.
class Shape : public ShapeItem {
public:
    explicit Shape(const Decoder& decoder);
    // File Shape.
    explicit Shape(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<BezierPath> path;
    // Unlike the other path items, no direction when absent.
    std::optional<PathDirection> direction;
};

} // namespace tavelo
