#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/Keyframe.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tavelo {

// One keyframe record of a document as written: {"s", "e", "t", "h", "i", "o", "ti", "to"}.
// A record's "i" and "ti" belong to the span that ends at the next keyframe.
template <typename T>
struct KeyframeData {
    std::optional<T> startValue;
    std::optional<T> endValue;
    std::optional<CGFloat> time;
    std::optional<std::int64_t> hold;
    std::optional<TaveloVector2D> inTangent;
    std::optional<TaveloVector2D> outTangent;
    std::optional<TaveloVector3D> spatialInTangent;
    std::optional<TaveloVector3D> spatialOutTangent;

    KeyframeData() = default;

    // Each key only if present (null counts as absent); a present value of the wrong form fails.
    explicit KeyframeData(const Decoder& decoder) {
        const KeyedDecodingContainer container = decoder.container();
        const auto [s, e, t, h, i, o, ti, to] = container.members({"s", "e", "t", "h", "i", "o", "ti", "to"});
        startValue = container.decodeIfPresent<T>(s);
        endValue = container.decodeIfPresent<T>(e);
        time = container.decodeIfPresent<CGFloat>(t);
        hold = container.decodeIfPresent<std::int64_t>(h);
        inTangent = container.decodeIfPresent<TaveloVector2D>(i);
        outTangent = container.decodeIfPresent<TaveloVector2D>(o);
        spatialInTangent = container.decodeIfPresent<TaveloVector3D>(ti);
        spatialOutTangent = container.decodeIfPresent<TaveloVector3D>(to);
    }

    // Never fails: a field that does not read counts as absent.
    explicit KeyframeData(JSONObject dictionary)
        requires AnyInitializable<T>
    {
        const auto [s, e, t, h, i, o, ti, to] = dictionary.findAll({"s", "e", "t", "h", "i", "o", "ti", "to"});
        startValue = probeValue<T>(s);
        endValue = probeValue<T>(e);
        time = convertUntyped<double>(t);
        hold = convertUntyped<std::int64_t>(h);
        inTangent = probeValue<TaveloVector2D>(i);
        outTangent = probeValue<TaveloVector2D>(o);
        spatialInTangent = probeValue<TaveloVector3D>(ti);
        spatialOutTangent = probeValue<TaveloVector3D>(to);
    }

    bool isHold() const noexcept { return hold && *hold > 0; }

    void encode(Encoder& encoder) const {
        KeyedEncodingContainer container = encoder.container();
        container.encodeIfPresent("s", startValue);
        container.encodeIfPresent("e", endValue);
        container.encodeIfPresent("t", time);
        container.encodeIfPresent("h", hold);
        container.encodeIfPresent("i", inTangent);
        container.encodeIfPresent("o", outTangent);
        container.encodeIfPresent("ti", spatialInTangent);
        container.encodeIfPresent("to", spatialOutTangent);
    }
};

// An animatable property: its keyframes in document order (possibly none; one is a constant)
// and the document's expression text, kept but never evaluated. Immutable once built.
// Most properties of a document are constants, so a single keyframe is kept in place and only
// two or more take a vector; an absent expression costs one null pointer.
template <typename T>
class KeyframeGroup {
public:
    explicit KeyframeGroup(std::vector<Keyframe<T>> keyframes) : keyframes_(adopted(std::move(keyframes))) {}
    KeyframeGroup(std::vector<Keyframe<T>> keyframes, std::optional<std::string> unsupportedAfterEffectsExpression)
        : keyframes_(adopted(std::move(keyframes))), expression_(owned(std::move(unsupportedAfterEffectsExpression))) {}

    // A constant: one held keyframe at time 0.
    explicit KeyframeGroup(T value) : keyframes_(std::in_place_type<Keyframe<T>>, std::move(value)) {}
    KeyframeGroup(T value, std::optional<std::string> unsupportedAfterEffectsExpression)
        : keyframes_(std::in_place_type<Keyframe<T>>, std::move(value)),
          expression_(owned(std::move(unsupportedAfterEffectsExpression))) {}

    KeyframeGroup(const KeyframeGroup& other)
        : keyframes_(other.keyframes_), expression_(other.expression_ ? owned(*other.expression_) : nullptr) {}
    KeyframeGroup(KeyframeGroup&&) noexcept = default;
    KeyframeGroup& operator=(const KeyframeGroup& other) {
        if (this != &other) *this = KeyframeGroup(other);
        return *this;
    }
    KeyframeGroup& operator=(KeyframeGroup&&) noexcept = default;

    // {"k": value or [records], "x": expression}.
    explicit KeyframeGroup(const Decoder& decoder) {
        const KeyedDecodingContainer container = decoder.container();
        expression_ = owned(container.tryDecode<std::string>("x"));
        // The constant form; its failure only means that "k" holds records.
        if constexpr (detail::Probeable<T>) {
            if (auto value = Decodable<T>::probe(container.object().find("k"))) {
                keyframes_.template emplace<Keyframe<T>>(std::move(*value));
                return;
            }
        } else if (container.contains("k")) {
            try {
                keyframes_.template emplace<Keyframe<T>>(container.decode<T>("k"));
                return;
            } catch (const DecodingError&) {
            }
        }
        UnkeyedDecodingContainer list = container.nestedUnkeyedContainer("k");
        const std::size_t count = *list.count();
        std::optional<KeyframeData<T>> previous;
        while (!list.isAtEnd()) {
            KeyframeData<T> record = list.decode<KeyframeData<T>>();
            if (!appendKeyframe(record, previous ? &*previous : nullptr, count)) {
                throw container.dataCorruptedError("k", "Missing keyframe data.");
            }
            previous = std::move(record);
        }
    }

    // The same form, and also a single record object under "k"; throws InitializableError
    // ("KeyframeGroup").
    explicit KeyframeGroup(JSONObject dictionary)
        requires AnyInitializable<T>
    {
        const auto [data, expression] = dictionary.findAll({"k", "x"});
        expression_ = owned(convertUntyped<std::string>(expression));
        if (data.isPresent()) {
            if (auto value = probeValue<T>(data)) {
                keyframes_.template emplace<Keyframe<T>>(std::move(*value));
                return;
            }
        }
        std::optional<KeyframeData<T>> previous;
        const auto add = [&](JSONObject object, std::size_t count) {
            KeyframeData<T> record(object);
            if (!appendKeyframe(record, previous ? &*previous : nullptr, count)) {
                InitializableSite{"KeyframeGroup", 175}.fail();
            }
            previous = std::move(record);
        };
        if (const auto single = data.objectValue()) {
            add(*single, 1);
        } else if (const auto list = convertUntyped<JSONObjectArray>(data)) {
            for (const JSONObject object : *list) add(object, list->size());
        } else {
            InitializableSite{"KeyframeGroup", 166}.fail();
        }
    }

    // A constant as its bare value; otherwise one record per keyframe (each with the next
    // keyframe's tangents as "i" and "ti"), so that decoding gives the same group back.
    void encode(Encoder& encoder) const {
        KeyedEncodingContainer container = encoder.container();
        const std::span<const Keyframe<T>> all = keyframes();
        if (all.size() == 1 && isConstant(all.front())) {
            container.encode("k", all.front().value);
            return;
        }
        UnkeyedEncodingContainer list = container.nestedUnkeyedContainer("k");
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Keyframe<T>& keyframe = all[i];
            const Keyframe<T>* next = i + 1 < all.size() ? &all[i + 1] : nullptr;
            KeyframeData<T> record;
            record.startValue = keyframe.value;
            if (next) {
                record.endValue = next->value;
                record.inTangent = next->inTangent();
                record.spatialInTangent = next->spatialInTangent();
            }
            record.time = keyframe.time;
            if (keyframe.isHold) record.hold = 1;
            record.outTangent = keyframe.outTangent();
            record.spatialOutTangent = keyframe.spatialOutTangent();
            list.encode(record);
        }
    }

    std::span<const Keyframe<T>> keyframes() const noexcept {
        if (const auto* single = std::get_if<Keyframe<T>>(&keyframes_)) return {single, 1};
        return *std::get_if<std::vector<Keyframe<T>>>(&keyframes_);
    }
    std::optional<std::string_view> unsupportedAfterEffectsExpression() const noexcept {
        if (!expression_) return std::nullopt;
        return *expression_;
    }

    // Every value transformed (a failure of the transform propagates); times, holds, tangents and
    // the expression kept.
    template <typename F>
    auto map(F&& transform) const {
        using U = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
        std::vector<Keyframe<U>> mapped;
        const std::span<const Keyframe<T>> all = keyframes();
        mapped.reserve(all.size());
        for (const Keyframe<T>& keyframe : all) mapped.push_back(keyframe.withValue(transform(keyframe.value)));
        std::optional<std::string> expression;
        if (expression_) expression = *expression_;
        return KeyframeGroup<U>(std::move(mapped), std::move(expression));
    }

    // The expression is not compared.
    friend bool operator==(const KeyframeGroup& a, const KeyframeGroup& b)
        requires std::equality_comparable<T>
    {
        return std::ranges::equal(a.keyframes(), b.keyframes());
    }

private:
    static bool isConstant(const Keyframe<T>& keyframe) noexcept {
        return keyframe.time == 0 && keyframe.isHold && !keyframe.hasTangents();
    }

    static std::unique_ptr<const std::string> owned(std::optional<std::string> expression) {
        if (!expression) return nullptr;
        return std::make_unique<const std::string>(std::move(*expression));
    }

    using Storage = std::variant<std::vector<Keyframe<T>>, Keyframe<T>>;

    // One keyframe stays in place; an empty list is the empty vector.
    static Storage adopted(std::vector<Keyframe<T>>&& keyframes) {
        if (keyframes.size() == 1) return Storage(std::in_place_type<Keyframe<T>>, std::move(keyframes.front()));
        return Storage(std::in_place_type<std::vector<Keyframe<T>>>, std::move(keyframes));
    }

    // The keyframe of a record: its value (or the previous record's end value) and time, the
    // previous record's "i" and "ti". False when the value or the time is missing. The value is
    // moved out: neither record reads it again. A list of `count` = 1 keeps its keyframe in place.
    bool appendKeyframe(KeyframeData<T>& record, KeyframeData<T>* previous, std::size_t count) {
        std::optional<T>& value = record.startValue ? record.startValue
                                                    : (previous ? previous->endValue : record.startValue);
        if (!value || !record.time) return false;
        Keyframe<T> keyframe(std::move(*value), *record.time, record.isHold(), previous ? previous->inTangent : std::nullopt,
                             record.outTangent, previous ? previous->spatialInTangent : std::nullopt,
                             record.spatialOutTangent);
        if (count == 1) {
            keyframes_.template emplace<Keyframe<T>>(std::move(keyframe));
            return true;
        }
        auto& list = *std::get_if<std::vector<Keyframe<T>>>(&keyframes_);
        if (list.empty()) list.reserve(count);
        list.push_back(std::move(keyframe));
        return true;
    }

    Storage keyframes_;
    std::unique_ptr<const std::string> expression_;
};

} // namespace tavelo

template <typename T>
    requires requires(const tavelo::Keyframe<T>& k) { std::hash<tavelo::Keyframe<T>>{}(k); }
struct std::hash<tavelo::KeyframeGroup<T>> {
    std::size_t operator()(const tavelo::KeyframeGroup<T>& group) const noexcept {
        tavelo::Hasher hasher;
        for (const auto& keyframe : group.keyframes()) hasher.combineHash(std::hash<tavelo::Keyframe<T>>{}(keyframe));
        return hasher.finalize();
    }
};
