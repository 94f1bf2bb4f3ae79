#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "platform/foundation/Hasher.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace tavelo {

// What the components of a colour are fractions of.
enum class ColorFormatDenominator { One, OneHundred, TwoFiftyFive };

// Components are fractions 0...1 by convention; nothing clamps them.
struct TaveloColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    TaveloColor() = default;
    TaveloColor(double r, double g, double b, double a) noexcept : r(r), g(g), b(b), a(a) {}
    // Divides all four, alpha included.
    TaveloColor(double r, double g, double b, double a, ColorFormatDenominator denominator) noexcept;
    // [r, g, b, ...]: missing components 0; the document's alpha is not read (always 1); when all
    // of r, g and b exceed 1 they are taken as 0...255.
    explicit TaveloColor(const Decoder& decoder);
    explicit TaveloColor(JSONValue value);
    static std::optional<TaveloColor> fromValue(JSONValue value, InitializableSite* failure = nullptr) noexcept;

    // [r, g, b, a]
    void encode(Encoder& encoder) const;

    friend bool operator==(const TaveloColor&, const TaveloColor&) = default;
};

class UIColor;

// The platform colour's red, green, blue and alpha as they are (zeros when it cannot give them).
TaveloColor taveloColorValue(const UIColor& color);

template <>
struct Decodable<TaveloColor> {
    static std::optional<TaveloColor> probe(JSONValue value) noexcept;
    static TaveloColor decode(const Decoder& decoder) { return TaveloColor(decoder); }
};

struct HexColorComponents {
    double red = 0;
    double green = 0;
    double blue = 0;

    friend bool operator==(const HexColorComponents&, const HexColorComponents&) = default;
};

// A solid layer's colour text ("#ff8000") as red, green and blue fractions; text that is not six
// characters long after trimming white space, upper-casing and dropping a leading "#" gives
// black, and so does text whose scan finds no hexadecimal digits.
HexColorComponents hexColorComponents(std::string_view text);

} // namespace tavelo

template <>
struct std::hash<tavelo::TaveloColor> {
    std::size_t operator()(const tavelo::TaveloColor& c) const noexcept {
        return tavelo::Hasher().combine(c.r).combine(c.g).combine(c.b).combine(c.a).finalize();
    }
};
