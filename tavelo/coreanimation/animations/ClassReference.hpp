#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace tavelo {

// A class as a value: equal when it is the identical class, hashed by that identity.
struct ClassReference {
    std::type_index type;

    explicit ClassReference(const std::type_info& info) noexcept : type(info) {}

    template <typename T>
    static ClassReference of() noexcept {
        return ClassReference(typeid(T));
    }

    // The class's unqualified name, e.g. "ShapeLayer".
    std::string description() const;

    friend bool operator==(const ClassReference&, const ClassReference&) = default;
};

} // namespace tavelo

template <>
struct std::hash<tavelo::ClassReference> {
    std::size_t operator()(const tavelo::ClassReference& reference) const noexcept {
        return std::hash<std::type_index>{}(reference.type);
    }
};
