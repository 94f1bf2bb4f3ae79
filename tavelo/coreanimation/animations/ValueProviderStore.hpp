#pragma once

#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/coreanimation/animations/ClassReference.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/coreanimation/animations/LayerProperty.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {

// Bounds on one keypath match: matching steps of the expression engine (each on the order of a
// millisecond) and bytes of its backtracking stack. A match that reaches either is no match.
// Keypaths are a few short names and match in far less than a step; 50 steps and 256 KiB stop a
// pattern that backtracks without end within a few frames' time and before it takes much memory.
inline constexpr std::int32_t kKeypathMatchTimeLimit = 50;
inline constexpr std::int32_t kKeypathMatchStackLimit = 256 * 1024;

// Whether `keypath` (a concrete keypath, as built while animations are added) matches `pattern`
// (a registered keypath, possibly with wildcards). The pattern's keys become a regular expression
// unescaped, so "Shape (1)" holds a group, not parentheses: "*" is one or more characters other
// than ".", "**" with the separator after it any run of text. A pattern that does not compile is
// no match.
bool matches(const AnimationKeypath& keypath, const AnimationKeypath& pattern);

// The value providers registered with one Core Animation root, read while its animations are
// built. Later registrations take precedence; no two entries have equal keypaths.
class ValueProviderStore {
public:
    struct Entry {
        AnimationKeypath keypath;
        std::shared_ptr<AnyValueProvider> valueProvider;
    };

    explicit ValueProviderStore(std::shared_ptr<TaveloLogger> logger) : logger_(std::move(logger)) {}

    const std::shared_ptr<TaveloLogger>& logger() const noexcept { return logger_; }
    const std::vector<Entry>& valueProviders() const noexcept { return valueProviders_; }

    // Replaces the entry of an equal keypath. A closure provider or a last key that names no
    // customisable property is told to the logger, and stored all the same.
    void setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, AnimationKeypath keypath);

    // Removes every entry whose keypath matches `pattern`; the rest keep their order.
    void removeValueProviders(const AnimationKeypath& pattern);

    // The keyframes, already of the layer's value type, of the last registered provider that
    // matches `keypath`; none without such a provider, when it vends no keyframes, or when any of
    // its values does not convert. A closure provider is a compatibility issue (thrown in abort
    // mode).
    template <LayerValueType V>
    std::optional<KeyframeGroup<V>> customKeyframes(const CustomizableProperty<V>& property,
                                                    const AnimationKeypath& keypath,
                                                    const LayerAnimationContext& context) const;

private:
    // The keyframes of a provider, untyped; none for a closure (after the report).
    static std::optional<std::vector<Keyframe<AnyValue>>> untypedKeyframes(const AnyValueProvider& provider,
                                                                           const LayerAnimationContext& context);
    void reportFailedConversion(const AnyValue& value, const AnyValueProvider& provider,
                                std::string_view expectedType) const;
    const Entry* entryMatching(const AnimationKeypath& keypath) const;

    std::shared_ptr<TaveloLogger> logger_;
    std::vector<Entry> valueProviders_;
};

template <LayerValueType V>
std::optional<KeyframeGroup<V>> ValueProviderStore::customKeyframes(const CustomizableProperty<V>& property,
                                                                    const AnimationKeypath& keypath,
                                                                    const LayerAnimationContext& context) const {
    if (context.recordHierarchyKeypath) context.recordHierarchyKeypath(keypath.string());
    const Entry* entry = entryMatching(keypath);
    if (!entry) return std::nullopt;
    const AnyValueProvider& provider = *entry->valueProvider;
    auto keyframes = untypedKeyframes(provider, context);
    // A provider without keyframes leaves the document's animation in place.
    if (!keyframes || keyframes->empty()) return std::nullopt;
    std::vector<Keyframe<V>> converted;
    converted.reserve(keyframes->size());
    bool complete = true;
    for (const Keyframe<AnyValue>& keyframe : *keyframes) {
        if (auto value = property.conversion(keyframe.value, provider)) {
            converted.push_back(keyframe.withValue(std::move(*value)));
        } else {
            reportFailedConversion(keyframe.value, provider, LayerValue<V>::typeName);
            complete = false;
        }
    }
    if (!complete) return std::nullopt;
    return KeyframeGroup<V>(std::move(converted));
}

} // namespace tavelo
