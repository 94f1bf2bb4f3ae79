#pragma once

#include "tavelo/model/LayerModel.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

// A layer that draws its shape items.
class ShapeLayerModel : public LayerModel {
public:
    explicit ShapeLayerModel(const Decoder& decoder);
    // File ShapeLayerModel.
    explicit ShapeLayerModel(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    ShapeItemList items;
};

} // namespace tavelo
