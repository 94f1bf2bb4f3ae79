/*
 * Interpolates, adds and compares CAValue variants according to the alternative they hold.
 * CAValueInterpolate goes through interpolateSameKind, which picks a routine for numbers,
 * geometry, transforms, colours, paths or arrays, and recurses through interpolateArrays for
 * nested values. An empty optional means that the pair cannot be blended; it passes up to
 * CAValueInterpolate, which then switches from one end to the other. CAValueAdd handles numbers,
 * geometry and transforms and otherwise returns the delta.
 */
#include "platform/quartzcore/CAValue.hpp"

#include "platform/quartzcore/CATransform3DDecomposition.hpp"

#include <array>
#include <type_traits>

namespace tavelo {
namespace {

// t is not clamped: from 0 to 10, t = 1.5 gives 15. The overloads below inherit this
// extrapolation.
double lerp(double a, double b, double t) noexcept {
    return a + (b - a) * t;
}

CGPoint lerp(CGPoint a, CGPoint b, double t) noexcept {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

CGSize lerp(CGSize a, CGSize b, double t) noexcept {
    return {lerp(a.width, b.width, t), lerp(a.height, b.height, t)};
}

CGRect lerp(const CGRect& a, const CGRect& b, double t) noexcept {
    return {lerp(a.origin, b.origin, t), lerp(a.size, b.size, t)};
}

// The result is in the colour space of a, so the order of the ends matters when their spaces
// differ. Null ends, a null conversion or unequal component counts give no result.
std::optional<CGColorRef> interpolateColors(const CGColorRef& a, const CGColorRef& b, double t) {
    if (!a || !b) return std::nullopt;
    CGColorRef to = b;
    if (!CGColorSpaceEqualToColorSpace(a->colorSpace(), b->colorSpace())) {
        to = b->converted(a->colorSpace());
    }
    if (!to || to->numberOfComponents() != a->numberOfComponents()) return std::nullopt;
    std::vector<CGFloat> components(a->numberOfComponents());
    for (std::size_t i = 0; i < components.size(); ++i) {
        components[i] = lerp(a->components()[i], to->components()[i], t);
    }
    return CGColor::create(a->colorSpace(), components);
}

// Moves and closes are left out because they have no cubic equivalent that asCubic could return.
bool isDrawing(CGPathElementType type) noexcept {
    return type == CGPathElementType::addLineToPoint ||
           type == CGPathElementType::addQuadCurveToPoint ||
           type == CGPathElementType::addCurveToPoint;
}

// A line or quadratic curve as the cubic that draws the same segment from `current`.
std::array<CGPoint, 3> asCubic(const CGPathElement& element, CGPoint current) noexcept {
    // The result is ordered control, control, end, like a cubic's own points. A line from (0, 0)
    // to (9, 0) gets controls at x = 3 and x = 6. A quadratic keeps its control in p[0] and its
    // end in p[1]: from (0, 0) by (3, 6) to (6, 0), the controls become (2, 4) and (4, 4).
    const auto& p = element.points;
    switch (element.type) {
    case CGPathElementType::addLineToPoint:
        return {lerp(current, p[0], 1.0 / 3.0), lerp(current, p[0], 2.0 / 3.0), p[0]};
    case CGPathElementType::addQuadCurveToPoint:
        return {lerp(current, p[0], 2.0 / 3.0), lerp(p[1], p[0], 2.0 / 3.0), p[1]};
    default:
        return {p[0], p[1], p[2]};
    }
}

// Tracks the current point and subpath start while walking a path.
struct Cursor {
    CGPoint current;
    CGPoint start;

    // Must run after the element has been used, since asCubic needs the point where the segment
    // begins. Closing returns to the subpath's start, from which a following segment would
    // continue.
    void advance(const CGPathElement& element) noexcept {
        switch (element.type) {
        case CGPathElementType::moveToPoint:
            current = start = element.points[0];
            break;
        case CGPathElementType::closeSubpath:
            current = start;
            break;
        default:
            current = element.points[element.pointCount() - 1];
            break;
        }
    }
};

// Elements are paired by index, so both paths need the same count and compatible types at each
// position. A line may meet a curve, but a move against a line ends the attempt, and the partly
// built path is discarded.
std::optional<CGPathRef> interpolatePaths(const CGPathRef& a, const CGPathRef& b, double t) {
    if (!a || !b) return std::nullopt;
    const auto& ea = a->elements();
    const auto& eb = b->elements();
    if (ea.size() != eb.size()) return std::nullopt;
    auto path = CGMutablePath::make();
    // Each path has its own cursor because the same segment can begin at different points in the
    // two.
    Cursor ca, cb;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        const CGPathElement& x = ea[i];
        const CGPathElement& y = eb[i];
        if (x.type == y.type) {
            const auto& p = x.points;
            const auto& q = y.points;
            switch (x.type) {
            case CGPathElementType::moveToPoint: path->move(lerp(p[0], q[0], t)); break;
            case CGPathElementType::addLineToPoint: path->addLine(lerp(p[0], q[0], t)); break;
            case CGPathElementType::addQuadCurveToPoint:
                // The end point comes first in the builder's arguments but last in the element's
                // points, hence the reversed indices; the cubic cases follow the same pattern.
                path->addQuadCurve(lerp(p[1], q[1], t), lerp(p[0], q[0], t));
                break;
            case CGPathElementType::addCurveToPoint:
                path->addCurve(lerp(p[2], q[2], t), lerp(p[0], q[0], t), lerp(p[1], q[1], t));
                break;
            case CGPathElementType::closeSubpath: path->closeSubpath(); break;
            }
        } else if (isDrawing(x.type) && isDrawing(y.type)) {
            // Mixed segment types are raised to cubics, so a line can bend gradually into a curve.
            // Each conversion starts from its own path's current point.
            const auto p = asCubic(x, ca.current);
            const auto q = asCubic(y, cb.current);
            path->addCurve(lerp(p[2], q[2], t), lerp(p[0], q[0], t), lerp(p[1], q[1], t));
        } else {
            return std::nullopt;
        }
        ca.advance(x);
        cb.advance(y);
    }
    return path->copy();
}

// Declared ahead because arrays and their elements interpolate through each other.
std::optional<CAValue> interpolateSameKind(const CAValue& from, const CAValue& to, double t);

// All or nothing: one element that cannot be blended makes the whole array fail, so no mixture of
// blended and unblended elements results.
std::optional<CAValueArray> interpolateArrays(const CAValueArray& a, const CAValueArray& b,
                                              double t) {
    if (a.size() != b.size()) return std::nullopt;
    CAValueArray result;
    result.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto element = interpolateSameKind(a[i], b[i], t);
        if (!element) return std::nullopt;
        result.push_back(std::move(*element));
    }
    return result;
}

std::optional<CAValue> interpolateSameKind(const CAValue& from, const CAValue& to, double t) {
    // Guarantees that std::get below finds the same alternative in both. It also keeps a bool and
    // a double apart, although number() reads both.
    if (from.storage.index() != to.storage.index()) return std::nullopt;
    return std::visit(
        [&](const auto& a) -> std::optional<CAValue> {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(to.storage);
            if constexpr (std::is_same_v<T, double> || std::is_same_v<T, CGPoint> ||
                          std::is_same_v<T, CGSize> || std::is_same_v<T, CGRect>) {
                return std::optional<CAValue>(std::in_place, lerp(a, b, t));
            } else if constexpr (std::is_same_v<T, CATransform3D>) {
                return std::optional<CAValue>(std::in_place, CATransform3DInterpolate(a, b, t));
            } else if constexpr (std::is_same_v<T, CGColorRef>) {
                auto color = interpolateColors(a, b, t);
                return color ? std::optional(CAValue(*color)) : std::nullopt;
            } else if constexpr (std::is_same_v<T, CGPathRef>) {
                auto path = interpolatePaths(a, b, t);
                return path ? std::optional(CAValue(*path)) : std::nullopt;
            } else if constexpr (std::is_same_v<T, CAValueArray>) {
                auto array = interpolateArrays(a, b, t);
                return array ? std::optional(CAValue(std::move(*array))) : std::nullopt;
            } else {
                // Remaining alternatives, such as bool and the empty value, have nothing in
                // between and are left to the caller's switch.
                return std::nullopt;
            }
        },
        from.storage);
}

} // namespace

// A null reference leaves storage at its default instead of holding a null colour; the path
// constructor does the same.
CAValue::CAValue(CGColorRef color) {
    if (color) storage = std::move(color);
}

CAValue::CAValue(CGPathRef path) {
    if (path) storage = std::move(path);
}

// A bool reads as 1 or 0, and other kinds give an empty optional rather than 0, so a missing
// number can be told from zero.
std::optional<double> CAValue::number() const noexcept {
    if (const double* value = get<double>()) return *value;
    if (const bool* flag = get<bool>()) return *flag ? 1.0 : 0.0;
    return std::nullopt;
}

// Kinds must match before contents are compared, so the number 1 and true are unequal. Colours and
// paths go through their CG equality functions, and two empty values are equal.
bool operator==(const CAValue& a, const CAValue& b) noexcept {
    if (a.storage.index() != b.storage.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b.storage);
            if constexpr (std::is_same_v<T, CGColorRef>) {
                return CGColorEqualToColor(x, y);
            } else if constexpr (std::is_same_v<T, CGPathRef>) {
                return CGPathEqualToPath(x, y);
            } else if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else {
                return x == y;
            }
        },
        a.storage);
}

CAValue CAValueInterpolate(const CAValue& from, const CAValue& to, double amount) {
    if (auto value = interpolateSameKind(from, to, amount)) {
        return std::move(*value);
    }
    // Values that cannot be blended hold the start until the amount reaches 1: false to true is
    // still false at 0.99.
    return amount >= 1 ? to : from;
}

CAValue CAValueAdd(const CAValue& base, const CAValue& delta) {
    // The delta pointers below are dereferenced without a test, relying on this check that both
    // hold the same alternative.
    if (base.storage.index() == delta.storage.index()) {
        if (auto* a = base.get<double>()) return *a + *delta.get<double>();
        if (auto* a = base.get<CGPoint>()) {
            auto b = *delta.get<CGPoint>();
            return CGPoint{a->x + b.x, a->y + b.y};
        }
        if (auto* a = base.get<CGSize>()) {
            auto b = *delta.get<CGSize>();
            return CGSize{a->width + b.width, a->height + b.height};
        }
        if (auto* a = base.get<CGRect>()) {
            auto b = *delta.get<CGRect>();
            return CGRect{a->origin.x + b.origin.x, a->origin.y + b.origin.y,
                          a->size.width + b.size.width, a->size.height + b.size.height};
        }
        if (auto* a = base.get<CATransform3D>()) {
            // Transforms combine by multiplication, the delta acting first: a translation of 10
            // added to a base scale of 2 yields m41 = 20.
            return CATransform3DConcat(*delta.get<CATransform3D>(), *a);
        }
    }
    // Differing kinds, and kinds without a sum such as colours, paths, arrays and bools, let the
    // delta replace the base.
    return delta;
}

} // namespace tavelo
