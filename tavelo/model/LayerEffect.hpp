#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/decoding/ClassFamily.hpp"
#include "tavelo/model/EffectValue.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavelo {

enum class LayerEffectType { dropShadow, unknown };

template <>
struct RawCases<LayerEffectType> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "LayerEffectType";
    static constexpr std::array<std::pair<LayerEffectType, Raw>, 2> cases{{
        {LayerEffectType::dropShadow, 25},
        {LayerEffectType::unknown, 9999},
    }};
    static constexpr LayerEffectType fallback = LayerEffectType::unknown;
};

class LayerEffect;
using LayerEffectList = std::vector<std::shared_ptr<const LayerEffect>>;

// One entry of a layer's "ef": a named, typed effect with its parameters in document order.
class LayerEffect {
public:
    explicit LayerEffect(const Decoder& decoder);
    // File LayerEffect.
    explicit LayerEffect(JSONObject dictionary);
    virtual ~LayerEffect() = default;

    virtual void encode(Encoder& encoder) const;

    // Drop shadows for "ty" 25, plain effects otherwise; the first error fails the list.
    static LayerEffectList listFromDictionaries(const JSONObjectArray& dictionaries);

    std::string name;
    LayerEffectType type = LayerEffectType::unknown;
    EffectValueList effects;
};

// An effect of type 25; the engines find its parameters among `effects` by name.
class DropShadowEffect : public LayerEffect {
public:
    using LayerEffect::LayerEffect;
};

template <>
struct ClassFamily<LayerEffectType> {
    using Base = const LayerEffect;
    static constexpr Discriminator familyKey = Discriminator::type;
    static constexpr LayerEffectType fallbackMember = LayerEffectType::unknown;
    static MemberClass<Base> memberClass(LayerEffectType member);
};

} // namespace tavelo
