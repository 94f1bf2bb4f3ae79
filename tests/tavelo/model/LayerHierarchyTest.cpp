/*
 * Builds small layer lists from decoded JSON and checks how parent links between layers resolve to
 * list positions, and how nested precompositions are entered and left. Each parent case feeds
 * index and parent pairs through the dictionary decoder, then compares the resolved parents with
 * expected positions, not layer indices. The path test depends on scope lifetime: an asset counts
 * as entered for as long as the object returned for it lives.
 */
#include "tavelo/model/LayerHierarchy.hpp"

#include "ModelTestSupport.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavelo {
namespace {

struct Link {
    std::int64_t index;
    std::optional<std::int64_t> parent;
};

// Each link becomes a null layer with the fields its decoder requires. The "parent" key is left
// out when there is none, so the model sees a missing key and not a null.
LayerModelList layers(const std::vector<Link>& links) {
    LayerModelList list;
    for (const auto& link : links) {
        std::string text = "{'ty':3,'nm':'L','ip':0,'op':10,'st':0,'ks':{},'ind':" + std::to_string(link.index);
        if (link.parent) text += ",'parent':" + std::to_string(*link.parent);
        list.push_back(testing::decode<LayerModel>(testing::Via::dictionary, text + "}"));
    }
    return list;
}

using Parents = std::vector<std::optional<std::size_t>>;
constexpr auto none = std::nullopt;

struct ParentCase {
    const char* name;
    std::vector<Link> links;
    Parents expected;
};

// GoogleTest finds this by argument lookup and prints the case name in failures in place of the
// raw bytes of the struct.
void PrintTo(const ParentCase& c, std::ostream* out) { *out << c.name; }

class ResolvedParents : public ::testing::TestWithParam<ParentCase> {};

TEST_P(ResolvedParents, DropsEveryLinkOfACycleAndKeepsTheOtherChains) {
    EXPECT_EQ(resolvedParents(layers(GetParam().links)), GetParam().expected);
}

// Expected values are positions in the list. In "chain", layer 1 names parent 2, which stands at
// position 1, so its entry is 1; in "missingParent" no layer has index 9, so the entry is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolvedParents,
    ::testing::Values(
        ParentCase{"chain", {{1, 2}, {2, 3}, {3, {}}}, Parents{1, 2, none}},
        ParentCase{"missingParent", {{1, 9}, {2, 1}}, Parents{none, 0}},
        ParentCase{"selfParent", {{1, 1}, {2, 1}}, Parents{none, 0}},
        ParentCase{"twoCycle", {{1, 2}, {2, 1}}, Parents{none, none}},
        // 4 is parented into the cycle 1 -> 2 -> 3 -> 1 and keeps its link; 5 hangs below 4.
        ParentCase{"intoCycle", {{1, 2}, {2, 3}, {3, 1}, {4, 3}, {5, 4}}, Parents{none, none, none, 2, 3}},
        // The later of two layers with index 2 is the one a link finds.
        ParentCase{"duplicateIndexLaterWins", {{1, 2}, {2, {}}, {2, {}}}, Parents{2, none, none}},
        // Duplicate indices can close a cycle through the later layer only.
        ParentCase{"cycleThroughDuplicate", {{2, 1}, {1, 2}, {2, 1}}, Parents{1, none, none}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayerIndexTable, LaterDuplicateWins) {
    const auto table = layerIndexTable(layers({{5, {}}, {7, {}}, {5, {}}}));
    EXPECT_EQ(table.at(5), 2u);
    EXPECT_EQ(table.at(7), 1u);
}

TEST(PrecompositionPath, RefusesARepeatedAssetAndNestingBeyondTheLimit) {
    testing::LogCapture log;
    PrecompositionPath path;
    {
        auto outer = path.enter("a");
        ASSERT_TRUE(outer);
        auto inner = path.enter("b");
        ASSERT_TRUE(inner);
        EXPECT_FALSE(path.enter("a"));
        EXPECT_EQ(path.depth(), 2u);
    }
    // Leaving the scopes leaves the assets: "a" can be entered again beside its first use.
    EXPECT_EQ(path.depth(), 0u);
    // The returned scope is a temporary that ends with this statement, so the path is empty again
    // before the depth loop.
    EXPECT_TRUE(path.enter("a"));
    ASSERT_EQ(log.warnings.size(), 1u);
    // Taking the warnings also empties the log, which lets the count below see the depth warning
    // alone.
    EXPECT_NE(log.takeWarnings()[0].find("\"a\" contains itself"), std::string::npos);

    // The scopes must outlive the loop, since a level is left when its scope ends. Moving a scope
    // into the vector keeps its level entered.
    std::vector<PrecompositionPath::Scope> scopes;
    for (std::size_t level = 0; level < PrecompositionPath::kMaxPrecompositionDepth; ++level) {
        auto scope = path.enter("level" + std::to_string(level));
        ASSERT_TRUE(scope);
        scopes.push_back(std::move(*scope));
    }
    EXPECT_FALSE(path.enter("deeper"));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("nests deeper than 64"), std::string::npos);
}

} // namespace
} // namespace tavelo
