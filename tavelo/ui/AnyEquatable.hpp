#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace tavelo {

// Any equality-comparable value, its type erased. Two are equal only when they hold the same
// concrete type and those values compare equal: 1 and 1.0 differ.
class AnyEquatable {
public:
    // An optional AnyEquatable is never boxed: comparing two of them would otherwise ask whether
    // the optional itself is equality-comparable, which depends on this very constructor.
    template <class T>
        requires(!std::same_as<std::decay_t<T>, AnyEquatable>) &&
                (!std::same_as<std::decay_t<T>, std::optional<AnyEquatable>>) && std::equality_comparable<T>
    AnyEquatable(T value) : box_(std::make_shared<const Box<T>>(std::move(value))) {}

    friend bool operator==(const AnyEquatable& a, const AnyEquatable& b) { return a.box_->equals(*b.box_); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual bool equals(const Base& other) const = 0;
    };
    template <class T>
    struct Box final : Base {
        explicit Box(T v) : value(std::move(v)) {}
        bool equals(const Base& other) const override {
            const auto* same = dynamic_cast<const Box*>(&other);
            return same && static_cast<bool>(same->value == value);
        }
        T value;
    };

    std::shared_ptr<const Base> box_;
};

} // namespace tavelo
