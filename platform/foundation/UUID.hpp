#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// A 128-bit universally unique identifier.
class UUID {
public:
    // A new random identifier (version 4, RFC 4122 variant).
    UUID();
    explicit UUID(const std::array<std::uint8_t, 16>& bytes) noexcept : bytes_(bytes) {}

    // Reads "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" in either case; none otherwise.
    static std::optional<UUID> fromString(std::string_view text);

    // Upper-case hex digits in groups of 8-4-4-4-12, as the platform writes them.
    std::string uuidString() const;
    const std::array<std::uint8_t, 16>& bytes() const noexcept { return bytes_; }

    bool operator==(const UUID&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_;
};

} // namespace tavelo

template <>
struct std::hash<tavelo::UUID> {
    std::size_t operator()(const tavelo::UUID& uuid) const noexcept;
};
