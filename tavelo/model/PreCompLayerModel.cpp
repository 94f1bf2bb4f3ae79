/*
 * Reads and writes the keys a precomposition layer adds to the base layer: the asset reference,
 * the size and an optional time remapping. Both constructors read these before the base keys,
 * while encode writes the base first.
 */
#include "tavelo/model/PreCompLayerModel.hpp"

namespace tavelo {

PreCompLayerModel::PreCompLayerModel(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    referenceID = container.decode<std::string>("refId");
    timeRemapping = decodeKeyframesIfPresent<TaveloVector1D>(container, "tm");
    width = container.decode<double>("w");
    height = container.decode<double>("h");
    decodeBase(decoder);
}

PreCompLayerModel::PreCompLayerModel(JSONObject dictionary) {
    constexpr std::string_view file = "PreCompLayerModel";
    referenceID = typedValue<std::string>(dictionary, "refId", {file, 25});
    // Stays null when "tm" is not an object, which is how a layer without remapping is told apart;
    // no default group is made up.
    timeRemapping = keyframesIfObject<TaveloVector1D>(dictionary, "tm");
    width = typedValue<double>(dictionary, "w", {file, 31});
    height = typedValue<double>(dictionary, "h", {file, 32});
    decodeBase(dictionary);
}

void PreCompLayerModel::encode(Encoder& encoder) const {
    LayerModel::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("refId", referenceID);
    // The pointer may be null here, so it is tested before the dereference; the other fields are
    // plain values.
    if (timeRemapping) container.encode("tm", *timeRemapping);
    else container.encodeNil("tm");
    container.encode("w", width);
    container.encode("h", height);
}

} // namespace tavelo
