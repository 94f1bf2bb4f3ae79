/*
 * Wraps a hashable value behind a type-erased, immutable box, so that values of different types
 * can be compared or used as keys together. Comparing and hashing go through the box's virtual
 * calls to the stored type's own operators, and copies of a wrapper share one box.
 */
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace tavelo {

template <class T>
concept HashableValue = std::equality_comparable<T> && requires(const T& value) {
    { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
};

// A hashable value of any type: values of different types compare unequal, values of one type
// compare and hash as that type does.
class AnyHashable {
public:
    // Leaving out AnyHashable itself keeps a wrapper from being boxed inside another one.
    template <HashableValue T>
        requires(!std::same_as<std::remove_cvref_t<T>, AnyHashable>)
    explicit AnyHashable(T value) : _box(std::make_shared<const Box<T>>(std::move(value))) {}

    friend bool operator==(const AnyHashable& a, const AnyHashable& b) { return a._box->equals(*b._box); }
    std::size_t hash() const { return _box->hash(); }

private:
    struct BoxBase {
        virtual ~BoxBase() = default;
        virtual std::type_index type() const noexcept = 0;
        virtual bool equals(const BoxBase& other) const = 0;
        virtual std::size_t hash() const = 0;
    };

    template <class T>
    struct Box final : BoxBase {
        explicit Box(T v) : value(std::move(v)) {}
        std::type_index type() const noexcept override { return typeid(T); }
        bool equals(const BoxBase& other) const override {
            // The type test must come first, as it is what makes the downcast valid. An int 1 and
            // a long 1 therefore differ.
            return other.type() == type() && static_cast<const Box&>(other).value == value;
        }
        std::size_t hash() const override { return std::hash<T>{}(value); }
        T value;
    };

    std::shared_ptr<const BoxBase> _box;
};

} // namespace tavelo

// Lets AnyHashable serve as a key in the standard unordered containers.
template <>
struct std::hash<tavelo::AnyHashable> {
    std::size_t operator()(const tavelo::AnyHashable& value) const { return value.hash(); }
};
