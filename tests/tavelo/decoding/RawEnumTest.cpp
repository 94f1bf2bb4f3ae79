/*
 * Checks the lookup from a raw text code to its enum value, driven by the RawCases table that is
 * specialised for each enum. Code covers texts of up to eight bytes and Wide adds one of nine, so
 * that tables with and without a longer text are both exercised. ShapeType adds two lookups on an
 * enum of the model.
 */
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/model/ShapeItem.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tavelo {
namespace {

// longer has no row in the table below, which is why the array size there is 3 and not 4.
enum class Code { a, ab, long8, longer };

} // namespace

template <>
struct RawCases<Code> {
    using Raw = std::string_view;
    static constexpr std::string_view name = "Code";
    static constexpr std::array<std::pair<Code, Raw>, 3> cases{{
        {Code::a, "a"},
        {Code::ab, "ab"},
        {Code::long8, "eightchr"},
    }};
};

namespace {

enum class Wide { shortCode, longCode };

} // namespace

template <>
struct RawCases<Wide> {
    using Raw = std::string_view;
    static constexpr std::string_view name = "Wide";
    static constexpr std::array<std::pair<Wide, Raw>, 2> cases{{
        {Wide::shortCode, "s"},
        {Wide::longCode, "ninechars"},
    }};
};

namespace {

using namespace std::string_view_literals;

// Codes of up to eight bytes match as packed integers: lengths, prefixes and zero bytes must still
// tell them apart.
TEST(RawEnum, CodesMatchExactly) {
    // The sv suffix keeps the zero byte: "a\0"sv has two bytes, where converting the plain literal
    // would stop at the zero and give "a", which does match.
    const struct {
        std::string_view raw;
        std::optional<Code> expected;
    } cases[] = {
        {"a", Code::a},
        {"ab", Code::ab},
        {"eightchr", Code::long8},
        {"", std::nullopt},
        {"b", std::nullopt},
        {"abc", std::nullopt},
        {"a\0"sv, std::nullopt},
        {"\0"sv, std::nullopt},
        {"eightchrs", std::nullopt},
        {"eightch", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromRaw<Code>(c.raw), c.expected) << "raw \"" << c.raw << "\" of " << c.raw.size() << " bytes";
    }
    // These compile only while fromRaw stays usable in constant expressions.
    static_assert(fromRaw<Code>("ab") == Code::ab);
    static_assert(!fromRaw<Code>("a\0"sv));
}

TEST(RawEnum, LongerCodesMatchToo) {
    EXPECT_EQ(fromRaw<Wide>("s"), Wide::shortCode);
    EXPECT_EQ(fromRaw<Wide>("ninechars"), Wide::longCode);
    EXPECT_EQ(fromRaw<Wide>("ninechar"), std::nullopt);
    EXPECT_EQ(fromRaw<ShapeType>("unknown"), ShapeType::unknown);
    EXPECT_EQ(fromRaw<ShapeType>("tr"), ShapeType::transform);
}

} // namespace
} // namespace tavelo
