#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/core/BezierPath.hpp"
#include "tavelo/core/CurveVertex.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/core/TaveloVectors.hpp"

#include <algorithm>
#include <concepts>
#include <optional>
#include <type_traits>
#include <vector>

namespace tavelo {

// How values of T move from one to another by an amount (0 at the start, 1 at the end; not
// clamped). Specialise Interpolation<T> with one of
//   static T interpolate(const T& from, const T& to, CGFloat amount);
//   static T interpolate(const T& from, const T& to, CGFloat amount,
//                        std::optional<CGPoint> spatialOutTangent, std::optional<CGPoint> spatialInTangent);
// the second for values that can travel along a curve (points and vectors).
template <typename T>
struct Interpolation;

template <typename T>
concept Interpolatable = requires(const T& value, CGFloat amount) {
    { Interpolation<T>::interpolate(value, value, amount) } -> std::same_as<T>;
};

template <typename T>
concept SpatialInterpolatable = requires(const T& value, CGFloat amount, std::optional<CGPoint> tangent) {
    { Interpolation<T>::interpolate(value, value, amount, tangent, tangent) } -> std::same_as<T>;
};

template <typename T>
concept AnyInterpolatable = Interpolatable<T> || SpatialInterpolatable<T>;

// The value between `from` and `to`; spatial values travel in a straight line.
template <AnyInterpolatable T>
T interpolate(const T& from, const T& to, CGFloat amount) {
    if constexpr (SpatialInterpolatable<T>) {
        return Interpolation<T>::interpolate(from, to, amount, std::nullopt, std::nullopt);
    } else {
        return Interpolation<T>::interpolate(from, to, amount);
    }
}

template <SpatialInterpolatable T>
T interpolate(const T& from, const T& to, CGFloat amount, std::optional<CGPoint> spatialOutTangent,
              std::optional<CGPoint> spatialInTangent) {
    return Interpolation<T>::interpolate(from, to, amount, spatialOutTangent, spatialInTangent);
}

// The one entry for keyframe values: the tangents reach the types that use them and are ignored
// by the rest.
template <AnyInterpolatable T>
T _interpolate(const T& from, const T& to, CGFloat amount, std::optional<CGPoint> spatialOutTangent,
               std::optional<CGPoint> spatialInTangent) {
    if constexpr (SpatialInterpolatable<T>) {
        return Interpolation<T>::interpolate(from, to, amount, spatialOutTangent, spatialInTangent);
    } else {
        return Interpolation<T>::interpolate(from, to, amount);
    }
}

// A value that changes in steps.
template <typename T>
struct Hold {
    T value;

    friend bool operator==(const Hold&, const Hold&) = default;
};

template <typename T>
    requires std::is_floating_point_v<T>
struct Interpolation<T> {
    static T interpolate(T from, T to, CGFloat amount) noexcept { return from + (to - from) * static_cast<T>(amount); }
};

template <>
struct Interpolation<CGSize> {
    static CGSize interpolate(CGSize from, CGSize to, CGFloat amount) noexcept {
        return {from.width + (to.width - from.width) * amount, from.height + (to.height - from.height) * amount};
    }
};

template <>
struct Interpolation<CGRect> {
    static CGRect interpolate(const CGRect& from, const CGRect& to, CGFloat amount) noexcept;
};

// Along the cubic from `from` through from + spatialOutTangent and to + spatialInTangent to `to`,
// by arc length, when both tangents are given; straight otherwise.
template <>
struct Interpolation<CGPoint> {
    static CGPoint interpolate(CGPoint from, CGPoint to, CGFloat amount, std::optional<CGPoint> spatialOutTangent,
                               std::optional<CGPoint> spatialInTangent) noexcept;
};

// The point at the fraction `amount` of the arc length of a cubic, found in a table of `samples`
// chords and refined at most `maxIterations` times to within `accuracy` points. Amounts outside
// 0...1 stay at the ends, except on a flat curve, which is followed as a line.
CGPoint spatialInterpolation(CGPoint from, CGPoint to, CGPoint controlPoint1, CGPoint controlPoint2, CGFloat amount,
                             int maxIterations, int samples, CGFloat accuracy) noexcept;

template <>
struct Interpolation<TaveloVector1D> {
    static TaveloVector1D interpolate(const TaveloVector1D& from, const TaveloVector1D& to, CGFloat amount) noexcept {
        return TaveloVector1D(from.value + (to.value - from.value) * amount);
    }
};

template <>
struct Interpolation<TaveloVector2D> {
    static TaveloVector2D interpolate(const TaveloVector2D& from, const TaveloVector2D& to, CGFloat amount,
                                      std::optional<CGPoint> spatialOutTangent,
                                      std::optional<CGPoint> spatialInTangent) noexcept {
        const CGPoint p = Interpolation<CGPoint>::interpolate(from.pointValue(), to.pointValue(), amount,
                                                              spatialOutTangent, spatialInTangent);
        return {p.x, p.y};
    }
};

template <>
struct Interpolation<TaveloVector3D> {
    static TaveloVector3D interpolate(const TaveloVector3D& from, const TaveloVector3D& to, CGFloat amount,
                                      std::optional<CGPoint> spatialOutTangent,
                                      std::optional<CGPoint> spatialInTangent) noexcept {
        const CGPoint p = Interpolation<CGPoint>::interpolate(from.pointValue(), to.pointValue(), amount,
                                                              spatialOutTangent, spatialInTangent);
        return {p.x, p.y, from.z + (to.z - from.z) * amount};
    }
};

template <>
struct Interpolation<TaveloColor> {
    static TaveloColor interpolate(const TaveloColor& from, const TaveloColor& to, CGFloat amount) noexcept {
        return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
                from.b + (to.b - from.b) * amount, from.a + (to.a - from.a) * amount};
    }
};

template <>
struct Interpolation<CurveVertex> {
    static CurveVertex interpolate(const CurveVertex& from, const CurveVertex& to, CGFloat amount) noexcept {
        const auto lerp = [amount](CGPoint p, CGPoint q) {
            return CGPoint{p.x + (q.x - p.x) * amount, p.y + (q.y - p.y) * amount};
        };
        return {lerp(from.point, to.point), lerp(from.inTangent, to.inTangent), lerp(from.outTangent, to.outTangent)};
    }
};

// Vertex by vertex up to the shorter path, measured as it is built; always open.
template <>
struct Interpolation<BezierPath> {
    static BezierPath interpolate(const BezierPath& from, const BezierPath& to, CGFloat amount);
};

template <typename T>
struct Interpolation<Hold<T>> {
    static Hold<T> interpolate(const Hold<T>& from, const Hold<T>& to, CGFloat amount) {
        return amount < 1 ? from : to;
    }
};

namespace detail {
// Reported through the shared logger; the interpolation goes on with the shorter count.
void assertSameCount(std::size_t from, std::size_t to);
} // namespace detail

template <AnyInterpolatable T>
struct Interpolation<std::vector<T>> {
    static std::vector<T> interpolate(const std::vector<T>& from, const std::vector<T>& to, CGFloat amount) {
        detail::assertSameCount(from.size(), to.size());
        const std::size_t count = std::min(from.size(), to.size());
        std::vector<T> result;
        result.reserve(count);
        for (std::size_t i = 0; i < count; ++i) result.push_back(tavelo::interpolate(from[i], to[i], amount));
        return result;
    }
};

template <AnyInterpolatable T>
struct Interpolation<std::optional<T>> {
    static std::optional<T> interpolate(const std::optional<T>& from, const std::optional<T>& to, CGFloat amount) {
        if (!from || !to) return std::nullopt;
        return tavelo::interpolate(*from, *to, amount);
    }
};

} // namespace tavelo
