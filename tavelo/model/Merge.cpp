/*
 * Reads the merge mode ahead of the shared shape item keys and writes it after them.
 */
#include "tavelo/model/Merge.hpp"

namespace tavelo {

Merge::Merge(const Decoder& decoder) {
    mode = decoder.container().decode<MergeMode>("mm");
    decodeBase(decoder);
}

Merge::Merge(JSONObject dictionary) {
    const auto found = fromRaw<MergeMode>(typedValue<std::int64_t>(dictionary, "mm", {"Merge", 32}));
    // No default mode is substituted: 6, for instance, matches no case and fails here.
    if (!found) InitializableSite{"Merge", 34}.fail();
    mode = *found;
    decodeBase(dictionary);
}

void Merge::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    encoder.container().encode("mm", mode);
}

} // namespace tavelo
