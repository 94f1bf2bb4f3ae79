/*
 * Adds one required key, "refId", to the common layer fields: both constructors read it before
 * decodeBase, and encode writes it after the base layer's keys.
 */
#include "tavelo/model/ImageLayerModel.hpp"

namespace tavelo {

ImageLayerModel::ImageLayerModel(const Decoder& decoder) {
    referenceID = decoder.container().decode<std::string>("refId");
    decodeBase(decoder);
}

ImageLayerModel::ImageLayerModel(JSONObject dictionary) {
    referenceID = typedValue<std::string>(dictionary, "refId", {"ImageLayerModel", 22});
    decodeBase(dictionary);
}

void ImageLayerModel::encode(Encoder& encoder) const {
    LayerModel::encode(encoder);
    encoder.container().encode("refId", referenceID);
}

} // namespace tavelo
