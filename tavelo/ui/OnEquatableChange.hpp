#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace tavelo {

// Runs `perform` with the new value after each pass in which `of` changed, never at the first
// appearance. The host has one change form, so this is that form under the library's name.
template <class V, class T>
auto onEquatableChange(const V& view, T of, std::type_identity_t<std::function<void(const T&)>> perform) {
    return view.onChange(std::move(of), std::move(perform));
}

} // namespace tavelo
