#include "tavelo/core/TaveloVectors.hpp"

#include "tavelo/model/TypedValue.hpp"

namespace tavelo {

namespace {

constexpr std::string_view kFile = "VectorsExtensions";

// The first element of a non-empty array of numbers, as the keyed decoder reads [Double].
std::optional<double> firstOfNumberArray(JSONValue value) noexcept {
    const auto array = value.arrayValue();
    if (!array || array->empty()) return std::nullopt;
    for (JSONValue element : *array) {
        if (!element.isNumber()) return std::nullopt;
    }
    return (*array->begin()).doubleValue();
}

// The dictionary decoder's "[number, ...] or number".
std::optional<double> firstNumberOrNumber(JSONValue value) noexcept {
    if (auto prefix = numberArrayPrefix<1>(value); prefix && prefix->count > 0) return prefix->values[0];
    return convertUntyped<double>(value);
}

double decodeFirstOrNumber(const KeyedDecodingContainer& container, std::string_view key) {
    if (auto first = firstOfNumberArray(container.object().find(key))) return *first;
    return container.decode<double>(key);
}

} // namespace

TaveloVector1D::TaveloVector1D(const Decoder& decoder) {
    // The array form's error is dropped: a failure reports the plain-number attempt.
    if (auto first = firstOfNumberArray(decoder.value())) {
        value = *first;
    } else {
        value = decoder.decode<double>();
    }
}

TaveloVector1D::TaveloVector1D(JSONValue json) {
    const auto number = firstNumberOrNumber(json);
    if (!number) InitializableSite{kFile, 57}.fail();
    value = *number;
}

void TaveloVector1D::encode(Encoder& encoder) const { encoder.encode(value); }

TaveloVector2D::TaveloVector2D(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    x = decodeFirstOrNumber(container, "x");
    y = decodeFirstOrNumber(container, "y");
}

TaveloVector2D::TaveloVector2D(JSONValue json) {
    const auto object = json.objectValue();
    if (!object) InitializableSite{kFile, 130}.fail();
    const auto first = firstNumberOrNumber(object->find("x"));
    if (!first) InitializableSite{kFile, 141}.fail();
    const auto second = firstNumberOrNumber(object->find("y"));
    if (!second) InitializableSite{kFile, 151}.fail();
    x = *first;
    y = *second;
}

void TaveloVector2D::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("x", x);
    container.encode("y", y);
}

TaveloVector3D::TaveloVector3D(const Decoder& decoder) {
    UnkeyedDecodingContainer container = decoder.unkeyedContainer();
    for (double* component : {&x, &y, &z}) {
        *component = container.isAtEnd() ? 0 : container.decode<double>();
    }
}

TaveloVector3D::TaveloVector3D(JSONValue json) {
    const auto prefix = numberArrayPrefix<3>(json);
    if (!prefix) InitializableSite{kFile, 216}.fail();
    x = prefix->values[0];
    y = prefix->values[1];
    z = prefix->values[2];
}

void TaveloVector3D::encode(Encoder& encoder) const {
    UnkeyedEncodingContainer container = encoder.unkeyedContainer();
    container.encode(x);
    container.encode(y);
    container.encode(z);
}

} // namespace tavelo
