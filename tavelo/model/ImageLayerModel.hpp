#pragma once

#include "tavelo/model/LayerModel.hpp"

#include <string>

namespace tavelo {

// A layer that shows an image asset.
class ImageLayerModel : public LayerModel {
public:
    explicit ImageLayerModel(const Decoder& decoder);
    // File ImageLayerModel.
    explicit ImageLayerModel(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    std::string referenceID;
};

} // namespace tavelo
