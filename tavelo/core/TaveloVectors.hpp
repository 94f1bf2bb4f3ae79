#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "platform/foundation/Hasher.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include <functional>
#include <optional>

namespace tavelo {

// The animated values of a document. Each has the keyed decoder (`const Decoder&`), the
// dictionary decoder (`JSONValue`, throwing InitializableError) and `encode`. Equality compares
// the components numerically (NaN is never equal, −0 equals 0).

// A scalar.
struct TaveloVector1D {
    double value = 0;

    TaveloVector1D() = default;
    explicit TaveloVector1D(double value) noexcept : value(value) {}
    // [number, ...] (the first element) or a number.
    explicit TaveloVector1D(const Decoder& decoder);
    explicit TaveloVector1D(JSONValue value);
    // The dictionary decoder's read without throwing: none, and the failing read in `failure`.
    static std::optional<TaveloVector1D> fromValue(JSONValue value, InitializableSite* failure = nullptr) noexcept;

    void encode(Encoder& encoder) const;

    friend bool operator==(const TaveloVector1D&, const TaveloVector1D&) = default;
};

// A keyframe easing tangent: {"x": [number] or number, "y": ...}.
struct TaveloVector2D {
    double x = 0;
    double y = 0;

    TaveloVector2D() = default;
    TaveloVector2D(double x, double y) noexcept : x(x), y(y) {}
    explicit TaveloVector2D(const Decoder& decoder);
    explicit TaveloVector2D(JSONValue value);
    static std::optional<TaveloVector2D> fromValue(JSONValue value, InitializableSite* failure = nullptr) noexcept;

    void encode(Encoder& encoder) const;
    CGPoint pointValue() const noexcept { return {x, y}; }

    friend bool operator==(const TaveloVector2D&, const TaveloVector2D&) = default;
};

// Positions, sizes, scales and spatial tangents: [x, y, z], missing components 0.
struct TaveloVector3D {
    double x = 0;
    double y = 0;
    double z = 0;

    TaveloVector3D() = default;
    TaveloVector3D(double x, double y, double z) noexcept : x(x), y(y), z(z) {}
    explicit TaveloVector3D(const Decoder& decoder);
    explicit TaveloVector3D(JSONValue value);
    static std::optional<TaveloVector3D> fromValue(JSONValue value, InitializableSite* failure = nullptr) noexcept;

    void encode(Encoder& encoder) const;
    // Both drop z.
    CGPoint pointValue() const noexcept { return {x, y}; }
    CGSize sizeValue() const noexcept { return {x, y}; }

    friend bool operator==(const TaveloVector3D&, const TaveloVector3D&) = default;
};

// The keyed decoder's reads, also tried without throwing (the constant form of a keyframed
// property is tried first on every property).
template <>
struct Decodable<TaveloVector1D> {
    static std::optional<TaveloVector1D> probe(JSONValue value) noexcept;
    static TaveloVector1D decode(const Decoder& decoder) { return TaveloVector1D(decoder); }
};

template <>
struct Decodable<TaveloVector3D> {
    static std::optional<TaveloVector3D> probe(JSONValue value) noexcept;
    static TaveloVector3D decode(const Decoder& decoder) { return TaveloVector3D(decoder); }
};

} // namespace tavelo

template <>
struct std::hash<tavelo::TaveloVector1D> {
    std::size_t operator()(const tavelo::TaveloVector1D& v) const noexcept {
        return tavelo::Hasher().combine(v.value).finalize();
    }
};

template <>
struct std::hash<tavelo::TaveloVector2D> {
    std::size_t operator()(const tavelo::TaveloVector2D& v) const noexcept {
        return tavelo::Hasher().combine(v.x).combine(v.y).finalize();
    }
};

template <>
struct std::hash<tavelo::TaveloVector3D> {
    std::size_t operator()(const tavelo::TaveloVector3D& v) const noexcept {
        return tavelo::Hasher().combine(v.x).combine(v.y).combine(v.z).finalize();
    }
};
