#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/decoding/ClassFamily.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavelo {

// The kind code under "ty" of a shape item; case matters.
enum class ShapeType {
    ellipse,
    fill,
    gradientFill,
    group,
    gradientStroke,
    merge,
    rectangle,
    repeater,
    round,
    shape,
    star,
    stroke,
    trim,
    transform,
    unknown,
};

template <>
struct RawCases<ShapeType> {
    using Raw = std::string_view;
    static constexpr std::string_view name = "ShapeType";
    static constexpr std::array<std::pair<ShapeType, Raw>, 15> cases{{
        {ShapeType::ellipse, "el"},
        {ShapeType::fill, "fl"},
        {ShapeType::gradientFill, "gf"},
        {ShapeType::group, "gr"},
        {ShapeType::gradientStroke, "gs"},
        {ShapeType::merge, "mm"},
        {ShapeType::rectangle, "rc"},
        {ShapeType::repeater, "rp"},
        {ShapeType::round, "rd"},
        {ShapeType::shape, "sh"},
        {ShapeType::star, "sr"},
        {ShapeType::stroke, "st"},
        {ShapeType::trim, "tm"},
        {ShapeType::transform, "tr"},
        {ShapeType::unknown, "unknown"},
    }};
    // The keyed decoder reads an unrecognised code as an item of unknown kind.
    static constexpr ShapeType fallback = ShapeType::unknown;
};

class ShapeItem;
using ShapeItemList = std::vector<std::shared_ptr<const ShapeItem>>;

// One element of a shape list: a path, a paint, a group or a modifier. Decoded once and shared;
// the subclasses decode their own keys before the base keys and encode them after.
class ShapeItem {
public:
    // Keyed decoder: "nm", "ty", "hd".
    explicit ShapeItem(const Decoder& decoder);
    // Dictionary decoder (file ShapeItem).
    explicit ShapeItem(JSONObject dictionary);
    virtual ~ShapeItem() = default;

    virtual void encode(Encoder& encoder) const;

    // The item of the class that "ty" selects; none for a code that names no kind (the item is
    // left out of its list). Throws what the chosen class throws.
    static std::shared_ptr<const ShapeItem> fromDictionary(JSONObject dictionary);
    // In document order, without the items that give none; the first error fails the list.
    static ShapeItemList listFromDictionaries(const JSONObjectArray& dictionaries);

    std::string name;
    ShapeType type = ShapeType::unknown;
    bool hidden = false;

protected:
    ShapeItem() = default;
    ShapeItem(const ShapeItem&) = default;
    void decodeBase(const Decoder& decoder);
    void decodeBase(JSONObject dictionary);
    // The same from the values under "nm", "ty" and "hd", for items that find them in their
    // own walk.
    void decodeBase(JSONValue nm, JSONValue ty, JSONValue hd);
};

template <>
struct ClassFamily<ShapeType> {
    using Base = const ShapeItem;
    static constexpr Discriminator familyKey = Discriminator::type;
    static constexpr ShapeType fallbackMember = ShapeType::unknown;
    static MemberClass<Base> memberClass(ShapeType member);
};

} // namespace tavelo
