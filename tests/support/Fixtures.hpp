#pragma once

#include "tavelo/model/TaveloAnimation.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tavelo::test {

// The bytes of fixtures/<name> (name with its extension); empty when the file cannot be read.
inline std::string fixtureText(std::string_view name) {
    std::ifstream file(std::string(TAVELO_SOURCE_DIR) + "/fixtures/" + std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline std::shared_ptr<const TaveloAnimation> decodeDocument(std::string_view text,
                                                             DecodingStrategy strategy = DecodingStrategy::dictionaryBased) {
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), strategy);
}

} // namespace tavelo::test
