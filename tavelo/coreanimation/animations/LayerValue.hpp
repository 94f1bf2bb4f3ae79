/*
 * Translates between typed layer values and CAValue, the form that Core Animation takes. Each
 * specialisation boxes a value, unboxes it again if the CAValue holds the expected type, and
 * compares two values. The list specialisation does all three by calling the one for its element
 * type, so lists follow the same rules as single values. Unboxing reports a mismatch as an absent
 * result and does not substitute a default.
 */
#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "platform/quartzcore/CATransform3D.hpp"
#include "platform/quartzcore/CAValue.hpp"

#include <concepts>
#include <optional>
#include <string_view>
#include <vector>

namespace tavelo {

// How a value of a layer property reaches Core Animation and comes back: numbers and Booleans as
// numbers, points, sizes and transforms as values, colours and paths as themselves, lists as
// arrays of these.
template <typename V>
struct LayerValue;

// Holds for a type whose specialisation offers all four members with exactly these result types.
// The primary template is only declared, so for a type without a specialisation the concept is
// false and not an error.
template <typename V>
concept LayerValueType = requires(const V& value, const CAValue& boxed) {
    { LayerValue<V>::box(value) } -> std::same_as<CAValue>;
    { LayerValue<V>::unbox(boxed) } -> std::same_as<std::optional<V>>;
    { LayerValue<V>::equal(value, value) } -> std::same_as<bool>;
    { LayerValue<V>::typeName } -> std::convertible_to<std::string_view>;
};

template <>
struct LayerValue<CGFloat> {
    static constexpr std::string_view typeName = "CGFloat";
    static CAValue box(CGFloat value) { return CAValue(value); }
    static std::optional<CGFloat> unbox(const CAValue& value) {
        if (const auto* number = value.get<double>()) return *number;
        return std::nullopt;
    }
    // Exact comparison without a tolerance: 0.1 + 0.2 does not equal 0.3. NaN does not equal
    // itself, so it never counts as a property's default.
    static bool equal(CGFloat a, CGFloat b) noexcept { return a == b; }
};

template <>
struct LayerValue<bool> {
    static constexpr std::string_view typeName = "Bool";
    static CAValue box(bool value) { return CAValue(value); }
    static std::optional<bool> unbox(const CAValue& value) {
        // A Boolean is read as a Boolean; there is no fallback here that reads a number as a flag.
        if (const auto* flag = value.get<bool>()) return *flag;
        return std::nullopt;
    }
    static bool equal(bool a, bool b) noexcept { return a == b; }
};

template <>
struct LayerValue<CGPoint> {
    static constexpr std::string_view typeName = "CGPoint";
    static CAValue box(CGPoint value) { return CAValue(value); }
    static std::optional<CGPoint> unbox(const CAValue& value) {
        if (const auto* point = value.get<CGPoint>()) return *point;
        return std::nullopt;
    }
    static bool equal(CGPoint a, CGPoint b) noexcept { return a == b; }
};

template <>
struct LayerValue<CGSize> {
    static constexpr std::string_view typeName = "CGSize";
    static CAValue box(CGSize value) { return CAValue(value); }
    static std::optional<CGSize> unbox(const CAValue& value) {
        if (const auto* size = value.get<CGSize>()) return *size;
        return std::nullopt;
    }
    static bool equal(CGSize a, CGSize b) noexcept { return a == b; }
};

template <>
struct LayerValue<CATransform3D> {
    static constexpr std::string_view typeName = "CATransform3D";
    static CAValue box(const CATransform3D& value) { return CAValue(value); }
    static std::optional<CATransform3D> unbox(const CAValue& value) {
        if (const auto* transform = value.get<CATransform3D>()) return *transform;
        return std::nullopt;
    }
    static bool equal(const CATransform3D& a, const CATransform3D& b) noexcept { return a == b; }
};

// A null colour or path boxes as nil.
template <>
struct LayerValue<CGColorRef> {
    static constexpr std::string_view typeName = "CGColorRef";
    static CAValue box(const CGColorRef& value) { return CAValue(value); }
    static std::optional<CGColorRef> unbox(const CAValue& value) {
        // The second test rejects a null colour held in the box, so a result that is present
        // always refers to a colour. A null colour therefore does not survive boxing and unboxing:
        // it comes back as absent.
        if (const auto* color = value.get<CGColorRef>(); color && *color) return *color;
        return std::nullopt;
    }
    // Compares the colours and not the references, so two separately created but equal colours
    // match.
    static bool equal(const CGColorRef& a, const CGColorRef& b) noexcept { return CGColorEqualToColor(a, b); }
};

template <>
struct LayerValue<CGPathRef> {
    static constexpr std::string_view typeName = "CGPathRef";
    static CAValue box(const CGPathRef& value) { return CAValue(value); }
    static std::optional<CGPathRef> unbox(const CAValue& value) {
        // Follows the colour rule: a path that is present in the result is never null.
        if (const auto* path = value.get<CGPathRef>(); path && *path) return *path;
        return std::nullopt;
    }
    // Compares the paths' elements, so equal paths built separately match.
    static bool equal(const CGPathRef& a, const CGPathRef& b) noexcept { return CGPathEqualToPath(a, b); }
};

// Declared without a definition on purpose: the list specialisation below exists only for elements
// that have a name here. Supporting lists of another element type takes both a LayerValue for the
// element and a name.
template <typename Element>
struct LayerValueArrayName;
template <>
struct LayerValueArrayName<CGColorRef> {
    static constexpr std::string_view value = "Array<CGColorRef>";
};
template <>
struct LayerValueArrayName<CGFloat> {
    static constexpr std::string_view value = "Array<CGFloat>";
};

template <typename Element>
requires requires { LayerValueArrayName<Element>::value; }
struct LayerValue<std::vector<Element>> {
    static constexpr std::string_view typeName = LayerValueArrayName<Element>::value;
    // Keeps order and length; an empty list becomes an empty array and not nil.
    static CAValue box(const std::vector<Element>& values) {
        CAValueArray array;
        array.reserve(values.size());
        for (const Element& value : values) array.push_back(LayerValue<Element>::box(value));
        return CAValue(std::move(array));
    }
    // Every element must unbox.
    static std::optional<std::vector<Element>> unbox(const CAValue& value) {
        const auto* array = value.get<CAValueArray>();
        if (!array) return std::nullopt;
        std::vector<Element> values;
        values.reserve(array->size());
        for (const CAValue& element : *array) {
            auto unboxed = LayerValue<Element>::unbox(element);
            // One bad element fails the whole list, since skipping it would change the length and
            // move the later elements. An empty array still succeeds and gives an empty list.
            if (!unboxed) return std::nullopt;
            values.push_back(std::move(*unboxed));
        }
        return values;
    }
    static bool equal(const std::vector<Element>& a, const std::vector<Element>& b) noexcept {
        // Besides settling lists of different length, this keeps b[i] within range in the loop.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!LayerValue<Element>::equal(a[i], b[i])) return false;
        }
        return true;
    }
};

} // namespace tavelo
