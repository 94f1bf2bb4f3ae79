#pragma once

#include "tavelo/model/TaveloAnimation.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo::test {

// The bytes of fixtures/<name> (name with its extension); empty when the file cannot be read.
inline std::string fixtureText(std::string_view name) {
    std::ifstream file(std::string(TAVELO_SOURCE_DIR) + "/fixtures/" + std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The names of the JSON documents in fixtures/, without their extension, sorted.
inline std::vector<std::string> fixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAVELO_SOURCE_DIR) + "/fixtures")) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::shared_ptr<const TaveloAnimation> decodeDocument(std::string_view text,
                                                             DecodingStrategy strategy = DecodingStrategy::dictionaryBased) {
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), strategy);
}

} // namespace tavelo::test
