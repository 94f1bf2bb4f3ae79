/*
 * Decodes and writes the fields common to layers, chooses the layer class from "ty", and holds a
 * few helpers for layers. A keyed decoder gets the class from memberClass, a dictionary from
 * fromDictionary; the two overloads of decodeBase then fill the common fields. The dictionary
 * route forgives more: it replaces a broken transform and leaves out layers whose type number has
 * no case. Layers without an index take one from randomLayerIndex, which a
 * ScopedLayerIndexGenerator can take over on its own thread.
 */
#include "tavelo/model/LayerModel.hpp"

#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/model/ImageLayerModel.hpp"
#include "tavelo/model/PreCompLayerModel.hpp"
#include "tavelo/model/ShapeLayerModel.hpp"
#include "tavelo/model/SolidLayerModel.hpp"
#include "tavelo/model/TextLayerModel.hpp"

#include <random>
#include <typeinfo>

namespace tavelo {

// No name means that no filter is needed, as for normal. The return after the switch covers a
// value that matches none of the cases.
std::optional<std::string_view> compositingFilterName(BlendMode mode) noexcept {
    switch (mode) {
    case BlendMode::normal: return std::nullopt;
    case BlendMode::multiply: return "multiplyBlendMode";
    case BlendMode::screen: return "screenBlendMode";
    case BlendMode::overlay: return "overlayBlendMode";
    case BlendMode::darken: return "darkenBlendMode";
    case BlendMode::lighten: return "lightenBlendMode";
    case BlendMode::colorDodge: return "colorDodgeBlendMode";
    case BlendMode::colorBurn: return "colorBurnBlendMode";
    case BlendMode::hardLight: return "hardLightBlendMode";
    case BlendMode::softLight: return "softLightBlendMode";
    case BlendMode::difference: return "differenceBlendMode";
    case BlendMode::exclusion: return "exclusionBlendMode";
    case BlendMode::hue: return "hueBlendMode";
    case BlendMode::saturation: return "saturationBlendMode";
    case BlendMode::color: return "colorBlendMode";
    case BlendMode::luminosity: return "luminosityBlendMode";
    }
    return std::nullopt;
}

namespace {
// The innermost live generator of this thread, or null. Being thread-local, it does not affect
// layers decoded on other threads.
thread_local ScopedLayerIndexGenerator* currentGenerator = nullptr;
} // namespace

// Saves the generator that was current and takes its place, so that scopes nest. The destructor
// puts the saved one back, so scopes must end on the same thread and in reverse order.
ScopedLayerIndexGenerator::ScopedLayerIndexGenerator(std::function<std::int64_t()> generator)
    : generator_(std::move(generator)), previous_(currentGenerator) {
    currentGenerator = this;
}

ScopedLayerIndexGenerator::~ScopedLayerIndexGenerator() { currentGenerator = previous_; }

std::int64_t randomLayerIndex() {
    if (currentGenerator) return currentGenerator->generator_();
    std::random_device source;
    const std::uint64_t high = source();
    const std::uint64_t low = source();
    // Joins two 32-bit draws into one 64-bit index: a high of 1 and a low of 2 give 4294967298.
    // When the top bit of the high half is set, the index is negative.
    return static_cast<std::int64_t>((high << 32) | (low & 0xFFFFFFFFu));
}

LayerModel::LayerModel(const Decoder& decoder) { decodeBase(decoder); }

LayerModel::LayerModel(JSONObject dictionary) { decodeBase(dictionary); }

void LayerModel::decodeBase(const Decoder& decoder) {
    // The names bound below follow the order of the key list, so a new key must go in at the same
    // place in both. The dictionary version lists "parent" before "ks", so the two lists cannot be
    // swapped.
    const KeyedDecodingContainer container = decoder.container();
    // Sixteen keys, most often half of them missing: one walk finds them all.
    const auto [nm, ind, ty, ddd, ip, op, st, ks, parentIndex, bm, masksProperties, sr, tt, hd, sy, ef] =
        container.members({"nm", "ind", "ty", "ddd", "ip", "op", "st", "ks", "parent", "bm", "masksProperties", "sr",
                           "tt", "hd", "sy", "ef"});
    name = container.decodeIfPresent<std::string>(nm).value_or("Layer");
    const auto decodedIndex = container.decodeIfPresent<std::int64_t>(ind);
    // The conditional calls randomLayerIndex only when the index is missing. With value_or the
    // call would run for every layer and advance a scoped generator needlessly.
    index = decodedIndex ? *decodedIndex : randomLayerIndex();
    type = container.decode<LayerType>("ty", ty);
    coordinateSpace = container.decodeIfPresent<CoordinateSpace>(ddd).value_or(CoordinateSpace::type2d);
    inFrame = container.decode<double>("ip", ip);
    outFrame = container.decode<double>("op", op);
    startTime = container.decode<double>("st", st);
    // An absent transform becomes the default one, because encode dereferences the pointer without
    // a test.
    if (auto decoded = container.decodeIfPresent<std::shared_ptr<Transform>>(ks)) transform = std::move(*decoded);
    else transform = Transform::defaultTransform();
    parent = container.decodeIfPresent<std::int64_t>(parentIndex);
    blendMode = container.decodeIfPresent<BlendMode>(bm).value_or(BlendMode::normal);
    // An absent list leaves `masks` empty as an optional, while a present list without entries
    // gives an empty vector; encode keeps the two apart. The masks themselves are not copied, only
    // the pointers to them.
    if (auto decoded = container.decodeIfPresent<std::vector<std::shared_ptr<Mask>>>(masksProperties)) {
        masks.emplace(decoded->begin(), decoded->end());
    }
    timeStretch = container.decodeIfPresent<double>(sr).value_or(1);
    matte = container.decodeIfPresent<MatteType>(tt);
    hidden = container.decodeIfPresent<bool>(hd).value_or(false);
    // Styles and effects make no difference between an absent and an empty list: both end as an
    // empty list.
    styles = decodeFamilyIfPresent<LayerStyleType>(container, "sy", sy).value_or(LayerStyleList{});
    effects = decodeFamilyIfPresent<LayerEffectType>(container, "ef", ef).value_or(LayerEffectList{});
}

void LayerModel::decodeBase(JSONObject dictionary) {
    constexpr std::string_view file = "LayerModel";
    // Sixteen keys, most often half of them missing: one walk finds them all.
    const auto [nm, ind, ty, ddd, ip, op, st, parentIndex, ks, bm, masksProperties, sr, tt, hd, sy, ef] =
        dictionary.findAll({"nm", "ind", "ty", "ddd", "ip", "op", "st", "parent", "ks", "bm", "masksProperties", "sr",
                            "tt", "hd", "sy", "ef"});
    name = convertUntyped<std::string>(nm).value_or("Layer");
    const auto decodedIndex = typedValue<std::optional<std::int64_t>>(ind, {file, 109});
    index = decodedIndex ? *decodedIndex : randomLayerIndex();
    // fromDictionary has already turned away a number without a case, so this fallback matters
    // when a constructor is called directly.
    type = fromRaw<LayerType>(typedValue<std::int64_t>(ty, {file, 110})).value_or(LayerType::null);
    coordinateSpace = lenientCoordinateSpace(ddd);
    // The two frames and the start time are required, and a failed read of any of them fails the
    // layer.
    inFrame = typedValue<double>(ip, {file, 119});
    outFrame = typedValue<double>(op, {file, 120});
    startTime = typedValue<double>(st, {file, 121});
    parent = convertUntyped<std::int64_t>(parentIndex);
    if (const auto object = typedValue<std::optional<JSONObject>>(ks, {file, 124})) {
        // A transform that does not decode is replaced, not reported.
        try {
            transform = std::make_shared<const Transform>(*object);
        } catch (const InitializableError&) {
            transform = Transform::defaultTransform();
        }
    } else {
        transform = Transform::defaultTransform();
    }
    blendMode = lenientCase<BlendMode>(bm).value_or(BlendMode::normal);
    if (const auto list = convertUntyped<JSONObjectArray>(masksProperties)) {
        // Makes the list present even when the document's array has no entries.
        masks.emplace();
        masks->reserve(list->size());
        // Nothing here catches an error from a mask, so one that throws fails the whole layer,
        // unlike a broken transform.
        for (const JSONObject mask : *list) masks->push_back(std::make_shared<const Mask>(mask));
    }
    timeStretch = convertUntyped<double>(sr).value_or(1);
    matte = lenientCase<MatteType>(tt);
    hidden = convertUntyped<bool>(hd).value_or(false);
    // When "sy" or "ef" is missing or not a usable list, the field keeps its initial value. An
    // error inside an entry still passes on to the caller.
    if (const auto list = convertUntyped<JSONObjectArray>(sy)) styles = LayerStyle::listFromDictionaries(*list);
    if (const auto list = convertUntyped<JSONObjectArray>(ef)) effects = LayerEffect::listFromDictionaries(*list);
}

void LayerModel::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("nm", name);
    container.encode("ind", index);
    container.encode("ty", type);
    container.encode("ddd", coordinateSpace);
    container.encode("ip", inFrame);
    container.encode("op", outFrame);
    container.encode("st", startTime);
    container.encode("ks", *transform);
    container.encodeIfPresent("parent", parent);
    container.encode("bm", blendMode);
    // Written only when the layer has a mask list, even an empty one, whereas the style and effect
    // lists further down are written in every case.
    if (masks) {
        UnkeyedEncodingContainer list = container.nestedUnkeyedContainer("masksProperties");
        for (const auto& mask : *masks) list.encode(*mask);
    }
    container.encode("sr", timeStretch);
    container.encodeIfPresent("tt", matte);
    container.encode("hd", hidden);
    UnkeyedEncodingContainer styleList = container.nestedUnkeyedContainer("sy");
    for (const auto& style : styles) styleList.encode(*style);
    UnkeyedEncodingContainer effectList = container.nestedUnkeyedContainer("ef");
    for (const auto& effect : effects) effectList.encode(*effect);
}

namespace {
template <typename Layer>
std::shared_ptr<const LayerModel> make(const Decoder& decoder) {
    return std::make_shared<const Layer>(decoder);
}
} // namespace

// Returns the function that builds the layer, not a layer. The null and unknown types share the
// plain LayerModel with any value outside the cases.
MemberClass<const LayerModel> ClassFamily<LayerType>::memberClass(LayerType member) {
    switch (member) {
    case LayerType::precomp: return make<PreCompLayerModel>;
    case LayerType::solid: return make<SolidLayerModel>;
    case LayerType::image: return make<ImageLayerModel>;
    case LayerType::shape: return make<ShapeLayerModel>;
    case LayerType::text: return make<TextLayerModel>;
    case LayerType::null:
    case LayerType::unknown: break;
    }
    return make<LayerModel>;
}

// Reads "ty" leniently to choose the class; the chosen constructor then decodes the same
// dictionary from the start. Returns null for an integer that has no case, so callers must test
// the result.
std::shared_ptr<const LayerModel> LayerModel::fromDictionary(JSONObject dictionary) {
    // Without an integer "ty" the plain layer's own decoding reports the error.
    if (const auto rawType = lenientValue<std::int64_t>(dictionary, "ty")) {
        const auto type = fromRaw<LayerType>(*rawType);
        if (!type) return nullptr;
        switch (*type) {
        case LayerType::precomp: return std::make_shared<const PreCompLayerModel>(dictionary);
        case LayerType::solid: return std::make_shared<const SolidLayerModel>(dictionary);
        case LayerType::image: return std::make_shared<const ImageLayerModel>(dictionary);
        case LayerType::shape: return std::make_shared<const ShapeLayerModel>(dictionary);
        case LayerType::text: return std::make_shared<const TextLayerModel>(dictionary);
        case LayerType::null:
        case LayerType::unknown: break;
        }
    }
    return std::make_shared<const LayerModel>(dictionary);
}

LayerModelList LayerModel::listFromDictionaries(const JSONObjectArray& dictionaries) {
    LayerModelList layers;
    layers.reserve(dictionaries.size());
    for (const JSONObject dictionary : dictionaries) {
        // Layers of an unlisted type are left out, so the result can be shorter than the input and
        // positions may shift. An exception from a layer is not caught and fails the whole list.
        if (auto layer = fromDictionary(dictionary)) layers.push_back(std::move(layer));
    }
    return layers;
}

// Looks through the effects first and the styles second, and returns the first drop shadow found,
// or null. An effect therefore wins over a style. The pointer does not own its target and must not
// outlive the model's entry.
const DropShadowModel* dropShadow(const LayerModel& model) {
    for (const auto& entry : model.effects) {
        if (!entry) continue;
        const LayerEffect& effect = *entry;
        // typeid on a reference to a polymorphic object gives its actual class, so this matches
        // DropShadowEffect itself and would pass over a class derived from it. The null test above
        // is needed before the entry can be dereferenced.
        if (typeid(effect) == typeid(DropShadowEffect)) return static_cast<const DropShadowEffect*>(&effect);
    }
    for (const auto& entry : model.styles) {
        if (!entry) continue;
        const LayerStyle& style = *entry;
        if (typeid(style) == typeid(DropShadowStyle)) return static_cast<const DropShadowStyle*>(&style);
    }
    return nullptr;
}

} // namespace tavelo
