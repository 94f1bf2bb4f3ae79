#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "tavelo/decoding/RawEnum.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

// A package lists each animation once per entry; more entries than this are refused, since each
// one decodes a document.
inline constexpr std::size_t kDotTaveloMaxAnimations = 1000;

enum class DotTaveloAnimationMode { normal, bounce };

template <>
struct RawCases<DotTaveloAnimationMode> {
    using Raw = std::string_view;
    static constexpr std::string_view name = "DotTaveloAnimationMode";
    static constexpr std::array<std::pair<DotTaveloAnimationMode, Raw>, 2> cases{{
        {DotTaveloAnimationMode::normal, "normal"},
        {DotTaveloAnimationMode::bounce, "bounce"},
    }};
};

// One animation of the manifest. Present keys must have their JSON type; null counts as absent.
struct DotTaveloAnimation {
    DotTaveloAnimation() = default;
    explicit DotTaveloAnimation(const Decoder& decoder);
    void encode(Encoder& encoder) const;

    std::string id;
    std::optional<bool> loop;
    std::optional<double> speed;
    std::optional<std::int64_t> direction;
    std::optional<DotTaveloAnimationMode> mode;

    friend bool operator==(const DotTaveloAnimation&, const DotTaveloAnimation&) = default;
};

// The package's "manifest.json". Unknown keys are ignored.
struct DotTaveloManifest {
    DotTaveloManifest() = default;
    // "animations" required, at most kDotTaveloMaxAnimations of them.
    explicit DotTaveloManifest(const Decoder& decoder);
    void encode(Encoder& encoder) const;

    // Throws JSONParseError or DecodingError.
    static DotTaveloManifest decode(std::span<const std::uint8_t> data);

    std::vector<DotTaveloAnimation> animations;
    std::optional<std::string> version;
    std::optional<std::string> author;
    std::optional<std::string> generator;

    friend bool operator==(const DotTaveloManifest&, const DotTaveloManifest&) = default;
};

} // namespace tavelo
