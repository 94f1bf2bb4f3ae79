/*
 * Converts a package manifest between JSON and its structs. decode parses the bytes and hands the
 * root to the manifest constructor, which checks the number of entries and then has them decoded;
 * the encode methods write the same keys back.
 */
#include "tavelo/packages/DotTaveloManifest.hpp"

#include "platform/foundation/JSONDocument.hpp"

namespace tavelo {

DotTaveloAnimation::DotTaveloAnimation(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    id = container.decode<std::string>("id");
    loop = container.decodeIfPresent<bool>("loop");
    speed = container.decodeIfPresent<double>("speed");
    direction = container.decodeIfPresent<std::int64_t>("direction");
    mode = container.decodeIfPresent<DotTaveloAnimationMode>("mode");
}

void DotTaveloAnimation::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    // Written unconditionally, because decoding requires an id.
    container.encode("id", id);
    container.encodeIfPresent("loop", loop);
    container.encodeIfPresent("speed", speed);
    container.encodeIfPresent("direction", direction);
    container.encodeIfPresent("mode", mode);
}

DotTaveloManifest::DotTaveloManifest(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    // The count is read through a container of its own before any entry is decoded, so an
    // oversized list is refused before that work starts: 1000 entries pass, 1001 throw.
    UnkeyedDecodingContainer list = container.nestedUnkeyedContainer("animations");
    if (list.count().value_or(0) > kDotTaveloMaxAnimations) {
        throw container.dataCorruptedError("animations", "More than " + std::to_string(kDotTaveloMaxAnimations) +
                                                             " animations.");
    }
    animations = container.decode<std::vector<DotTaveloAnimation>>("animations");
    version = container.decodeIfPresent<std::string>("version");
    author = container.decodeIfPresent<std::string>("author");
    generator = container.decodeIfPresent<std::string>("generator");
}

void DotTaveloManifest::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("animations", animations);
    container.encodeIfPresent("version", version);
    container.encodeIfPresent("author", author);
    container.encodeIfPresent("generator", generator);
}

DotTaveloManifest DotTaveloManifest::decode(std::span<const std::uint8_t> data) {
    // The parsed document stays in a local so that it lives until the constructor has filled the
    // manifest's own strings and numbers.
    const JSONDocument document = JSONDocument::parse(data);
    return DotTaveloManifest(Decoder(document.root()));
}

} // namespace tavelo
