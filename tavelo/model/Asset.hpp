#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/model/LayerModel.hpp"

#include <map>
#include <memory>
#include <string>

namespace tavelo {

// A reusable resource of a document that layers name by its identifier ("refId").
class Asset {
public:
    // "id": text, or an integer taken as its decimal text.
    explicit Asset(const Decoder& decoder);
    // File Asset.
    explicit Asset(JSONObject dictionary);
    virtual ~Asset() = default;

    virtual void encode(Encoder& encoder) const;

    std::string id;

protected:
    Asset() = default;
    void decodeBase(const Decoder& decoder);
    void decodeBase(JSONObject dictionary);
};

// One picture. Embedded pictures hold a whole "data:" URL in `name`.
class ImageAsset : public Asset {
public:
    // "p", "u", "w", "h", all required.
    explicit ImageAsset(const Decoder& decoder);
    // File ImageAsset.
    explicit ImageAsset(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    std::string name;
    std::string directory;
    double width = 0;
    double height = 0;
};

// The layers that a precomposition layer plays.
class PrecompAsset : public Asset {
public:
    explicit PrecompAsset(const Decoder& decoder);
    // File PrecompAsset.
    explicit PrecompAsset(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    LayerModelList layers;
};

// The document's assets by identifier, and by kind. When identifiers repeat, the later asset
// replaces the earlier one in `assets` and in its own kind's map.
class AssetLibrary {
public:
    // The "assets" list: an element that is not an object ends it; an element that decodes as
    // neither kind is skipped.
    explicit AssetLibrary(const Decoder& decoder);
    // `init(value:)`, file AssetLibrary: a list of objects. A failing precomposition fails the
    // library; a failing image is skipped.
    explicit AssetLibrary(JSONValue value);

    // One list of every asset, in identifier order.
    void encode(Encoder& encoder) const;

    std::map<std::string, std::shared_ptr<const Asset>> assets;
    std::map<std::string, std::shared_ptr<const ImageAsset>> imageAssets;
    std::map<std::string, std::shared_ptr<const PrecompAsset>> precompAssets;

private:
    void add(std::shared_ptr<const ImageAsset> asset);
    void add(std::shared_ptr<const PrecompAsset> asset);
};

} // namespace tavelo
