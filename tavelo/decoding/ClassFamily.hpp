#pragma once

#include "platform/foundation/Decoder.hpp"
#include "tavelo/decoding/Discriminator.hpp"

#include <concepts>
#include <memory>

namespace tavelo {

// The class that decodes one member of a family: it reads the whole element, "ty" included.
template <typename Base>
using MemberClass = std::shared_ptr<Base> (*)(const Decoder&);

// A type enumeration of a polymorphic model list (layers, shape items, ...). A family F
// specialises ClassFamily<F> with
//   using Base = LayerModel;                                  // element type of the lists
//   static constexpr Discriminator familyKey = Discriminator::type;
//   static constexpr F fallbackMember = F::unknown;          // type key absent or unreadable
//   static MemberClass<Base> memberClass(F member);
// and is itself keyed-decodable (Decodable<F>).
template <typename F>
struct ClassFamily;

template <typename F>
concept ClassFamilyType = requires(F member) {
    typename ClassFamily<F>::Base;
    { ClassFamily<F>::familyKey } -> std::convertible_to<Discriminator>;
    { ClassFamily<F>::fallbackMember } -> std::convertible_to<F>;
    { ClassFamily<F>::memberClass(member) } -> std::same_as<MemberClass<typename ClassFamily<F>::Base>>;
    { Decodable<F>::decode(std::declval<const Decoder&>()) } -> std::same_as<F>;
};

} // namespace tavelo
