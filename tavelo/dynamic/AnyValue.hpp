#pragma once

#include "tavelo/core/BezierPath.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/TextDocument.hpp"

#include <concepts>
#include <type_traits>
#include <variant>
#include <vector>

namespace tavelo {

// An untyped value of a value provider: one of the value types that providers vend and that
// keyframed properties of a document hold. A list of doubles is a gradient; a list of scalars is
// what a group interpolator gives for a dash pattern.
using AnyValue = std::variant<TaveloVector1D, TaveloVector3D, TaveloColor, BezierPath, TextDocument,
                              std::vector<double>, std::vector<TaveloVector1D>>;

namespace detail {
template <typename T, typename Variant>
struct IsAlternative : std::false_type {};
template <typename T, typename... Alternatives>
struct IsAlternative<T, std::variant<Alternatives...>> : std::bool_constant<(std::same_as<T, Alternatives> || ...)> {};
} // namespace detail

// A type that an untyped value can hold.
template <typename T>
concept AnyValueAlternative = detail::IsAlternative<T, AnyValue>::value;

} // namespace tavelo
