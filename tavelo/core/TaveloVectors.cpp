/*
 * Reads vectors of one to three components from JSON by two routes, and writes them back. The
 * Decoder constructors and the probes form the keyed route, where a probe answers nullopt instead
 * of throwing. The fromValue functions form the dictionary route and note which read failed. The
 * routes use different helpers for the "array or number" form, and these differ in how much of an
 * array they check, so they are not interchangeable.
 */
#include "tavelo/core/TaveloVectors.hpp"

#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

namespace {

constexpr std::string_view kFile = "VectorsExtensions";

// The first element of a non-empty array of numbers, as the keyed decoder reads [Double].
std::optional<double> firstOfNumberArray(JSONValue value) noexcept {
    const auto array = value.arrayValue();
    if (!array || array->empty()) return std::nullopt;
    // Every element is checked although only the first is used: [1, "a"] gives nullopt here, while
    // leadingNumber looks no further than the 1.
    for (JSONValue element : *array) {
        if (!element.isNumber()) return std::nullopt;
    }
    return (*array->begin()).doubleValue();
}

// The dictionary decoder's "[number, ...] or number".
std::optional<double> firstNumberOrNumber(JSONValue value) noexcept {
    // A prefix with count 0 has no first element to return, so an empty array falls through to the
    // plain-number conversion.
    if (auto prefix = numberArrayPrefix<1>(value); prefix && prefix->count > 0) return prefix->values[0];
    return convertUntyped<double>(value);
}

double decodeFirstOrNumber(const KeyedDecodingContainer& container, std::string_view key) {
    if (auto first = firstOfNumberArray(container.object().find(key))) return *first;
    // Reached for a plain number, but also for an empty or mixed array, so the error thrown for
    // those is the one of the plain-number read.
    return container.decode<double>(key);
}

// The first element of an array when it is a number (the rest is not read).
std::optional<double> leadingNumber(JSONValue value) noexcept {
    const auto array = value.arrayValue();
    if (!array || array->empty()) return std::nullopt;
    return Decodable<double>::probe(*array->begin());
}

} // namespace

TaveloVector1D::TaveloVector1D(const Decoder& decoder) {
    // The array form's error is dropped: a failure reports the plain-number attempt.
    if (auto first = leadingNumber(decoder.value())) {
        value = *first;
    } else {
        value = decoder.decode<double>();
    }
}

std::optional<TaveloVector1D> Decodable<TaveloVector1D>::probe(JSONValue value) noexcept {
    // Same order as in the Decoder constructor, array element before plain number. The two must
    // accept the same input, since the probe stands in for that read.
    if (auto first = leadingNumber(value)) return TaveloVector1D(*first);
    if (auto number = Decodable<double>::probe(value)) return TaveloVector1D(*number);
    return std::nullopt;
}

TaveloVector1D::TaveloVector1D(JSONValue json) : TaveloVector1D(AnyInitializer<TaveloVector1D>::make(json)) {}

std::optional<TaveloVector1D> TaveloVector1D::fromValue(JSONValue json, InitializableSite* failure) noexcept {
    const auto number = firstNumberOrNumber(json);
    if (!number) return failedAt(failure, {kFile, 57});
    return TaveloVector1D(*number);
}

// Written as a bare number even when it was read from an array: [5, 6] is read as 5 and written as
// 5. Both routes accept that form.
void TaveloVector1D::encode(Encoder& encoder) const { encoder.encode(value); }

TaveloVector2D::TaveloVector2D(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    x = decodeFirstOrNumber(container, "x");
    y = decodeFirstOrNumber(container, "y");
}

TaveloVector2D::TaveloVector2D(JSONValue json) : TaveloVector2D(AnyInitializer<TaveloVector2D>::make(json)) {}

std::optional<TaveloVector2D> TaveloVector2D::fromValue(JSONValue json, InitializableSite* failure) noexcept {
    const auto object = json.objectValue();
    // Each failing read reports its own number, which tells a value that is no object from a bad x
    // or a bad y. x is read first, so when both are bad only x is reported.
    if (!object) return failedAt(failure, {kFile, 130});
    const auto first = firstNumberOrNumber(object->find("x"));
    if (!first) return failedAt(failure, {kFile, 141});
    const auto second = firstNumberOrNumber(object->find("y"));
    if (!second) return failedAt(failure, {kFile, 151});
    return TaveloVector2D(*first, *second);
}

void TaveloVector2D::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("x", x);
    container.encode("y", y);
}

TaveloVector3D::TaveloVector3D(const Decoder& decoder) {
    // Components are filled in order and the end is tested before each read: [4, 5] gives (4, 5,
    // 0) and [] gives (0, 0, 0). Elements after the third are not read.
    UnkeyedDecodingContainer container = decoder.unkeyedContainer();
    for (double* component : {&x, &y, &z}) {
        *component = container.isAtEnd() ? 0 : container.decode<double>();
    }
}

TaveloVector3D::TaveloVector3D(JSONValue json) : TaveloVector3D(AnyInitializer<TaveloVector3D>::make(json)) {}

std::optional<TaveloVector3D> TaveloVector3D::fromValue(JSONValue json, InitializableSite* failure) noexcept {
    const auto prefix = numberArrayPrefix<3>(json);
    // Only a missing prefix fails. Unlike in firstNumberOrNumber, the count is not tested, so a
    // short array is accepted.
    if (!prefix) return failedAt(failure, {kFile, 216});
    return TaveloVector3D(prefix->values[0], prefix->values[1], prefix->values[2]);
}

std::optional<TaveloVector3D> Decodable<TaveloVector3D>::probe(JSONValue value) noexcept {
    const auto array = value.arrayValue();
    if (!array) return std::nullopt;
    double components[3] = {0, 0, 0};
    auto it = array->begin();
    for (double& component : components) {
        // The end test must come before the dereference. A short array leaves the remaining
        // components at their preset 0, whereas an element that is present but no number rejects
        // the whole vector.
        if (it == array->end()) break;
        const auto number = Decodable<double>::probe(*it++);
        if (!number) return std::nullopt;
        component = *number;
    }
    return TaveloVector3D(components[0], components[1], components[2]);
}

void TaveloVector3D::encode(Encoder& encoder) const {
    // All three components are written, so a vector read from [4, 5] comes back as [4, 5, 0].
    UnkeyedEncodingContainer container = encoder.unkeyedContainer();
    container.encode(x);
    container.encode(y);
    container.encode(z);
}

} // namespace tavelo
