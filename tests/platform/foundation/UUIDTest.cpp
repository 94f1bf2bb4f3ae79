/*
 * Checks that UUID values and their text convert both ways without loss, and that Hasher separates
 * inputs that differ in order, length or value.
 */
#include "platform/foundation/UUID.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/foundation/Hasher.hpp"

namespace tavelo {
namespace {

TEST(UUID, RandomVersion4InThePlatformsForm) {
    const UUID a, b;
    EXPECT_NE(a, b);
    const std::string text = a.uuidString();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[8], '-');
    EXPECT_EQ(text[14], '4');
    // Dashes sit at 8, 13, 18 and 23, so index 19 opens the fourth group. Its top two bits are the
    // variant, binary 10, which leaves only 8, 9, A or B.
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
    for (const char c : text) EXPECT_TRUE(c == '-' || std::isdigit(c) || (c >= 'A' && c <= 'F')) << text;
    EXPECT_EQ(UUID::fromString(text), a);
    EXPECT_EQ(std::hash<UUID>{}(a), std::hash<UUID>{}(*UUID::fromString(text)));
}

TEST(UUID, ReadsEitherCaseAndRefusesOtherText) {
    const auto lower = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // In turn: empty, no dashes, one digit short, a non-hex G, and a dash one place early with the
    // total still 36, which a length check alone would accept.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
                            "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
    }
}

TEST(Hasher, OrderMattersAndNegativeZeroHashesLikeZero) {
    const auto hash = [](auto... values) {
        Hasher hasher;
        (hasher.combine(values), ...);
        return hasher.finalize();
    };
    // The two zeros compare equal but differ in their sign bit, so hashing raw bits would break
    // the rule that equal values hash equally.
    EXPECT_EQ(hash(0.0), hash(-0.0));
    EXPECT_NE(hash(1.0, 2.0), hash(2.0, 1.0));
    EXPECT_NE(hash(1.0), hash(1.0, 0.0));
    EXPECT_EQ(hash(1, std::string("a")), hash(1, std::string("a")));
    std::unordered_set<std::size_t> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(hash(static_cast<double>(i)));
    EXPECT_EQ(seen.size(), 1000u);
}

} // namespace
} // namespace tavelo
