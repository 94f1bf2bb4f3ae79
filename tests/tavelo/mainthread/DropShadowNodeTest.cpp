/*
 * Follows a drop shadow from JSON to pixels. An effect or a layer style is decoded into one common
 * set of shadow values, a node turns those into keypath properties, and apply writes the refreshed
 * values to a layer. The properties must be refreshed for a frame before apply, which the helper
 * here does in place of a tree walk. The last test renders the layer to see where the shadow
 * falls.
 */
#include "RenderTestSupport.hpp"

#include "tavelo/mainthread/DropShadowNode.hpp"
#include "tavelo/model/LayerEffect.hpp"
#include "tavelo/model/LayerStyle.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavelo {
namespace {

using namespace testing;

// An effect with the given parameters, e.g. "{'ty': 0, 'nm': 'Distance', 'v': {'k': 10}}".
std::shared_ptr<const DropShadowEffect> effect(std::string_view parameters) {
    // The parameters go into the effect's array as they stand, so callers write the commas between
    // them, and an empty string gives an effect without parameters.
    std::ostringstream json;
    json << "{'ty': 25, 'nm': 'Drop Shadow', 'ef': [" << parameters << "]}";
    return item<DropShadowEffect>(json.str());
}

constexpr const char* kBlack = "{'ty': 2, 'nm': 'Shadow Color', 'v': {'k': [0, 0, 0, 1]}}";

// Brings the node's properties to the frame, reading just those that ask for it.
void refresh(DropShadowNode& node, CGFloat frame) {
    for (const auto& property : node.propertyMap().properties()) {
        if (property->requiresUpdate(frame)) property->refreshValue(frame);
    }
}

TEST(DropShadowModel, EffectConvertsItsParametersAndStyleHalvesItsSize) {
    // Distance appears twice: the number is used, and the later colour of the same name does not
    // displace it.
    auto shadow =
        effect(std::string(kBlack) +
               ", {'ty': 0, 'nm': 'Opacity', 'v': {'k': 127.5}}, {'ty': 1, 'nm': 'Direction', 'v': {'k': 180}}, "
               "{'ty': 0, 'nm': 'Distance', 'v': {'k': 10}}, {'ty': 0, 'nm': 'Softness', 'v': {'k': 15}}, "
               "{'ty': 2, 'nm': 'Distance', 'v': {'k': [1, 1, 1, 1]}}");
    // The pointers, and then the keyframe lists, are asserted first because the checks below
    // dereference them.
    ASSERT_TRUE(shadow->shadowOpacity() && shadow->shadowAngle() && shadow->shadowRadius() &&
                shadow->shadowDistance() && shadow->shadowColor());
    ASSERT_FALSE(shadow->shadowOpacity()->keyframes().empty());
    ASSERT_FALSE(shadow->shadowAngle()->keyframes().empty());
    ASSERT_FALSE(shadow->shadowRadius()->keyframes().empty());
    ASSERT_FALSE(shadow->shadowDistance()->keyframes().empty());
    ASSERT_FALSE(shadow->shadowColor()->keyframes().empty());
    // The effect's units are converted. Opacity runs to 255, so 127.5 / 255 is 50 percent;
    // direction loses a quarter turn, 180 - 90 = 90; softness is divided by five, 15 / 5 = 3.
    // Distance stays 10.
    EXPECT_DOUBLE_EQ(shadow->shadowOpacity()->keyframes()[0].value.value, 50);
    EXPECT_DOUBLE_EQ(shadow->shadowAngle()->keyframes()[0].value.value, 90);
    EXPECT_DOUBLE_EQ(shadow->shadowRadius()->keyframes()[0].value.value, 3);
    EXPECT_DOUBLE_EQ(shadow->shadowDistance()->keyframes()[0].value.value, 10);
    EXPECT_EQ(shadow->shadowColor()->keyframes()[0].value, TaveloColor(0, 0, 0, 1));
    // A parameter of another kind under the name gives none.
    EXPECT_EQ(effect("{'ty': 2, 'nm': 'Opacity', 'v': {'k': [1, 1, 1, 1]}}")->shadowOpacity(), nullptr);
    EXPECT_EQ(effect("")->shadowColor(), nullptr);

    // The style's opacity is a percentage already, so 40 stays 40, while its size of 8 becomes a
    // radius of 4.
    auto style = item<DropShadowStyle>("{'ty': 1, 'nm': 'Style', 'o': {'k': 40}, 'c': {'k': [1, 0, 0, 1]}, "
                                       "'a': {'k': 30}, 's': {'k': 8}, 'd': {'k': 2}}");
    ASSERT_TRUE(style->shadowRadius() && style->shadowOpacity());
    ASSERT_FALSE(style->shadowRadius()->keyframes().empty());
    ASSERT_FALSE(style->shadowOpacity()->keyframes().empty());
    EXPECT_DOUBLE_EQ(style->shadowRadius()->keyframes()[0].value.value, 4);
    EXPECT_DOUBLE_EQ(style->shadowOpacity()->keyframes()[0].value.value, 40);
}

TEST(DropShadowNode, AppliesOffsetOpacityColourAndRadius) {
    struct Case {
        double direction;
        CGSize offset;
    };
    // After the quarter turn is taken off, direction 90 is angle 0 and points right, and 180 is
    // angle 90 and points down, y growing downwards.
    for (const Case c : {Case{90, {10, 0}}, Case{180, {0, 10}}}) {
        std::ostringstream parameters;
        parameters << kBlack << ", {'ty': 0, 'nm': 'Opacity', 'v': {'k': 127.5}}, {'ty': 1, 'nm': 'Direction', "
                   << "'v': {'k': " << c.direction << "}}, {'ty': 0, 'nm': 'Distance', 'v': {'k': 10}}";
        DropShadowNode node(*effect(parameters.str()));
        refresh(node, 0);
        auto layer = CALayer::make();
        node.apply(*layer);
        // The offset comes from a sine and a cosine, whose zeros are not exact in floating point,
        // hence the tolerance.
        EXPECT_NEAR(layer->shadowOffset().width, c.offset.width, 1e-9) << c.direction;
        EXPECT_NEAR(layer->shadowOffset().height, c.offset.height, 1e-9) << c.direction;
        // The layer takes opacity from 0 to 1: 127.5 becomes 50 percent, then 0.5.
        EXPECT_FLOAT_EQ(layer->shadowOpacity(), 0.5f);
        ASSERT_TRUE(layer->shadowColor());
        EXPECT_EQ(layer->shadowColor()->components(), (std::vector<CGFloat>{0, 0, 0, 1}));
        EXPECT_EQ(layer->shadowRadius(), 0) << "no softness";
    }
}

TEST(DropShadowNode, MissingValuesKeepTheOffsetAndRemoveTheColour) {
    // Softness is the one parameter given, so angle, distance, opacity and colour are all absent
    // from the node.
    DropShadowNode node(*effect("{'ty': 0, 'nm': 'Softness', 'v': {'k': 10}}"));
    refresh(node, 0);
    auto layer = CALayer::make();
    const CGSize before = layer->shadowOffset();
    const float opacityBefore = layer->shadowOpacity();
    const CGFloat rgba[] = {1, 0, 0, 1};
    // The layer gets a red shadow first, so that a null colour afterwards shows apply removing it,
    // not a layer that never had one.
    layer->setShadowColor(CGColorCreate(CGColorSpaceCreateDeviceRGB(), rgba));
    node.apply(*layer);
    EXPECT_EQ(layer->shadowOffset(), before);
    EXPECT_EQ(layer->shadowOpacity(), opacityBefore);
    EXPECT_EQ(layer->shadowColor(), nullptr);
    // Softness 10 divided by five. The node has a property only for the value it was given, and
    // its keypath name is Radius, not the effect's word Softness.
    EXPECT_EQ(layer->shadowRadius(), 2);
    EXPECT_EQ(node.propertyMap().properties().size(), 1u);
    const auto properties = node.propertyMap().keypathProperties();
    EXPECT_TRUE(properties.find("Radius") != properties.end());
}

TEST(DropShadowNode, OffsetShadowPixels) {
    // The square is centred on (15, 20), so it covers x 10 to 20 and y 15 to 25. Its shadow, moved
    // 10 to the right, covers x 20 to 30, and the pixels read below lie inside and outside these
    // two areas.
    RenderedShape shape(list(rect(15, 20, 10, 10), fill("Fill", "1, 0, 0, 1")));
    auto root = CALayer::make();
    root->setBounds({0, 0, 40, 40});
    root->setAnchorPoint({0, 0});
    root->addSublayer(shape.container);
    DropShadowNode node(*effect(std::string(kBlack) +
                                ", {'ty': 0, 'nm': 'Opacity', 'v': {'k': 255}}, {'ty': 1, 'nm': 'Direction', "
                                "'v': {'k': 90}}, {'ty': 0, 'nm': 'Distance', 'v': {'k': 10}}"));
    refresh(node, 0);
    node.apply(*shape.container);
    RenderedShape::displayAll(*root);
    auto screen = Screen::make({40, 40});
    screen->render(*root, 0);
    const CGImageRef image = screen->image();
    EXPECT_TRUE(near(at(image, 15, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(image, 25, 20), {0, 0, 0, 255})) << "the shadow, 10 to the right";
    EXPECT_TRUE(near(at(image, 35, 20), {0, 0, 0, 0}));
    EXPECT_TRUE(near(at(image, 15, 28), {0, 0, 0, 0})) << "none below";
}

} // namespace
} // namespace tavelo
