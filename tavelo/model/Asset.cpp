/*
 * Reads and writes a document's assets, with two ways in: a Decoder, whose failures are
 * DecodingError, and a plain JSON object, whose failures are InitializableError. Each kind reads
 * its own fields first and its identifier last through decodeBase. The library tells the kinds
 * apart by the presence of "layers" and files each asset both in the common map and in its kind's
 * map. The two library constructors treat failures differently, so a change to one does not carry
 * over to the other.
 */
#include "tavelo/model/Asset.hpp"

#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

Asset::Asset(const Decoder& decoder) { decodeBase(decoder); }

Asset::Asset(JSONObject dictionary) { decodeBase(dictionary); }

void Asset::decodeBase(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    if (auto text = container.tryDecode<std::string>("id")) id = std::move(*text);
    else id = std::to_string(container.decode<std::int64_t>("id"));
}

void Asset::decodeBase(JSONObject dictionary) {
    const JSONValue value = dictionary.find("id");
    if (const auto text = value.stringValue()) {
        id = *text;
        return;
    }
    // Only a number is offered to the conversion, and one that does not fit ends in the same
    // failure as a value of another type.
    const auto number = value.isNumber() ? convertUntyped<std::int64_t>(value) : std::nullopt;
    if (!number) InitializableSite{"Asset", 30}.fail();
    id = std::to_string(*number);
}

// The identifier is written as text even if it was read as an integer, so 42 comes back out as
// "42".
void Asset::encode(Encoder& encoder) const { encoder.container().encode("id", id); }

ImageAsset::ImageAsset(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    name = container.decode<std::string>("p");
    directory = container.decode<std::string>("u");
    width = container.decode<double>("w");
    height = container.decode<double>("h");
    decodeBase(decoder);
}

ImageAsset::ImageAsset(JSONObject dictionary) {
    constexpr std::string_view file = "ImageAsset";
    name = typedValue<std::string>(dictionary, "p", {file, 33});
    directory = typedValue<std::string>(dictionary, "u", {file, 34});
    width = typedValue<double>(dictionary, "w", {file, 35});
    height = typedValue<double>(dictionary, "h", {file, 36});
    decodeBase(dictionary);
}

void ImageAsset::encode(Encoder& encoder) const {
    Asset::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("p", name);
    container.encode("u", directory);
    container.encode("w", width);
    container.encode("h", height);
}

PrecompAsset::PrecompAsset(const Decoder& decoder) {
    layers = decodeFamily<LayerType>(decoder.container(), "layers");
    decodeBase(decoder);
}

PrecompAsset::PrecompAsset(JSONObject dictionary) {
    layers = LayerModel::listFromDictionaries(typedValue<JSONObjectArray>(dictionary, "layers", {"PrecompAsset", 21}));
    decodeBase(dictionary);
}

void PrecompAsset::encode(Encoder& encoder) const {
    Asset::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    UnkeyedEncodingContainer list = container.nestedUnkeyedContainer("layers");
    for (const auto& layer : layers) list.encode(*layer);
}

void AssetLibrary::add(std::shared_ptr<const ImageAsset> asset) {
    assets[asset->id] = asset;
    // std::move is only a cast here; the pointer is emptied inside the assignment, after
    // `asset->id` has been read for the key.
    imageAssets[asset->id] = std::move(asset);
}

// If an image "a" is followed by a precomposition "a", `assets` holds the precomposition while
// `imageAssets` still holds the image.
void AssetLibrary::add(std::shared_ptr<const PrecompAsset> asset) {
    assets[asset->id] = asset;
    precompAssets[asset->id] = std::move(asset);
}

AssetLibrary::AssetLibrary(const Decoder& decoder) {
    UnkeyedDecodingContainer list = decoder.unkeyedContainer();
    while (!list.isAtEnd()) {
        // One decoder is taken per element and serves both attempts below.
        const Decoder element = list.superDecoder();
        if (!element.value().isObject()) break;
        // A failing element is skipped: the document keeps the assets that do decode.
        if (element.value().members().contains("layers")) {
            // Only success reaches `continue`. A failing precomposition falls through and is tried
            // as an image, so an element with unusable layers but valid image fields is kept as an
            // image.
            try {
                add(std::make_shared<const PrecompAsset>(element));
                continue;
            } catch (const DecodingError&) {
            }
        }
        try {
            add(std::make_shared<const ImageAsset>(element));
        } catch (const DecodingError&) {
        }
    }
}

AssetLibrary::AssetLibrary(JSONValue value) {
    const auto list = convertUntyped<JSONObjectArray>(value);
    if (!list) InitializableSite{"AssetLibrary", 43}.fail();
    for (const JSONObject dictionary : *list) {
        if (dictionary.contains("layers")) {
            // Not inside a try, so a failure here leaves the constructor, and an object with
            // "layers" is not tried as an image.
            add(std::make_shared<const PrecompAsset>(dictionary));
            continue;
        }
        try {
            add(std::make_shared<const ImageAsset>(dictionary));
        } catch (const InitializableError&) {
        }
    }
}

void AssetLibrary::encode(Encoder& encoder) const {
    UnkeyedEncodingContainer list = encoder.unkeyedContainer();
    // `encode` is virtual, so each element is written with the fields of its own kind.
    for (const auto& [id, asset] : assets) list.encode(*asset);
}

} // namespace tavelo
