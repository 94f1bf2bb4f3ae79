#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/decoding/ClassFamily.hpp"
#include "tavelo/model/CoordinateSpace.hpp"
#include "tavelo/model/LayerEffect.hpp"
#include "tavelo/model/LayerStyle.hpp"
#include "tavelo/model/Mask.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/model/Transform.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {

// The kind of a layer ("ty").
enum class LayerType { precomp, solid, image, null, shape, text, unknown };

template <>
struct RawCases<LayerType> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "LayerType";
    static constexpr std::array<std::pair<LayerType, Raw>, 7> cases{{
        {LayerType::precomp, 0},
        {LayerType::solid, 1},
        {LayerType::image, 2},
        {LayerType::null, 3},
        {LayerType::shape, 4},
        {LayerType::text, 5},
        {LayerType::unknown, 6},
    }};
    // The keyed decoder reads layers of kinds it does not know as null layers.
    static constexpr LayerType fallback = LayerType::null;
};

// The track matte a layer takes from the layer before it ("tt").
enum class MatteType { none, add, invert, unknown };

template <>
struct RawCases<MatteType> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "MatteType";
    static constexpr std::array<std::pair<MatteType, Raw>, 4> cases{{
        {MatteType::none, 0},
        {MatteType::add, 1},
        {MatteType::invert, 2},
        {MatteType::unknown, 3},
    }};
};

enum class BlendMode {
    normal,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    hardLight,
    softLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
};

template <>
struct RawCases<BlendMode> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "BlendMode";
    static constexpr std::array<std::pair<BlendMode, Raw>, 16> cases{{
        {BlendMode::normal, 0},      {BlendMode::multiply, 1},    {BlendMode::screen, 2},
        {BlendMode::overlay, 3},     {BlendMode::darken, 4},      {BlendMode::lighten, 5},
        {BlendMode::colorDodge, 6},  {BlendMode::colorBurn, 7},   {BlendMode::hardLight, 8},
        {BlendMode::softLight, 9},   {BlendMode::difference, 10}, {BlendMode::exclusion, 11},
        {BlendMode::hue, 12},        {BlendMode::saturation, 13}, {BlendMode::color, 14},
        {BlendMode::luminosity, 15},
    }};
};

// The compositing filter that both engines set on a layer of this blend mode; none for `normal`.
std::optional<std::string_view> compositingFilterName(BlendMode mode) noexcept;

// Draws the index of a layer whose document gives no "ind": 8 random bytes of the system's
// source, negative values included, no uniqueness check.
std::int64_t randomLayerIndex();

// Replaces the random layer index on the constructing thread while it lives, so that tests see
// known indices. Scopes nest.
class ScopedLayerIndexGenerator {
public:
    explicit ScopedLayerIndexGenerator(std::function<std::int64_t()> generator);
    ~ScopedLayerIndexGenerator();
    ScopedLayerIndexGenerator(const ScopedLayerIndexGenerator&) = delete;
    ScopedLayerIndexGenerator& operator=(const ScopedLayerIndexGenerator&) = delete;

private:
    std::function<std::int64_t()> generator_;
    ScopedLayerIndexGenerator* previous_;
    friend std::int64_t randomLayerIndex();
};

class LayerModel;
using LayerModelList = std::vector<std::shared_ptr<const LayerModel>>;

// One layer of a composition. The subclasses decode their own keys before the base keys and
// encode them after.
class LayerModel {
public:
    explicit LayerModel(const Decoder& decoder);
    // File LayerModel.
    explicit LayerModel(JSONObject dictionary);
    virtual ~LayerModel() = default;

    virtual void encode(Encoder& encoder) const;

    // The layer of the class that "ty" selects; none for an integer "ty" outside 0 to 6 (the
    // layer is left out of its list). Throws what the chosen class throws.
    static std::shared_ptr<const LayerModel> fromDictionary(JSONObject dictionary);
    // In document order, without the layers that give none; the first error fails the list.
    static LayerModelList listFromDictionaries(const JSONObjectArray& dictionaries);

    std::string name;
    std::int64_t index = 0;
    LayerType type = LayerType::null;
    CoordinateSpace coordinateSpace = CoordinateSpace::type2d;
    double inFrame = 0;
    double outFrame = 0;
    double startTime = 0;
    std::shared_ptr<const Transform> transform;
    std::optional<std::int64_t> parent;
    BlendMode blendMode = BlendMode::normal;
    std::optional<std::vector<std::shared_ptr<const Mask>>> masks;
    double timeStretch = 1;
    std::optional<MatteType> matte;
    bool hidden = false;
    LayerStyleList styles;
    LayerEffectList effects;

protected:
    LayerModel() = default;
    void decodeBase(const Decoder& decoder);
    void decodeBase(JSONObject dictionary);
};

// The layer's one drop shadow, as both engines draw it: its first effect that is a drop shadow,
// otherwise its first style that is one; null when it has neither.
const DropShadowModel* dropShadow(const LayerModel& model);

template <>
struct ClassFamily<LayerType> {
    using Base = const LayerModel;
    static constexpr Discriminator familyKey = Discriminator::type;
    static constexpr LayerType fallbackMember = LayerType::unknown;
    static MemberClass<Base> memberClass(LayerType member);
};

} // namespace tavelo
