/*
 * Makes random identifiers and turns them into text and back, as sixteen bytes in reading order. A
 * new one draws two 64-bit numbers from a generator seeded once per thread and then overwrites the
 * version and variant bits, while fromString keeps those bits as read. The hash feeds in the same
 * bytes that equality compares.
 */
#include "platform/foundation/UUID.hpp"

#include <random>

#include "platform/foundation/Hasher.hpp"

namespace tavelo {

namespace {

std::mt19937_64& threadGenerator() {
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

} // namespace

UUID::UUID() : bytes_{} {
    auto& generator = threadGenerator();
    for (std::size_t i = 0; i < 16; i += 8) {
        const std::uint64_t bits = generator();
        for (std::size_t k = 0; k < 8; ++k) bytes_[i + k] = static_cast<std::uint8_t>(bits >> (8 * k));
    }
    // Byte 6 gets 4 as its high digit and byte 8 gets binary 10 as its top bits: 0xFF becomes 0x4F
    // in byte 6 and 0xBF in byte 8.
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        // The groups between dashes have even lengths, so reading in pairs keeps i + 1 within the
        // 36 characters.
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isDashPosition(i + 1)) return std::nullopt;
        bytes[byte++] = static_cast<std::uint8_t>(high << 4 | low);
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
        // fromString expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += hex[bytes_[i] >> 4];
        text += hex[bytes_[i] & 15];
    }
    return text;
}

} // namespace tavelo

std::size_t std::hash<tavelo::UUID>::operator()(const tavelo::UUID& uuid) const noexcept {
    tavelo::Hasher hasher;
    for (const std::uint8_t byte : uuid.bytes()) hasher.combine(byte);
    return hasher.finalize();
}
