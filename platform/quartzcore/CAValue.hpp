#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "platform/quartzcore/CATransform3D.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace tavelo {

struct CAValue;
using CAValueArray = std::vector<CAValue>;

// An untyped layer or animation value: what the platform boxes as NSNumber, NSValue, CGColor,
// CGPath or NSArray. The empty state is nil.
struct CAValue {
    using Storage = std::variant<std::monostate, double, bool, CGPoint, CGSize, CGRect,
                                 CATransform3D, CGColorRef, CGPathRef, CAValueArray>;
    Storage storage;

    CAValue() = default;
    CAValue(double number) : storage(number) {}
    CAValue(float number) : storage(static_cast<double>(number)) {}
    CAValue(int number) : storage(static_cast<double>(number)) {}
    CAValue(bool flag) : storage(flag) {}
    CAValue(CGPoint point) : storage(point) {}
    CAValue(CGSize size) : storage(size) {}
    CAValue(CGRect rect) : storage(rect) {}
    CAValue(const CATransform3D& transform) : storage(transform) {}
    CAValue(CGColorRef color);
    CAValue(CGPathRef path);
    CAValue(CAValueArray array) : storage(std::move(array)) {}

    bool isNil() const noexcept { return std::holds_alternative<std::monostate>(storage); }

    template <class T>
    const T* get() const noexcept {
        return std::get_if<T>(&storage);
    }

    // Numbers and Booleans read as numbers, as NSNumber does.
    std::optional<double> number() const noexcept;

    // Kinds must match; colours and paths compare by value, arrays element by element.
    friend bool operator==(const CAValue& a, const CAValue& b) noexcept;
};

// The value `amount` of the way from `from` to `to`, by kind: numbers, points, sizes and rects
// per component, colours per component in the space of `from`, transforms through their
// decomposition, paths element by element with lines promoted to curves, arrays element by
// element. What cannot be mixed (other kinds, Booleans, different counts or path shapes, nil)
// steps: `from` until the amount reaches 1.
CAValue CAValueInterpolate(const CAValue& from, const CAValue& to, double amount);

// The sum used by additive animations: numbers, points, sizes and rects add, transforms
// concatenate (`delta` first); for any other pair `delta` replaces `base`.
CAValue CAValueAdd(const CAValue& base, const CAValue& delta);

} // namespace tavelo
