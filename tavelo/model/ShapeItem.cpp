/*
 * Picks the concrete class for one shape item from its "ty" code and fills the three fields that
 * the classes share. The keyed route asks memberClass for a factory and runs it on a decoder; the
 * dictionary route calls fromDictionary, which builds the object directly. Both end in a
 * decodeBase overload. They differ on an unrecognised code: the keyed route gives a plain item,
 * the dictionary route gives null and the list drops it. A new kind needs a case in both switches.
 */
#include "tavelo/model/ShapeItem.hpp"

#include "tavelo/model/Ellipse.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/GradientFill.hpp"
#include "tavelo/model/GradientStroke.hpp"
#include "tavelo/model/Group.hpp"
#include "tavelo/model/Merge.hpp"
#include "tavelo/model/Rectangle.hpp"
#include "tavelo/model/Repeater.hpp"
#include "tavelo/model/RoundedCorners.hpp"
#include "tavelo/model/Shape.hpp"
#include "tavelo/model/ShapeTransform.hpp"
#include "tavelo/model/Star.hpp"
#include "tavelo/model/Stroke.hpp"
#include "tavelo/model/Trim.hpp"

namespace tavelo {

ShapeItem::ShapeItem(const Decoder& decoder) { decodeBase(decoder); }

ShapeItem::ShapeItem(JSONObject dictionary) { decodeBase(dictionary); }

void ShapeItem::decodeBase(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    const auto [nm, ty, hd] = container.members({"nm", "ty", "hd"});
    // Only "ty" is required: a missing "nm" becomes "Layer" and a missing "hd" becomes false.
    name = container.decodeIfPresent<std::string>(nm).value_or("Layer");
    type = container.decode<ShapeType>("ty", ty);
    hidden = container.decodeIfPresent<bool>(hd).value_or(false);
}

void ShapeItem::decodeBase(JSONObject dictionary) {
    const auto [nm, ty, hd] = dictionary.findAll({"nm", "ty", "hd"});
    decodeBase(nm, ty, hd);
}

// The three parameters have one type, so swapped arguments still compile; callers must keep the
// order nm, ty, hd.
void ShapeItem::decodeBase(JSONValue nm, JSONValue ty, JSONValue hd) {
    name = convertUntyped<std::string>(nm).value_or("Layer");
    // A "ty" that is not text fails here. Text that names no case, such as "zz", becomes unknown,
    // but only for an item constructed directly, since fromDictionary has already returned null
    // for it.
    type = fromRaw<ShapeType>(typedValue<std::string_view>(ty, {"ShapeItem", 90})).value_or(ShapeType::unknown);
    hidden = convertUntyped<bool>(hd).value_or(false);
}

// Defaults are written out too: an item read without "nm" is encoded with the name "Layer".
void ShapeItem::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("nm", name);
    container.encode("ty", type);
    container.encode("hd", hidden);
}

namespace {
// One instantiation per class gives memberClass a plain function to return, with the concrete
// pointer converted to the base pointer.
template <typename Item>
std::shared_ptr<const ShapeItem> make(const Decoder& decoder) {
    return std::make_shared<const Item>(decoder);
}
} // namespace

MemberClass<const ShapeItem> ClassFamily<ShapeType>::memberClass(ShapeType member) {
    switch (member) {
    case ShapeType::ellipse: return make<Ellipse>;
    case ShapeType::fill: return make<Fill>;
    case ShapeType::gradientFill: return make<GradientFill>;
    case ShapeType::group: return make<Group>;
    case ShapeType::gradientStroke: return make<GradientStroke>;
    case ShapeType::merge: return make<Merge>;
    case ShapeType::rectangle: return make<Rectangle>;
    case ShapeType::repeater: return make<Repeater>;
    case ShapeType::round: return make<RoundedCorners>;
    case ShapeType::shape: return make<Shape>;
    case ShapeType::star: return make<Star>;
    case ShapeType::stroke: return make<Stroke>;
    case ShapeType::trim: return make<Trim>;
    case ShapeType::transform: return make<ShapeTransform>;
    // No default label, so a compiler that checks enum switches can point out a kind added without
    // a case.
    case ShapeType::unknown: break;
    }
    return make<ShapeItem>;
}

std::shared_ptr<const ShapeItem> ShapeItem::fromDictionary(JSONObject dictionary) {
    // Without a textual "ty" the plain item's own decoding reports the error.
    const std::string_view code = dictionary.find("ty").stringValue().value_or("unknown");
    const auto type = fromRaw<ShapeType>(code);
    // "zz" matches no case and stops here, while the literal text "unknown" is a case of its own
    // and goes on to the plain item.
    if (!type) return nullptr;
    switch (*type) {
    case ShapeType::ellipse: return std::make_shared<const Ellipse>(dictionary);
    case ShapeType::fill: return std::make_shared<const Fill>(dictionary);
    case ShapeType::gradientFill: return std::make_shared<const GradientFill>(dictionary);
    case ShapeType::group: return std::make_shared<const Group>(dictionary);
    case ShapeType::gradientStroke: return std::make_shared<const GradientStroke>(dictionary);
    case ShapeType::merge: return std::make_shared<const Merge>(dictionary);
    case ShapeType::rectangle: return std::make_shared<const Rectangle>(dictionary);
    case ShapeType::repeater: return std::make_shared<const Repeater>(dictionary);
    case ShapeType::round: return std::make_shared<const RoundedCorners>(dictionary);
    case ShapeType::shape: return std::make_shared<const Shape>(dictionary);
    case ShapeType::star: return std::make_shared<const Star>(dictionary);
    case ShapeType::stroke: return std::make_shared<const Stroke>(dictionary);
    case ShapeType::trim: return std::make_shared<const Trim>(dictionary);
    case ShapeType::transform: return std::make_shared<const ShapeTransform>(dictionary);
    case ShapeType::unknown: break;
    }
    // Reached for the text "unknown", and for a "ty" that is absent or not text, where this
    // constructor throws.
    return std::make_shared<const ShapeItem>(dictionary);
}

ShapeItemList ShapeItem::listFromDictionaries(const JSONObjectArray& dictionaries) {
    ShapeItemList items;
    // An upper bound, as dropped items leave the list shorter: codes "el", "zz", "fl" give two
    // items.
    items.reserve(dictionaries.size());
    for (JSONObject dictionary : dictionaries) {
        if (auto item = fromDictionary(dictionary)) items.push_back(std::move(item));
    }
    return items;
}

} // namespace tavelo
