#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/decoding/ClassFamily.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavelo {

enum class EffectValueType { slider, angle, color, unknown };

template <>
struct RawCases<EffectValueType> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "EffectValueType";
    static constexpr std::array<std::pair<EffectValueType, Raw>, 4> cases{{
        {EffectValueType::slider, 0},
        {EffectValueType::angle, 1},
        {EffectValueType::color, 2},
        {EffectValueType::unknown, 9999},
    }};
    static constexpr EffectValueType fallback = EffectValueType::unknown;
};

class EffectValue;
using EffectValueList = std::vector<std::shared_ptr<const EffectValue>>;

// One named parameter of a layer effect ("ef" of an effect).
class EffectValue {
public:
    // "ty" then "nm", both required.
    explicit EffectValue(const Decoder& decoder);
    // Never fails: an unreadable type is unknown, an unreadable name "Effect".
    explicit EffectValue(JSONObject dictionary);
    virtual ~EffectValue() = default;

    virtual void encode(Encoder& encoder) const;

    // The value of the class that "ty" selects; none for an integer type that names no kind.
    static std::shared_ptr<const EffectValue> fromDictionary(JSONObject dictionary);
    // In document order, without the values that give none; the first error fails the list.
    static EffectValueList listFromDictionaries(const JSONObjectArray& dictionaries);

    EffectValueType type = EffectValueType::unknown;
    std::string name;

protected:
    EffectValue() = default;
    void decodeBase(const Decoder& decoder);
    void decodeBase(JSONObject dictionary);
};

// A slider or an angle.
class Vector1DEffectValue : public EffectValue {
public:
    // A missing or broken "v" leaves the value null.
    explicit Vector1DEffectValue(const Decoder& decoder);
    // File Vector1DEffectValue: "v" is required.
    explicit Vector1DEffectValue(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloVector1D> value;
};

class ColorEffectValue : public EffectValue {
public:
    explicit ColorEffectValue(const Decoder& decoder);
    // File ColorEffectValue: "v" is required.
    explicit ColorEffectValue(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloColor> value;
};

template <>
struct ClassFamily<EffectValueType> {
    using Base = const EffectValue;
    static constexpr Discriminator familyKey = Discriminator::type;
    static constexpr EffectValueType fallbackMember = EffectValueType::unknown;
    static MemberClass<Base> memberClass(EffectValueType member);
};

} // namespace tavelo
