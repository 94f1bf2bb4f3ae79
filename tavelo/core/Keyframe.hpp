#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Hasher.hpp"
#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/TaveloVectors.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tavelo {

// The y of the cubic Bézier curve p0...p3 at the parameter where its x is `x`; −1 when the closed
// form finds no parameter in 0...1 (never for the easing curves of keyframes, whose x is
// solved in its linear and quadratic cases too).
CGFloat cubicBezierValue(CGFloat x, CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3) noexcept;
// The easing of a keyframe span at the linear progress x: the timing curve from (0, 0) through
// the two tangents to (1, 1). Where the closed form finds no parameter (floating-point error at
// the ends), x itself is the parameter, so the result is always a point of the curve.
CGFloat easedProgress(CGFloat x, CGPoint outTangent, CGPoint inTangent) noexcept;
// A root in 0...1 of a·t³ + b·t² + c·t + d, or −1.
CGFloat solveCubic(CGFloat a, CGFloat b, CGFloat c, CGFloat d) noexcept;
// A root in 0...1 of a·t² + b·t + c (b·t + c when a is 0), or −1.
CGFloat solveQuadratic(CGFloat a, CGFloat b, CGFloat c) noexcept;

// The tangents that a keyframe has, under one presence mask.
struct KeyframeTangents {
    enum : std::uint8_t { in = 1, out = 2, spatialIn = 4, spatialOut = 8 };
    std::uint8_t present = 0;
    TaveloVector2D inTangent;
    TaveloVector2D outTangent;
    TaveloVector3D spatialInTangent;
    TaveloVector3D spatialOutTangent;
};

// The block holding `tangents`: while a document decodes, one shared with the equal blocks of that
// document (see ConstantKeyframeCache), else a new one.
std::shared_ptr<const KeyframeTangents> keptTangents(const KeyframeTangents& tangents);

// A value at a frame, with the easing of the spans around it (`inTangent` eases the span that
// ends here, `outTangent` the one that starts here) and the spatial tangents along which a
// moving point arrives and leaves. Most keyframes of a document are constants that have no
// tangents, so they are kept apart, shared by copies (they never change), and absent when none.
template <typename T>
struct Keyframe {
    T value;
    CGFloat time = 0;
    bool isHold = false;

    Keyframe(T value, CGFloat time, bool isHold, const std::optional<TaveloVector2D>& inTangent,
             const std::optional<TaveloVector2D>& outTangent, const std::optional<TaveloVector3D>& spatialInTangent,
             const std::optional<TaveloVector3D>& spatialOutTangent)
        : value(std::move(value)), time(time), isHold(isHold) {
        setTangents(inTangent, outTangent, spatialInTangent, spatialOutTangent);
    }

    // A constant keyframe: time 0, held, no easing.
    explicit Keyframe(T value, const std::optional<TaveloVector3D>& spatialInTangent = std::nullopt,
                      const std::optional<TaveloVector3D>& spatialOutTangent = std::nullopt)
        : value(std::move(value)), isHold(true) {
        setTangents(std::nullopt, std::nullopt, spatialInTangent, spatialOutTangent);
    }

    std::optional<TaveloVector2D> inTangent() const noexcept {
        return tangent(KeyframeTangents::in, &KeyframeTangents::inTangent);
    }
    std::optional<TaveloVector2D> outTangent() const noexcept {
        return tangent(KeyframeTangents::out, &KeyframeTangents::outTangent);
    }
    std::optional<TaveloVector3D> spatialInTangent() const noexcept {
        return tangent(KeyframeTangents::spatialIn, &KeyframeTangents::spatialInTangent);
    }
    std::optional<TaveloVector3D> spatialOutTangent() const noexcept {
        return tangent(KeyframeTangents::spatialOut, &KeyframeTangents::spatialOutTangent);
    }
    bool hasTangents() const noexcept { return tangents_ != nullptr; }

    // The same keyframe holding another value, possibly of another type.
    template <typename U>
    Keyframe<U> withValue(U newValue) const {
        return Keyframe<U>(std::move(newValue), time, isHold, inTangent(), outTangent(), spatialInTangent(),
                           spatialOutTangent());
    }

    // The eased progress from this keyframe to `to` at `frame`: 0 before and in a hold, 1 after.
    CGFloat interpolatedProgress(const Keyframe& to, CGFloat frame) const noexcept {
        if (time >= frame) return 0;
        if (frame >= to.time) return 1;
        if (isHold) return 0;
        const auto outTangent = this->outTangent();
        const auto inTangent = to.inTangent();
        const CGPoint out = outTangent ? outTangent->pointValue() : CGPoint{0, 0};
        const CGPoint in = inTangent ? inTangent->pointValue() : CGPoint{1, 1};
        const CGFloat progress = to.time == time ? 0 : (frame - time) / (to.time - time);
        if (out == CGPoint{0, 0} && in == CGPoint{1, 1}) return progress;
        return easedProgress(progress, out, in);
    }

    // This keyframe's value towards `to`'s, along the span's spatial tangents.
    T interpolate(const Keyframe& to, CGFloat progress) const
        requires AnyInterpolatable<T>
    {
        const auto point = [](const std::optional<TaveloVector3D>& v) -> std::optional<CGPoint> {
            if (!v) return std::nullopt;
            return v->pointValue();
        };
        return _interpolate(value, to.value, progress, point(spatialOutTangent()), point(to.spatialInTangent()));
    }

    friend bool operator==(const Keyframe& a, const Keyframe& b)
        requires std::equality_comparable<T>
    {
        return a.value == b.value && a.time == b.time && a.isHold == b.isHold && a.inTangent() == b.inTangent() &&
               a.outTangent() == b.outTangent() && a.spatialInTangent() == b.spatialInTangent() &&
               a.spatialOutTangent() == b.spatialOutTangent();
    }

private:
    template <typename V>
    std::optional<V> tangent(std::uint8_t bit, V KeyframeTangents::*member) const noexcept {
        if (!tangents_ || !(tangents_->present & bit)) return std::nullopt;
        return (*tangents_).*member;
    }

    void setTangents(const std::optional<TaveloVector2D>& inTangent, const std::optional<TaveloVector2D>& outTangent,
                     const std::optional<TaveloVector3D>& spatialInTangent,
                     const std::optional<TaveloVector3D>& spatialOutTangent) {
        if (!inTangent && !outTangent && !spatialInTangent && !spatialOutTangent) return;
        KeyframeTangents tangents;
        const auto keep = [&tangents](std::uint8_t bit, const auto& from, auto& to) {
            if (!from) return;
            tangents.present |= bit;
            to = *from;
        };
        keep(KeyframeTangents::in, inTangent, tangents.inTangent);
        keep(KeyframeTangents::out, outTangent, tangents.outTangent);
        keep(KeyframeTangents::spatialIn, spatialInTangent, tangents.spatialInTangent);
        keep(KeyframeTangents::spatialOut, spatialOutTangent, tangents.spatialOutTangent);
        tangents_ = keptTangents(tangents);
    }

    std::shared_ptr<const KeyframeTangents> tangents_;
};

} // namespace tavelo

template <typename T>
    requires requires(const T& value) { std::hash<T>{}(value); }
struct std::hash<tavelo::Keyframe<T>> {
    std::size_t operator()(const tavelo::Keyframe<T>& k) const noexcept {
        tavelo::Hasher hasher;
        hasher.combineHash(std::hash<T>{}(k.value)).combine(k.time).combine(k.isHold ? 1.0 : 0.0);
        const auto optional2 = [&](const std::optional<tavelo::TaveloVector2D>& v) {
            if (!v) return void(hasher.combine(0.0));
            hasher.combine(1.0).combine(v->x).combine(v->y);
        };
        const auto optional3 = [&](const std::optional<tavelo::TaveloVector3D>& v) {
            if (!v) return void(hasher.combine(0.0));
            hasher.combine(1.0).combine(v->x).combine(v->y).combine(v->z);
        };
        optional2(k.inTangent());
        optional2(k.outTangent());
        optional3(k.spatialInTangent());
        optional3(k.spatialOutTangent());
        return hasher.finalize();
    }
};
