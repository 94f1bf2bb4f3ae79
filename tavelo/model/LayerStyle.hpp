/*
 * Declares the styles a layer can carry: a plain base that holds a name and a type, and a drop
 * shadow that adds five keyframe groups. The raw-value table turns "ty" into a case, and the class
 * family turns that case into the class to construct. Styles are shared as pointers to const, so a
 * list can hold both classes and its entries are not changed through it.
 */
#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/decoding/ClassFamily.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavelo {

enum class LayerStyleType { dropShadow, unknown };

template <>
struct RawCases<LayerStyleType> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "LayerStyleType";
    // Raw 1 is the only number that selects a drop shadow; unknown has a number of its own, 9999,
    // so that it can be encoded too.
    static constexpr std::array<std::pair<LayerStyleType, Raw>, 2> cases{{
        {LayerStyleType::dropShadow, 1},
        {LayerStyleType::unknown, 9999},
    }};
    // Lets a style of an unlisted kind be read as unknown instead of failing on its number.
    static constexpr LayerStyleType fallback = LayerStyleType::unknown;
};

class LayerStyle;
using LayerStyleList = std::vector<std::shared_ptr<const LayerStyle>>;

// One entry of a layer's "sy".
class LayerStyle {
public:
    explicit LayerStyle(const Decoder& decoder);
    // File LayerStyle.
    explicit LayerStyle(JSONObject dictionary);
    virtual ~LayerStyle() = default;

    virtual void encode(Encoder& encoder) const;

    // Drop shadows for "ty" 1, plain styles otherwise; the first error fails the list.
    static LayerStyleList listFromDictionaries(const JSONObjectArray& dictionaries);

    std::string name;
    LayerStyleType type = LayerStyleType::unknown;

protected:
    // Leaves the base fields at their defaults so that a subclass can read its own keys first; its
    // constructor must then call one of the decodeBase overloads.
    LayerStyle() = default;
    void decodeBase(const Decoder& decoder);
    void decodeBase(JSONObject dictionary);
};

class DropShadowStyle : public LayerStyle {
public:
    explicit DropShadowStyle(const Decoder& decoder);
    // File DropShadowStyle: all five parameters are required.
    explicit DropShadowStyle(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    // Null until a constructor fills it, as are the four below; encode needs all five.
    KeyframeGroupPtr<TaveloVector1D> opacity;
    KeyframeGroupPtr<TaveloColor> color;
    KeyframeGroupPtr<TaveloVector1D> angle;
    KeyframeGroupPtr<TaveloVector1D> size;
    KeyframeGroupPtr<TaveloVector1D> distance;
};

template <>
struct ClassFamily<LayerStyleType> {
    using Base = const LayerStyle;
    static constexpr Discriminator familyKey = Discriminator::type;
    // Matches the raw-value fallback above: unknown leads to the plain LayerStyle.
    static constexpr LayerStyleType fallbackMember = LayerStyleType::unknown;
    static MemberClass<Base> memberClass(LayerStyleType member);
};

} // namespace tavelo
