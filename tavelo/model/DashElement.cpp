/*
 * Reads dash entries through either decoder and prepares them for animation. The list functions
 * treat the JSON list as a unit and give none when an entry throws InitializableError.
 * dashConfiguration then sorts the entries by type, and isUsableDashPattern depends on the same
 * 0.01 that withoutZeroLengths puts in place of zero.
 */
#include "tavelo/model/DashElement.hpp"

#include "tavelo/decoding/TypedValue.hpp"

#include <algorithm>

namespace tavelo {

DashElement::DashElement(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    type = container.decode<DashElementType>("n");
    value = decodeKeyframes<TaveloVector1D>(container, "v");
}

DashElement::DashElement(JSONObject dictionary) {
    const auto code = typedValue<std::string_view>(dictionary, "n", {"DashPattern", 23});
    const auto found = fromRaw<DashElementType>(code);
    // A code without a case, such as "x", fails here, before found is dereferenced.
    if (!found) InitializableSite{"DashPattern", 25}.fail();
    type = *found;
    value = requiredKeyframes<TaveloVector1D>(dictionary, "v", {"DashPattern", 28});
}

void DashElement::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("n", type);
    container.encode("v", *value);
}

std::optional<std::vector<DashElement>> dashPatternFromDictionary(JSONObject stroke) {
    return dashPatternFromValue(stroke.find("d"));
}

std::optional<std::vector<DashElement>> dashPatternFromValue(JSONValue value) {
    const auto dictionaries = convertUntyped<JSONObjectArray>(value);
    if (!dictionaries) return std::nullopt;
    std::vector<DashElement> elements;
    elements.reserve(dictionaries->size());
    try {
        for (JSONObject dictionary : *dictionaries) elements.emplace_back(dictionary);
    } catch (const InitializableError&) {
        // Elements already built are dropped too; exceptions of other types pass through to the
        // caller.
        return std::nullopt;
    }
    return elements;
}

namespace {
constexpr double kZeroDashLength = 0.01;

std::vector<Keyframe<TaveloVector1D>> withoutZeroLengths(const KeyframeGroup<TaveloVector1D>& group) {
    std::vector<Keyframe<TaveloVector1D>> keyframes;
    keyframes.reserve(group.keyframes().size());
    for (const auto& keyframe : group.keyframes()) {
        // The test is exact: lengths 0, 0.001 and 5 come out as 0.01, 0.001 and 5.
        if (keyframe.value.value == 0) keyframes.push_back(keyframe.withValue(TaveloVector1D(kZeroDashLength)));
        else keyframes.push_back(keyframe);
    }
    return keyframes;
}
} // namespace

DashConfiguration dashConfiguration(std::span<const DashElement> elements) {
    DashConfiguration configuration;
    for (const DashElement& element : elements) {
        if (element.type == DashElementType::offset) {
            const auto phase = element.value->keyframes();
            // assign replaces the list, so with several offset elements the last one gives the
            // phase. Zeros are kept here, since a phase of 0 is not a length.
            configuration.dashPhase.assign(phase.begin(), phase.end());
        } else {
            configuration.dashes.push_back(withoutZeroLengths(*element.value));
        }
    }
    return configuration;
}

// {0.01, 0.01} gives false and {0.01, 5} true. A raw {0, 0} would give true, so lengths must have
// gone through dashConfiguration first.
bool isUsableDashPattern(std::span<const CGFloat> lengths) noexcept {
    // NaN compares unequal, so it counts as a usable length.
    return !lengths.empty() &&
           std::any_of(lengths.begin(), lengths.end(), [](CGFloat length) { return length != kZeroDashLength; });
}

} // namespace tavelo
