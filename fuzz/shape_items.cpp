// Reads arbitrary bytes as a layer's content (shape items, transform, masks, effects, styles) by
// both decoders. Neither may crash, and the shape items that the keyed decoder accepts must
// encode to a document that it accepts again.
#include "FuzzInput.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/model/LayerEffect.hpp"
#include "tavelo/model/LayerStyle.hpp"
#include "tavelo/model/Mask.hpp"
#include "tavelo/model/ShapeItem.hpp"
#include "tavelo/model/Transform.hpp"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tavelo;

// Runs one decode-and-encode step and drops the two errors that stand for rejected input. Any
// other kind of exception passes through to the fuzzer and ends the run as a crash. Callers wrap
// each step separately, so a rejected one doesn't keep the next from running.
template <typename Decode>
void attempt(Decode decode) {
    try {
        decode();
    } catch (const DecodingError&) {
    } catch (const InitializableError&) {
    }
}

void keyed(const KeyedDecodingContainer& layer) {
    // Stays empty when decoding or encoding throws, so the round trip below is tried only for
    // shapes that were accepted and written out.
    std::optional<std::string> encoded;
    attempt([&] { encoded = "{\"shapes\":" + JSONEncoder::encode(decodeFamily<ShapeType>(layer, "shapes")) + "}"; });
    if (encoded) {
        // Parsing sits outside the try block, so encoder output that isn't valid JSON also ends
        // the run.
        const JSONDocument again = JSONDocument::parse(*encoded);
        try {
            decodeFamily<ShapeType>(Decoder(again.root()).container(), "shapes");
        } catch (const DecodingError&) {
            std::abort();
        }
    }
    attempt([&] { JSONEncoder::encode(layer.decode<Transform>("ks")); });
    attempt([&] { JSONEncoder::encode(layer.decode<std::vector<Mask>>("masksProperties")); });
    attempt([&] { JSONEncoder::encode(decodeFamilyIfPresent<LayerEffectType>(layer, "ef")); });
    attempt([&] { JSONEncoder::encode(decodeFamilyIfPresent<LayerStyleType>(layer, "sy")); });
}

// The dictionary-based counterpart of keyed, over the same keys. A key that gives no value of the
// wanted type is skipped and the others are still tried.
void dictionary(JSONObject layer) {
    if (const auto shapes = lenientValue<JSONObjectArray>(layer, "shapes")) {
        attempt([&] { JSONEncoder::encode(ShapeItem::listFromDictionaries(*shapes)); });
    }
    if (const auto transform = lenientValue<JSONObject>(layer, "ks")) {
        attempt([&] { JSONEncoder::encode(Transform(*transform)); });
    }
    if (const auto masks = lenientValue<JSONObjectArray>(layer, "masksProperties")) {
        // Each mask has its own attempt, so a rejected one doesn't hide those after it, whereas
        // keyed decodes the whole list in one step.
        for (JSONObject mask : *masks) attempt([&] { JSONEncoder::encode(Mask(mask)); });
    }
    if (const auto effects = lenientValue<JSONObjectArray>(layer, "ef")) {
        attempt([&] { JSONEncoder::encode(LayerEffect::listFromDictionaries(*effects)); });
    }
    if (const auto styles = lenientValue<JSONObjectArray>(layer, "sy")) {
        attempt([&] { JSONEncoder::encode(LayerStyle::listFromDictionaries(*styles)); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = fuzz::parsedDocument(data, size);
    if (!document) return 0;
    const auto layer = document->root().objectValue();
    if (!layer) return 0;
    // Rejections are swallowed inside keyed, so the dictionary decoder sees the same layer even
    // when the keyed one refuses all of it.
    keyed(KeyedDecodingContainer(*layer, {}));
    dictionary(*layer);
    return 0;
}
