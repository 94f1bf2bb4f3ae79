#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/LayerModel.hpp"

#include <string>

namespace tavelo {

// A layer that plays the layers of a precomposition asset.
class PreCompLayerModel : public LayerModel {
public:
    explicit PreCompLayerModel(const Decoder& decoder);
    // File PreCompLayerModel.
    explicit PreCompLayerModel(JSONObject dictionary);

    // "tm" is written as null when there is no time remapping.
    void encode(Encoder& encoder) const override;

    std::string referenceID;
    KeyframeGroupPtr<TaveloVector1D> timeRemapping;
    double width = 0;
    double height = 0;
};

} // namespace tavelo
