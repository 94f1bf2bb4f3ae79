/*
 * Builds a whole animation from JSON bytes, writes it back and answers time and marker queries.
 * The static from parses the bytes and, by strategy, calls the keyed or the dictionary
 * constructor; both fill the same fields and finish with buildMarkerMap. The marker queries look
 * names up in that map, while markerNames and encode walk the list, which keeps order and
 * duplicates.
 */
#include "tavelo/model/TaveloAnimation.hpp"

#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/decoding/TypedValue.hpp"
#include "tavelo/core/ConstantKeyframeCache.hpp"

#include <algorithm>

namespace tavelo {

namespace {
// Gives no value when the member is absent. The list is decoded with mutable elements and then
// copied, because a vector of pointers to T does not convert to a vector of pointers to const T.
template <typename T>
std::optional<std::vector<std::shared_ptr<const T>>> decodeListIfPresent(const KeyedDecodingContainer& container,
                                                                         const std::optional<JSONMember>& member) {
    auto decoded = container.decodeIfPresent<std::vector<std::shared_ptr<T>>>(member);
    if (!decoded) return std::nullopt;
    return std::vector<std::shared_ptr<const T>>(decoded->begin(), decoded->end());
}

// Lenient only about the list itself: a value that does not convert to an array of objects gives
// no value, but an error thrown by an element's constructor still passes to the caller.
template <typename T>
std::optional<std::vector<std::shared_ptr<const T>>> listIfObjects(JSONValue value) {
    const auto list = convertUntyped<JSONObjectArray>(value);
    if (!list) return std::nullopt;
    std::vector<std::shared_ptr<const T>> result;
    result.reserve(list->size());
    for (const JSONObject element : *list) result.push_back(std::make_shared<const T>(element));
    return result;
}
} // namespace

TaveloAnimation::TaveloAnimation(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    // Names bind by position, so the two lists must stay in step.
    const auto [v, ddd, ip, op, fr, w, h, layerList, chars, fontList, assets, markerList] =
        container.members({"v", "ddd", "ip", "op", "fr", "w", "h", "layers", "chars", "fonts", "assets", "markers"});
    // The version, frame range, frame rate, size and layers are required; the other keys have a
    // default or may be absent.
    version = container.decode<std::string>("v", v);
    type = container.decodeIfPresent<CoordinateSpace>(ddd).value_or(CoordinateSpace::type2d);
    startFrame = container.decode<CGFloat>("ip", ip);
    endFrame = container.decode<CGFloat>("op", op);
    framerate = container.decode<double>("fr", fr);
    width = container.decode<double>("w", w);
    height = container.decode<double>("h", h);
    layers = decodeFamily<LayerType>(container, "layers", layerList);
    glyphs = decodeListIfPresent<Glyph>(container, chars);
    fonts = container.decodeIfPresent<std::shared_ptr<FontList>>(fontList).value_or(nullptr);
    assetLibrary = container.decodeIfPresent<std::shared_ptr<AssetLibrary>>(assets).value_or(nullptr);
    markers = decodeListIfPresent<Marker>(container, markerList);
    // Must follow the read of the markers, since the map is built from them.
    buildMarkerMap();
}

TaveloAnimation::TaveloAnimation(JSONObject dictionary) {
    constexpr std::string_view file = "TaveloAnimation";
    const auto [v, ddd, ip, op, fr, w, h, layerList, chars, fontList, assets, markerList] =
        dictionary.findAll({"v", "ddd", "ip", "op", "fr", "w", "h", "layers", "chars", "fonts", "assets", "markers"});
    version = typedValue<std::string>(v, {file, 54});
    type = lenientCoordinateSpace(ddd);
    startFrame = typedValue<double>(ip, {file, 63});
    endFrame = typedValue<double>(op, {file, 64});
    framerate = typedValue<double>(fr, {file, 65});
    width = typedValue<double>(w, {file, 66});
    height = typedValue<double>(h, {file, 67});
    layers = LayerModel::listFromDictionaries(typedValue<JSONObjectArray>(layerList, {file, 68}));
    glyphs = listIfObjects<Glyph>(chars);
    // A "fonts" value that is not an object leaves the pointer null.
    if (const auto object = convertUntyped<JSONObject>(fontList)) fonts = std::make_shared<const FontList>(*object);
    // The conversion serves only as a test; the library is built from the raw value.
    if (convertUntyped<JSONObjectArray>(assets)) assetLibrary = std::make_shared<const AssetLibrary>(assets);
    markers = listIfObjects<Marker>(markerList);
    buildMarkerMap();
}

void TaveloAnimation::buildMarkerMap() {
    if (!markers) return;
    // Created even for an empty list, so the map is present exactly when the list is.
    markerMap.emplace();
    // Assignment through the index overwrites an earlier entry, so the last marker of a name wins.
    for (const auto& marker : *markers) (*markerMap)[marker->name] = marker;
}

// Reads the list, not the map: two markers with one name give that name twice.
std::vector<std::string> TaveloAnimation::markerNames() const {
    std::vector<std::string> names;
    if (!markers) return names;
    names.reserve(markers->size());
    for (const auto& marker : *markers) names.push_back(marker->name);
    return names;
}

// With frames 10 to 110, progress 0.25 gives 10 + 0.25 * 100 = 35, and 1.5 gives 160.
CGFloat TaveloAnimation::frameTimeForProgress(CGFloat progress) const noexcept {
    return startFrame + progress * (endFrame - startFrame);
}

// The inverse of frameTimeForProgress: with frames 10 to 110, frame 35 gives 25 / 100 = 0.25, and
// frame 160 gives 1.5, or 1 when clamped. A reversed range works too: from 100 to 0, frame 25
// gives -75 / -100 = 0.75.
CGFloat TaveloAnimation::progressTimeForFrame(CGFloat frame, bool clamped) const noexcept {
    const CGFloat range = endFrame - startFrame;
    // A NaN range counts as not zero.
    const CGFloat progress = range == 0 ? 0 : (frame - startFrame) / range;
    if (!clamped) return progress;
    // A NaN passes both steps unchanged.
    const CGFloat limited = std::min<CGFloat>(progress, 1);
    return limited <= 0 ? 0 : limited;
}

// The pointer is owned by the map, so it is valid only while this animation lives. Null means no
// markers at all or none of this name.
const Marker* TaveloAnimation::marker(std::string_view named) const {
    if (!markerMap) return nullptr;
    // The map compares std::string keys only, hence the temporary string.
    const auto found = markerMap->find(std::string(named));
    return found == markerMap->end() ? nullptr : found->second.get();
}

// A marker outside the range is pulled to its edge: at frame 160 of 10 to 110 it gives 1, while
// frameTimeForMarker still gives 160.
std::optional<CGFloat> TaveloAnimation::progressTimeForMarker(std::string_view named) const {
    if (const Marker* found = marker(named)) return progressTimeForFrame(found->frameTime, true);
    return std::nullopt;
}

std::optional<CGFloat> TaveloAnimation::frameTimeForMarker(std::string_view named) const {
    if (const Marker* found = marker(named)) return found->frameTime;
    return std::nullopt;
}

std::optional<CGFloat> TaveloAnimation::durationFrameTimeForMarker(std::string_view named) const {
    if (const Marker* found = marker(named)) return found->durationFrameTime;
    return std::nullopt;
}

// Optional parts are skipped when absent, so reading the output back leaves them absent; "layers"
// is required by both constructors and is therefore written even when empty.
void TaveloAnimation::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("v", version);
    container.encode("ddd", type);
    container.encode("ip", startFrame);
    container.encode("op", endFrame);
    container.encode("fr", framerate);
    container.encode("w", width);
    container.encode("h", height);
    UnkeyedEncodingContainer layerList = container.nestedUnkeyedContainer("layers");
    for (const auto& layer : layers) layerList.encode(*layer);
    if (glyphs) {
        UnkeyedEncodingContainer list = container.nestedUnkeyedContainer("chars");
        for (const auto& glyph : *glyphs) list.encode(*glyph);
    }
    if (fonts) container.encode("fonts", *fonts);
    if (assetLibrary) container.encode("assets", *assetLibrary);
    if (markers) {
        UnkeyedEncodingContainer list = container.nestedUnkeyedContainer("markers");
        // The loop variable hides the member function marker() inside this loop.
        for (const auto& marker : *markers) list.encode(*marker);
    }
}

std::shared_ptr<const TaveloAnimation> TaveloAnimation::from(std::span<const std::uint8_t> data,
                                                             DecodingStrategy strategy) {
    // The model keeps nothing of the document, so the decoders read the parser's buffers.
    std::shared_ptr<const TaveloAnimation> animation;
    // Not used by name below, but it lives until the function returns and so spans the whole
    // decode; it has to be declared before the read.
    const ConstantKeyframeCache constants;
    // Views the caller's bytes as text without copying them, so they must stay valid during the
    // call.
    JSONDocument::readInPlace(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                              [&](JSONValue root) {
                                  // The keyed strategy finishes inside the switch; the dictionary
                                  // strategy breaks out to the code below it.
                                  switch (strategy) {
                                  case DecodingStrategy::legacyCodable:
                                      animation = std::make_shared<const TaveloAnimation>(Decoder(root));
                                      return;
                                  case DecodingStrategy::dictionaryBased: break;
                                  }
                                  const auto dictionary = root.objectValue();
                                  // A top level such as an array ends here; the dereference on the
                                  // next line relies on fail() not returning.
                                  if (!dictionary) InitializableSite{"TaveloAnimationHelpers", 157}.fail();
                                  animation = std::make_shared<const TaveloAnimation>(*dictionary);
                              });
    return animation;
}

} // namespace tavelo
