#pragma once

#include "tavelo/model/LayerModel.hpp"

#include <string>

namespace tavelo {

// A layer filled with one colour.
class SolidLayerModel : public LayerModel {
public:
    explicit SolidLayerModel(const Decoder& decoder);
    // File SolidLayerModel.
    explicit SolidLayerModel(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    // Hexadecimal text, as the document gives it ("#33aa66").
    std::string colorHex;
    double width = 0;
    double height = 0;
};

} // namespace tavelo
