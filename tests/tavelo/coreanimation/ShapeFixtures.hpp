/*
 * Decodes shape items for the tests from short JSON text and hands them out as shared pointers,
 * either as the base class or narrowed to a wanted class.
 */
#pragma once

#include "tavelo/model/ModelTestSupport.hpp"
#include "tavelo/model/ShapeItem.hpp"

#include <memory>
#include <stdexcept>
#include <string_view>

namespace tavelo::test {

// A shape item of the kind its "ty" names, from single-quoted JSON.
inline std::shared_ptr<const ShapeItem> shapeItem(std::string_view text) {
    const JSONDocument document = JSONDocument::parse(testing::json(text));
    const auto object = document.root().objectValue();
    if (!object) throw std::invalid_argument("a shape item is an object");
    return ShapeItem::fromDictionary(*object);
}

template <typename T>
std::shared_ptr<const T> shapeItemAs(std::string_view text) {
    // A failed cast gives null, so a fixture with the wrong "ty" throws here instead of crashing
    // later in a test.
    auto item = std::dynamic_pointer_cast<const T>(shapeItem(text));
    if (!item) throw std::invalid_argument("not an item of that class");
    return item;
}

} // namespace tavelo::test
