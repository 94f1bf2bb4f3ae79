#include "tavelo/coreanimation/layers/ShapeRenderGroup.hpp"

#include "ShapeFixtures.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tavelo {
namespace {

// Items named by their first letter's kind: A, B paths; F fills; S strokes (S50 at opacity 50);
// T trim; G a gradient fill.
std::shared_ptr<const ShapeItem> item(const std::string& name) {
    const std::string nm = "'nm':'" + name + "',";
    std::string json;
    switch (name[0]) {
    case 'A':
    case 'B': json = "{'ty':'el'," + nm + "'p':{'k':[0,0]},'s':{'k':[5,5]}}"; break;
    case 'F': json = "{'ty':'fl'," + nm + "'o':{'k':100},'c':{'k':[1,0,0,1]}}"; break;
    case 'S':
        json = "{'ty':'st'," + nm + "'o':{'k':" + (name == "S50" ? "50" : "100") + "},'c':{'k':[0,0,1,1]},'w':{'k':3}}";
        break;
    case 'T': json = "{'ty':'tm'," + nm + "'s':{'k':0},'e':{'k':50},'o':{'k':0}}"; break;
    case 'G':
        json = "{'ty':'gf'," + nm + "'o':{'k':100},'s':{'k':[0,0]},'e':{'k':[10,0]},'t':1,"
               "'g':{'p':2,'k':{'k':[0,1,0,0,1,0,0,1]}}}";
        break;
    }
    return test::shapeItem(json);
}

std::vector<ShapeItemLayerItem> items(const std::vector<std::string>& names) {
    std::vector<ShapeItemLayerItem> list;
    for (const std::string& name : names) list.push_back({item(name), {}});
    return list;
}

std::string names(const std::vector<ShapeItemLayerItem>& entries) {
    std::string text;
    for (const auto& entry : entries) {
        if (!text.empty()) text += ',';
        text += entry.item->name;
    }
    return text;
}

// "A;F|A;S": each group's paths, then its other items.
std::string describe(const std::vector<ShapeRenderGroup>& groups) {
    std::string text;
    for (const auto& group : groups) {
        if (!text.empty()) text += '|';
        text += names(group.pathItems);
        text += ';';
        text += names(group.otherItems);
    }
    return text;
}

TEST(ShapeRenderGroupTest, SplittingTable) {
    struct Case {
        std::vector<std::string> items;
        bool childGroups;
        std::string groups;
        std::string leftover;
    };
    const Case cases[] = {
        {{"A", "F1", "F2"}, false, "A;F1|A;F2", ""},
        {{"A", "F1", "F2"}, true, "A;F1", "F2"},
        {{"A", "F", "S"}, false, "A;F|A;S", ""},
        {{"S", "A", "F"}, false, "A;S,F", ""},
        {{"S50", "A", "F"}, false, "A;S50|A;F", ""},
        {{"A", "T", "B", "S"}, false, "A;S,T|B;S", ""},
        {{"F", "A"}, false, "", "F,A"},
        {{}, false, "", ""},
        // Two strokes split; a gradient fill after a stroke of equal opacity stays with it.
        {{"A", "S1", "S2", "F"}, false, "A;S1|A;S2|A;F", ""},
        {{"S", "A", "G"}, false, "A;S,G", ""},
        // The fill after the trim paints only the path after it; the trimmed path is left over.
        {{"A", "T", "B", "F"}, false, "B;F", "A,T"},
    };
    for (const Case& c : cases) {
        const auto list = items(c.items);
        const ShapeRenderGroups result = shapeRenderGroups(list, c.childGroups);
        EXPECT_EQ(describe(result.renderGroups), c.groups) << names(list) << " " << c.childGroups;
        EXPECT_EQ(names(result.leftoverItems), c.leftover) << names(list) << " " << c.childGroups;
    }
}

TEST(ShapeRenderGroupTest, LeftoverItemsAreComparedByIdentity) {
    // Two equal fills, one used and one not: only the object the group holds is consumed.
    auto list = items({"A", "F", "F"});
    const ShapeRenderGroups result = shapeRenderGroups(list, true);
    ASSERT_EQ(result.leftoverItems.size(), 1u);
    EXPECT_EQ(result.leftoverItems[0].item, list[2].item);
}

TEST(ShapeRenderGroupTest, GroupPathsTravelWithTheItems) {
    std::vector<ShapeItemLayerItem> list = items({"A", "F"});
    list[0].groupPath = {"outer", "inner"};
    const ShapeRenderGroups result = shapeRenderGroups(list, false);
    ASSERT_EQ(result.renderGroups.size(), 1u);
    ASSERT_EQ(result.renderGroups[0].pathItems.size(), 1u);
    EXPECT_EQ(result.renderGroups[0].pathItems[0].groupPath, (std::vector<std::string>{"outer", "inner"}));
}

TEST(ShapeRenderGroupTest, OpacityComparisonIgnoresExpressions) {
    // The same opacity keyframes, one with an expression: the stroke and fill stay together.
    const auto stroke = test::shapeItem(
        "{'ty':'st','nm':'S','o':{'k':100,'x':'wiggle(1,1)'},'c':{'k':[0,0,1,1]},'w':{'k':3}}");
    std::vector<ShapeItemLayerItem> list{{stroke, {}}};
    for (auto& entry : items({"A", "F"})) list.push_back(entry);
    EXPECT_EQ(describe(shapeRenderGroups(list, false).renderGroups), "A;S,F");
}

} // namespace
} // namespace tavelo
