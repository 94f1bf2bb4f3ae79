#pragma once

#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

// "gr": a nested list of items. Groups nest as deep as the document does; the JSON reader's
// depth limit bounds that.
class Group : public ShapeItem {
public:
    explicit Group(const Decoder& decoder);
    // A group made in code: not hidden, with the given items.
    Group(std::string name, ShapeItemList items);
    // File Group.
    explicit Group(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    ShapeItemList items;
};

} // namespace tavelo
