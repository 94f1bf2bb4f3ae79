/*
 * Stores value providers under keypaths that may contain wildcards and finds the one that applies
 * to a given property. Matching turns the registered keypath into a regular expression that ICU
 * runs. Entries are kept in order of registration and searched from the newest back, so a later
 * provider wins over an earlier one that also matches. A provider's storage is then turned into
 * untyped keyframes, and a value that cannot be converted is reported to the logger.
 */
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"

#include "platform/foundation/UUID.hpp"
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tavelo {
namespace {

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would be found at every position
// and the loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string joined(const std::vector<std::string>& keys, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) text += separator;
        text += keys[i];
    }
    return text;
}

// The visitor needs an overload for each alternative of AnyValue; adding an alternative that none
// accepts stops this from compiling.
std::string_view anyValueTypeName(const AnyValue& value) {
    struct Names {
        std::string_view operator()(const TaveloVector1D&) const { return "TaveloVector1D"; }
        std::string_view operator()(const TaveloVector3D&) const { return "TaveloVector3D"; }
        std::string_view operator()(const TaveloColor&) const { return "TaveloColor"; }
        std::string_view operator()(const BezierPath&) const { return "BezierPath"; }
        std::string_view operator()(const TextDocument&) const { return "TextDocument"; }
        std::string_view operator()(const std::vector<double>&) const { return "Array<Double>"; }
        std::string_view operator()(const std::vector<TaveloVector1D>&) const { return "Array<TaveloVector1D>"; }
    };
    return std::visit(Names{}, value);
}

} // namespace

bool matches(const AnimationKeypath& keypath, const AnimationKeypath& pattern) {
    // The anchors make the pattern cover the whole keypath, although find would otherwise accept a
    // match inside it.
    std::string expression = "^";
    expression += joined(pattern.keys(), "\\.");
    expression += '$';
    // Placeholders that occur in no keypath keep the replacements from acting on each other.
    const std::string doubleWildcard = UUID().uuidString();
    const std::string singleWildcard = UUID().uuidString();
    // Double wildcards have to go first, or the next line would read each as two single ones.
    replaceAll(expression, "**", doubleWildcard);
    replaceAll(expression, "*", singleWildcard);
    // Takes the following dot along, so the wildcard can also stand for no key at all: **.Color
    // becomes ^.*Color$, which matches Color as well as Layer.Color.
    replaceAll(expression, doubleWildcard + "\\.", ".*");
    // Handles a double wildcard with no dot after it, as at the end of Layer.**.
    replaceAll(expression, doubleWildcard, ".*");
    // A single wildcard stands for exactly one non-empty key: Layer.*.Color matches
    // Layer.Fill.Color but not Layer.Group.Fill.Color.
    replaceAll(expression, singleWildcard, "[^.]+");

    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expression), 0, parseError, status));
    if (U_FAILURE(status) || !compiled) return false;
    // The matcher refers to this string and to the compiled pattern without copying them, so both
    // have to outlive it.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(keypath.string());
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(text, status));
    if (U_FAILURE(status) || !matcher) return false;
    // Backtracking can grow steeply with several wildcards. Reaching either limit sets a failure
    // status in find, and the result is then no match.
    matcher->setTimeLimit(kKeypathMatchTimeLimit, status);
    matcher->setStackLimit(kKeypathMatchStackLimit, status);
    if (U_FAILURE(status)) return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

// Both checks only report to the logger; their outcome is not used here, so the provider is stored
// whenever the logger returns.
void ValueProviderStore::setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, AnimationKeypath keypath) {
    logger_->assert_(
        [&] { return !std::holds_alternative<ClosureStorage<AnyValue>>(valueProvider->typeErasedStorage()); },
        CompatibilityMessage::valueProviderClosure);
    // An empty keypath is handled apart because back() must not be called on an empty list.
    const std::string lastKey = keypath.keys().empty() ? std::string() : keypath.keys().back();
    logger_->assert_([&] { return fromRaw<PropertyName>(lastKey).has_value(); },
                     [&] {
                         std::string supported;
                         for (const PropertyName name : allPropertyNames) {
                             if (!supported.empty()) supported += ", ";
                             supported += raw(name);
                         }
                         std::string text =
                             "The Core Animation rendering engine currently doesn't support customizing \"";
                         text += lastKey;
                         text += "\" properties. Supported properties are: ";
                         text += supported;
                         text += '.';
                         return text;
                     });
    // Replaces an entry only when its keypath is equal, not when it merely matches. The
    // replacement goes to the end and so becomes the newest: setting A, B and A again leaves B, A.
    // This has to run before the keypath is moved.
    std::erase_if(valueProviders_, [&](const Entry& entry) { return entry.keypath == keypath; });
    valueProviders_.push_back({std::move(keypath), std::move(valueProvider)});
}

void ValueProviderStore::removeValueProviders(const AnimationKeypath& pattern) {
    // Here the stored keypath is the text and the argument is the pattern, the reverse of
    // entryMatching.
    std::erase_if(valueProviders_, [&](const Entry& entry) { return matches(entry.keypath, pattern); });
}

// The result points into the stored list, so it must not be kept across a call that sets or
// removes providers. Null means that no entry matches.
const ValueProviderStore::Entry* ValueProviderStore::entryMatching(const AnimationKeypath& keypath) const {
    const auto found = std::find_if(valueProviders_.rbegin(), valueProviders_.rend(),
                                    [&](const Entry& entry) { return matches(keypath, entry.keypath); });
    return found == valueProviders_.rend() ? nullptr : &*found;
}

std::optional<std::vector<Keyframe<AnyValue>>>
ValueProviderStore::untypedKeyframes(const AnyValueProvider& provider, const LayerAnimationContext& context) {
    AnyValueProviderStorage storage = provider.typeErasedStorage();
    // A single value becomes a list of one keyframe, so callers deal with constant and animated
    // providers alike.
    if (auto* single = std::get_if<SingleValueStorage<AnyValue>>(&storage)) {
        std::vector<Keyframe<AnyValue>> keyframes;
        keyframes.emplace_back(std::move(single->value));
        return keyframes;
    }
    if (auto* keyframes = std::get_if<AnyKeyframesStorage>(&storage)) return std::move(keyframes->keyframes);
    // Reached by storage that is neither a single value nor keyframes, such as a closure.
    context.reportCompatibilityIssue(CompatibilityMessage::valueProviderClosure);
    return std::nullopt;
}

void ValueProviderStore::reportFailedConversion(const AnyValue& value, const AnyValueProvider& provider,
                                                std::string_view expectedType) const {
    // The message names the type actually held by the value and the dynamic type of the provider.
    logger_->assertionFailure([&] {
        return "Could not convert value of type " + std::string(anyValueTypeName(value)) + " from " +
               ClassReference(typeid(provider)).description() + " to expected type " + std::string(expectedType);
    });
}

} // namespace tavelo
