#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace tavelo {

// Any equality-comparable value, its type erased. Two are equal only when they hold the same
// concrete type and those values compare equal: 1 and 1.0 differ.
class AnyEquatable {
public:
    // Explicit: otherwise comparing two optional values would try to box one of the optionals.
    template <class T>
        requires std::equality_comparable<T> && (!std::same_as<std::decay_t<T>, AnyEquatable>)
    explicit AnyEquatable(T value) : box_(std::make_shared<const Box<T>>(std::move(value))) {}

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
