/*
 * Decodes and writes a solid layer's colour text and size. All three keys are required on both
 * routes and are read before the base layer keys; the colour stays unparsed text.
 */
#include "tavelo/model/SolidLayerModel.hpp"

namespace tavelo {

SolidLayerModel::SolidLayerModel(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    colorHex = container.decode<std::string>("sc");
    width = container.decode<double>("sw");
    height = container.decode<double>("sh");
    decodeBase(decoder);
}

SolidLayerModel::SolidLayerModel(JSONObject dictionary) {
    constexpr std::string_view file = "SolidLayerModel";
    // The pair names the source file and line that a failure of this read reports.
    colorHex = typedValue<std::string>(dictionary, "sc", {file, 24});
    width = typedValue<double>(dictionary, "sw", {file, 25});
    height = typedValue<double>(dictionary, "sh", {file, 26});
    decodeBase(dictionary);
}

void SolidLayerModel::encode(Encoder& encoder) const {
    LayerModel::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("sc", colorHex);
    container.encode("sw", width);
    container.encode("sh", height);
}

} // namespace tavelo
