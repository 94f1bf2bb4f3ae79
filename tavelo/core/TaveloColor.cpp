/*
 * Builds colours from JSON arrays, platform colours and hexadecimal text, and writes them out as
 * arrays. The three array readers share one rule: up to three components are taken, alpha becomes
 * 1, and a full triple goes through normalize, which scales it down when it was written as
 * 0...255. They differ on bad input: the Decoder constructor lets the container's errors
 * propagate, while probe and fromValue answer through an optional.
 */
#include "tavelo/core/TaveloColor.hpp"

#include "tavelo/core/Graphemes.hpp"
#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include "platform/foundation/Scanner.hpp"
#include "platform/foundation/StringHelpers.hpp"
#include "platform/uikit/UIColor.hpp"

#include <cstdint>
#include <string>

namespace tavelo {

namespace {

double divisor(ColorFormatDenominator denominator) noexcept {
    switch (denominator) {
    case ColorFormatDenominator::One: return 1;
    case ColorFormatDenominator::OneHundred: return 100;
    case ColorFormatDenominator::TwoFiftyFive: return 255;
    }
    return 1;
}

// Files write colours as 0...1 or as 0...255; only all three above 1 means the latter.
void normalize(TaveloColor& color) noexcept {
    // For example 51, 102, 204 becomes 0.2, 0.4, 0.8.
    if (color.r > 1 && color.g > 1 && color.b > 1) {
        color.r /= 255;
        color.g /= 255;
        color.b /= 255;
    }
}

} // namespace

TaveloColor::TaveloColor(double r, double g, double b, double a, ColorFormatDenominator denominator) noexcept {
    const double d = divisor(denominator);
    this->r = r / d;
    this->g = g / d;
    this->b = b / d;
    this->a = a / d;
}

TaveloColor::TaveloColor(const Decoder& decoder) : a(1) {
    UnkeyedDecodingContainer container = decoder.unkeyedContainer();
    int read = 0;
    for (double* component : {&r, &g, &b}) {
        if (container.isAtEnd()) break;
        *component = container.decode<double>();
        ++read;
    }
    // A shorter array keeps its numbers as written; its missing components stay 0, and an empty
    // array gives opaque black.
    if (read == 3) normalize(*this);
}

std::optional<TaveloColor> Decodable<TaveloColor>::probe(JSONValue value) noexcept {
    const auto array = value.arrayValue();
    if (!array) return std::nullopt;
    TaveloColor color(0, 0, 0, 1);
    int read = 0;
    auto it = array->begin();
    for (double* component : {&color.r, &color.g, &color.b}) {
        if (it == array->end()) break;
        const auto number = Decodable<double>::probe(*it++);
        // One element that is no number rejects the whole array; elements after the third are not
        // looked at.
        if (!number) return std::nullopt;
        *component = *number;
        ++read;
    }
    if (read == 3) normalize(color);
    return color;
}

TaveloColor::TaveloColor(JSONValue json) : TaveloColor(AnyInitializer<TaveloColor>::make(json)) {}

std::optional<TaveloColor> TaveloColor::fromValue(JSONValue json, InitializableSite* failure) noexcept {
    const auto prefix = numberArrayPrefix<3>(json);
    if (!prefix) return failedAt(failure, {"ColorExtension", 72});
    TaveloColor color(prefix->values[0], prefix->values[1], prefix->values[2], 1);
    if (prefix->count >= 3) normalize(color);
    return color;
}

// Alpha is written but the array readers ignore it, so a colour with alpha other than 1 reads back
// opaque.
void TaveloColor::encode(Encoder& encoder) const {
    UnkeyedEncodingContainer container = encoder.unkeyedContainer();
    container.encode(r);
    container.encode(g);
    container.encode(b);
    container.encode(a);
}

TaveloColor taveloColorValue(const UIColor& color) {
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
    color.getRed(red, green, blue, alpha);
    return {red, green, blue, alpha};
}

HexColorComponents hexColorComponents(std::string_view text) {
    // Trimming comes before the "#" test, so leading white space cannot hide the sign. The view
    // below points into this string, which must outlive it.
    const std::string upper = uppercasedCharacters(trimmingWhitespaceAndNewlines(text));
    std::string_view hex = upper;
    if (hex.starts_with('#')) hex.remove_prefix(1);
    if (characterCount(hex) != 6) return {};
    // Whether the scan succeeds does not matter: a text that does not scan reads as 0.
    std::uint64_t value = 0;
    (void)Scanner(hex).scanHexLongLong(value);
    // "#ff8000" scans as 0xFF8000, whose bytes 255, 128 and 0 give 1, about 0.502 and 0.
    return {static_cast<double>((value >> 16) & 0xFF) / 255, static_cast<double>((value >> 8) & 0xFF) / 255,
            static_cast<double>(value & 0xFF) / 255};
}

} // namespace tavelo
