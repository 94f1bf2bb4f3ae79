#pragma once

#include "platform/foundation/Decoder.hpp"
#include "tavelo/decoding/ClassFamily.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tavelo {

template <ClassFamilyType F>
using FamilyList = std::vector<std::shared_ptr<typename ClassFamily<F>::Base>>;

namespace detail {
// Two cursors over the list: the inspection cursor opens each element to read its type, the
// decoding cursor hands the same element, whole, to the class that type selects.
template <ClassFamilyType F>
FamilyList<F> decodeFamilyMembers(UnkeyedDecodingContainer inspection) {
    using Family = ClassFamily<F>;
    UnkeyedDecodingContainer decoding = inspection;
    FamilyList<F> members;
    members.reserve(*inspection.count());
    while (!inspection.isAtEnd()) {
        // An element that is not an object fails the whole list.
        const KeyedDecodingContainer element = inspection.nestedContainer();
        const F member = element.template tryDecode<F>(stringValue(Family::familyKey))
                             .value_or(Family::fallbackMember);
        members.push_back(Family::memberClass(member)(decoding.superDecoder()));
    }
    return members;
}
} // namespace detail

// decodeFamily with the member already found (KeyedDecodingContainer::members).
template <ClassFamilyType F>
FamilyList<F> decodeFamily(const KeyedDecodingContainer& container, std::string_view key,
                           const std::optional<JSONMember>& member) {
    return detail::decodeFamilyMembers<F>(container.nestedUnkeyedContainer(key, member));
}

// The list under `key`, each element decoded by the class its "ty" selects, in document order.
// A missing key, a value that is not a list, an element that is not an object and an element
// that fails to decode all throw.
template <ClassFamilyType F>
FamilyList<F> decodeFamily(const KeyedDecodingContainer& container, std::string_view key) {
    return decodeFamily<F>(container, key, container.object().findMember(key));
}

// decodeFamilyIfPresent with the member already found.
template <ClassFamilyType F>
std::optional<FamilyList<F>> decodeFamilyIfPresent(const KeyedDecodingContainer& container, std::string_view key,
                                                   const std::optional<JSONMember>& member) {
    if (!member || !member->value.isArray()) return std::nullopt;
    return detail::decodeFamilyMembers<F>(container.nestedUnkeyedContainer(key, member));
}

// As decodeFamily, but none (and no error) when the list cannot be opened: a missing key, null,
// or a value that is not a list. Errors of the elements still throw.
template <ClassFamilyType F>
std::optional<FamilyList<F>> decodeFamilyIfPresent(const KeyedDecodingContainer& container,
                                                   std::string_view key) {
    return decodeFamilyIfPresent<F>(container, key, container.object().findMember(key));
}

} // namespace tavelo
