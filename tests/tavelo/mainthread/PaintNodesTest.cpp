/*
 * Checks how fills, strokes and gradient strokes written as JSON shape items end up on Core
 * Animation layers. Tests mostly join items into a list and let RenderedShape build the node tree
 * and show frame 0, then read the shape layer's properties or the rendered pixels. Data moves in
 * two steps: refreshing the nodes puts new values into the renderers, and updating the container
 * hands them to the layers. Some tests run these steps apart, to see what waits in between. A few
 * build a renderer or a layer directly, without a node tree.
 */
#include "RenderTestSupport.hpp"

#include "tavelo/mainthread/FillNode.hpp"
#include "tavelo/mainthread/GradientStrokeNode.hpp"
#include "tavelo/mainthread/GroupNode.hpp"
#include "tavelo/mainthread/ShapeRenderLayer.hpp"
#include "tavelo/mainthread/StrokeNode.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavelo {
namespace {

using namespace testing;

// Throws when index is out of range, and gives null when the entry is not a ShapeRenderLayer, for
// example the container of a group. Tests use the result at once, so the item they ask for has to
// be a paint item.
std::shared_ptr<ShapeRenderLayer> renderLayer(const RenderedShape& shape, std::size_t index = 0) {
    return std::dynamic_pointer_cast<ShapeRenderLayer>(shape.tree.renderContainers.at(index));
}

// A horizontal line through y = 20 across the 40-point canvas.
constexpr const char* kLine = "{'ty': 'sh', 'nm': 'Line', 'ks': {'k': {'c': false, 'v': [[0, 20], [40, 20]], "
                              "'i': [[0, 0], [0, 0]], 'o': [[0, 0], [0, 0]]}}}";

// Builds a blue stroke with a miter limit of 4. The dashes are a JSON array put in as it stands;
// an empty string leaves the 'd' key out altogether, which is a different input from an empty
// array.
std::string stroke(std::string_view dashes, double width = 4, int cap = 1, int join = 1) {
    std::ostringstream json;
    json << "{'ty': 'st', 'nm': 'Stroke', 'c': {'k': [0, 0, 1, 1]}, 'o': {'k': 100}, 'w': {'k': " << width
         << "}, 'lc': " << cap << ", 'lj': " << join << ", 'ml': 4";
    if (!dashes.empty()) json << ", 'd': " << dashes;
    json << "}";
    return json.str();
}

TEST(FillNode, ConfiguresColourOpacityAndRule) {
    struct Case {
        int rule;
        std::string_view expected;
    };
    // Rule 0 falls back to non-zero, like 1; of these three values 2 alone selects even-odd.
    for (const Case c : {Case{0, kCAFillRuleNonZero}, Case{1, kCAFillRuleNonZero}, Case{2, kCAFillRuleEvenOdd}}) {
        std::ostringstream fillJson;
        fillJson << "{'ty': 'fl', 'nm': 'Fill', 'c': {'k': [1, 0, 0, 1]}, 'o': {'k': 50}, 'r': " << c.rule << "}";
        RenderedShape shape(list(rect(20, 20, 20, 20), fillJson.str()));
        const CAShapeLayer& layer = *renderLayer(shape)->shapeLayer();
        ASSERT_TRUE(layer.fillColor());
        EXPECT_EQ(layer.fillColor()->components(), (std::vector<CGFloat>{1, 0, 0, 1}));
        // The item's 50 percent becomes the layer's opacity of 0.5, while the fill colour keeps
        // its own alpha of 1. The two must not be multiplied together into the colour.
        EXPECT_FLOAT_EQ(layer.opacity(), 0.5f);
        EXPECT_EQ(layer.fillRule(), c.expected) << c.rule;
        EXPECT_TRUE(layer.path());
        // The constructor of RenderedShape has already shown frame 0, so the renderer's pending
        // update has been used up.
        EXPECT_FALSE(renderLayer(shape)->renderer()->hasUpdate()) << "applied";
    }
}

TEST(FillNode, HalfOpaqueRectanglePixels) {
    RenderedShape shape(list(rect(20, 20, 20, 20), fill("Fill", "1, 0, 0, 1", 50)));
    const CGImageRef image = shape.image();
    // Pixels are premultiplied: red at half opacity is 255 * 0.5, about 128, in both the red and
    // the alpha channel. The rectangle is centred on (20, 20) with side 20 and so spans 10 to 30,
    // which puts (11, 11) just inside and x = 5 and x = 35 outside.
    EXPECT_TRUE(near(at(image, 20, 20), {128, 0, 0, 128}));
    EXPECT_TRUE(near(at(image, 11, 11), {128, 0, 0, 128}));
    EXPECT_TRUE(near(at(image, 5, 5), {0, 0, 0, 0}));
    EXPECT_TRUE(near(at(image, 35, 20), {0, 0, 0, 0}));
}

TEST(FillNode, ColourChangeConcernsOnlyItsLayer) {
    RenderedShape shape(
        list(rect(20, 20, 20, 20),
             "{'ty': 'fl', 'nm': 'Fill', 'o': {'k': 100}, 'r': 1, 'c': {'k': [{'t': 0, 's': [1, 0, 0, 1]}, "
             "{'t': 10, 's': [0, 0, 1, 1]}]}}"));
    auto fillNode = std::dynamic_pointer_cast<FillNode>(shape.tree.rootNode);
    ASSERT_TRUE(fillNode);
    // Refreshing is done by hand here instead of through show, to see each stage: the contents
    // report no change to pass on, yet the output refresh that follows marks the fill renderer as
    // changed for frame 5.
    EXPECT_FALSE(fillNode->refreshContents(5, false)) << "paint changes are not forwarded";
    fillNode->refreshOutputs(5, false);
    EXPECT_TRUE(fillNode->fillRender()->renderChanged(5));
    shape.container->updateRenderTree(5);
    // Frame 5 lies halfway between red at 0 and blue at 10, which gives (0.5, 0, 0.5).
    EXPECT_EQ(renderLayer(shape)->shapeLayer()->fillColor()->components(), (std::vector<CGFloat>{0.5, 0, 0.5, 1}));
}

struct DashCase {
    const char* name;
    const char* dashes;
    // Without a value the renderer is expected to have no dashes at all; the layer then shows an
    // empty pattern and phase 0.
    std::optional<std::vector<CGFloat>> lengths;
    std::optional<CGFloat> phase;
};

TEST(StrokeNode, DashPatterns) {
    // A zero length is raised to 0.01 when another length is usable, so 0 and 10 become {0.01, 10}
    // with phase 3. When both lengths are zero there is no pattern, and an offset without any dash
    // or gap is dropped together with its phase.
    const DashCase cases[] = {
        {"no dash elements", "", std::nullopt, std::nullopt},
        {"all zero", "[{'n': 'd', 'v': {'k': 0}}, {'n': 'g', 'v': {'k': 0}}]", std::nullopt, std::nullopt},
        {"zero and ten", "[{'n': 'd', 'v': {'k': 0}}, {'n': 'g', 'v': {'k': 10}}, {'n': 'o', 'v': {'k': 3}}]",
         std::vector<CGFloat>{0.01, 10}, 3},
        {"only an offset", "[{'n': 'o', 'v': {'k': 3}}]", std::nullopt, std::nullopt},
    };
    for (const DashCase& c : cases) {
        RenderedShape shape(list(kLine, stroke(c.dashes)));
        auto node = std::dynamic_pointer_cast<StrokeNode>(shape.tree.rootNode);
        ASSERT_TRUE(node) << c.name;
        EXPECT_EQ(node->strokeRender()->dashLengths(), c.lengths) << c.name;
        EXPECT_EQ(node->strokeRender()->dashPhase(), c.phase) << c.name;
        const CAShapeLayer& layer = *renderLayer(shape)->shapeLayer();
        EXPECT_EQ(layer.lineDashPhase(), c.phase.value_or(0)) << c.name;
        EXPECT_EQ(layer.lineDashPattern(), c.lengths.value_or(std::vector<CGFloat>{})) << c.name;
        EXPECT_EQ(layer.fillColor(), nullptr) << c.name;
    }
}

// The dash list stops being usable: the shape layer draws a solid line, as a context does,
// rather than keeping the old pattern with phase 0.
TEST(StrokeNode, PatternThatBecomesUnusableLeavesTheLayer) {
    RenderedShape shape(list(kLine, stroke("[{'n': 'd', 'v': {'k': 10}}, {'n': 'g', 'v': {'k': 10}}]")));
    const CAShapeLayer& layer = *renderLayer(shape)->shapeLayer();
    ASSERT_EQ(layer.lineDashPattern(), (std::vector<CGFloat>{10, 10}));
    // Lengths of 0.01 are what zeros are raised to, so a list holding nothing else counts as
    // having no pattern. The ASSERT before this line proves that there was a pattern to remove.
    shape.tree.rootNode->keypathProperties().find("Dashes")->second->replaceProvider(
        std::make_shared<SingleValueProvider<std::vector<TaveloVector1D>>>(
            std::vector<TaveloVector1D>{TaveloVector1D(0.01), TaveloVector1D(0.01)}));
    // An unforced refresh is enough, because the replaced provider makes the node read its value
    // again.
    shape.show(1);
    EXPECT_TRUE(layer.lineDashPattern().empty());
    EXPECT_EQ(layer.lineDashPhase(), 0);
}

TEST(StrokeNode, CapsAndJoins) {
    struct Case {
        int value;
        std::string_view cap;
        std::string_view join;
    };
    // The same number is used for cap and join. 0 takes the same fallback as 1, butt and miter.
    const Case cases[] = {{0, kCALineCapButt, kCALineJoinMiter},
                          {1, kCALineCapButt, kCALineJoinMiter},
                          {2, kCALineCapRound, kCALineJoinRound},
                          {3, kCALineCapSquare, kCALineJoinBevel}};
    for (const Case& c : cases) {
        RenderedShape shape(list(kLine, stroke("", 4, c.value, c.value)));
        const CAShapeLayer& layer = *renderLayer(shape)->shapeLayer();
        EXPECT_EQ(layer.lineCap(), c.cap) << c.value;
        EXPECT_EQ(layer.lineJoin(), c.join) << c.value;
        EXPECT_EQ(layer.lineWidth(), 4);
        EXPECT_EQ(layer.miterLimit(), 4);
    }
    // The conversions used for drawing into a context have the same fallbacks as the layer's
    // constants, so both ways of drawing agree on unset caps and joins.
    EXPECT_EQ(cgLineCap(LineCap::none), CGLineCap::butt);
    EXPECT_EQ(cgLineJoin(LineJoin::none), CGLineJoin::miter);
    EXPECT_EQ(cgLineJoin(LineJoin::bevel), CGLineJoin::bevel);
}

TEST(StrokeNode, DrawingBoundsGrowByTheWidth) {
    StrokeRenderer renderer(nullptr);
    renderer.setWidth(3);
    // Each side grows by the full width and not by half of it: the origin moves from 0 to -3 and
    // the size from 10 to 10 + 2 * 3 = 16.
    EXPECT_EQ(renderer.drawingBounds({0, 0, 10, 10}), CGRect(-3, -3, 16, 16));
}

TEST(StrokeNode, DashedLinePixels) {
    RenderedShape shape(list(kLine, stroke("[{'n': 'd', 'v': {'k': 10}}, {'n': 'g', 'v': {'k': 10}}]")));
    const CGImageRef image = shape.image();
    // With dash and gap of 10 and no offset, the line is painted on 0 to 10 and 20 to 30 and empty
    // on 10 to 20 and 30 to 40. The samples stay away from these edges, where smoothing would blur
    // the result.
    for (const std::size_t x : {2, 5, 8, 22, 25, 28}) EXPECT_TRUE(near(at(image, x, 20), {0, 0, 255, 255})) << x;
    for (const std::size_t x : {12, 15, 18, 32, 35, 38}) EXPECT_TRUE(near(at(image, x, 20), {0, 0, 0, 0})) << x;
    // A width of 4 around y = 20 covers 18 to 22, so y = 15 is clear even though x = 5 lies within
    // a dash.
    EXPECT_TRUE(near(at(image, 5, 15), {0, 0, 0, 0})) << "beyond half the width";
}

TEST(ShapeRenderLayer, DisabledRendererHidesItsLayerUntilEnabled) {
    RenderedShape shape(
        list(rect(20, 20, 20, 20),
             "{'ty': 'fl', 'nm': 'Fill', 'o': {'k': 100}, 'r': 1, 'c': {'k': [{'t': 0, 's': [1, 0, 0, 1]}, "
             "{'t': 10, 's': [0, 0, 1, 1]}]}}"));
    auto layer = renderLayer(shape);
    layer->renderer()->setIsEnabled(false);
    // The node is refreshed to blue at frame 10, but the disabled renderer keeps its layer hidden
    // and still red, and its update stays pending.
    shape.show(10);
    EXPECT_TRUE(layer->isHidden());
    EXPECT_EQ(layer->shapeLayer()->fillColor()->components(), (std::vector<CGFloat>{1, 0, 0, 1}));
    EXPECT_TRUE(layer->renderer()->hasUpdate()) << "the change waits";
    layer->renderer()->setIsEnabled(true);
    // Just the container is updated, without refreshing the nodes, so the blue that appears can
    // come from nowhere but the update held back while the renderer was disabled.
    shape.container->updateRenderTree(11);
    EXPECT_FALSE(layer->isHidden());
    EXPECT_EQ(layer->shapeLayer()->fillColor()->components(), (std::vector<CGFloat>{0, 0, 1, 1}));
}

// A path with the box (10, 20, 100, 50).
constexpr const char* kBoxPath = "{'ty': 'sh', 'nm': 'Box', 'ks': {'k': {'c': true, 'v': [[10, 20], [110, 20], "
                                 "[110, 70], [10, 70], [10, 20]], 'i': [[0, 0], [0, 0], [0, 0], [0, 0], [0, 0]], "
                                 "'o': [[0, 0], [0, 0], [0, 0], [0, 0], [0, 0]]}}}";

TEST(ShapeRenderLayer, InContextLayerTakesTheGrownBoxOfItsPath) {
    RenderedShape shape(list(kBoxPath, gradientStroke(4)), {120, 80});
    auto layer = renderLayer(shape);
    // The path's box (10, 20, 100, 50) grows by the stroke width of 4 on each side: 10 - 4 = 6, 20
    // - 4 = 16, 100 + 8 = 108 and 50 + 8 = 58. The position repeats the origin of the bounds.
    EXPECT_EQ(layer->bounds(), CGRect(6, 16, 108, 58));
    EXPECT_EQ(layer->position(), CGPoint(6, 16));
    // Showing a frame merely marks the layer; its drawing happens later, when the layer is
    // displayed.
    EXPECT_TRUE(layer->needsDisplay());
}

// Counts its drawing, as an in-context renderer without a path.
class CountingRenderer final : public Renderable {
public:
    using Renderable::Renderable;
    // Makes the render layer draw through draw below instead of through a shape layer's path.
    bool shouldRenderInContext() const noexcept override { return true; }
    void draw(CGContext&) override { ++draws; }
    int draws = 0;
};

TEST(ShapeRenderLayer, InContextLayerWithoutPathHasNoBoundsAndStillDraws) {
    auto renderer = std::make_shared<CountingRenderer>(nullptr);
    // Gives the following updateRenderTree a pending change to work on, since no node tree is
    // there to produce one.
    renderer->setHasUpdate(true);
    auto layer = std::make_shared<ShapeRenderLayer>(renderer);
    layer->updateRenderTree(0);
    EXPECT_EQ(layer->bounds(), CGRect());
    EXPECT_EQ(layer->position(), CGPoint());
    auto context = CGContext::makeRGBA(4, 4);
    layer->draw(*context);
    EXPECT_EQ(renderer->draws, 1);
}

TEST(ShapeRenderLayer, RenderScaleReachesEveryNestedLayer) {
    RenderedShape shape(
        list(rect(20, 20, 20, 20), fill("A", "1, 0, 0, 1"),
             "{'ty': 'gr', 'nm': 'Group', 'it': [" + rect(5, 5, 4, 4) + ", " + fill("B", "0, 1, 0, 1") + "]}"));
    // The scale is set on the container first and then sent down by updateRenderScale; the checks
    // below rely on both calls.
    shape.container->setRenderScale(3);
    shape.container->updateRenderScale();
    // The root is the node of the last item in the list, here the group. The layer of fill B sits
    // in the group's own container, one level below the layer of fill A.
    auto group = std::dynamic_pointer_cast<GroupNode>(shape.tree.rootNode);
    ASSERT_TRUE(group);
    auto inner = std::dynamic_pointer_cast<ShapeRenderLayer>(group->container()->renderLayers().at(0));
    ASSERT_TRUE(inner);
    // The raw pointer outlives the temporary shared pointer because the tree keeps the layer
    // alive.
    for (const ShapeRenderLayer* layer : {renderLayer(shape).get(), inner.get()}) {
        EXPECT_EQ(layer->contentsScale(), 3);
        EXPECT_EQ(layer->shapeLayer()->contentsScale(), 3);
    }
    EXPECT_EQ(group->container()->contentsScale(), 3);
}

TEST(ShapeRenderLayer, PresentationCopySharesTheRenderer) {
    RenderedShape shape(list(kBoxPath, gradientStroke(4)), {120, 80});
    auto layer = renderLayer(shape);
    auto copy = std::dynamic_pointer_cast<ShapeRenderLayer>(layer->clonePresentation());
    ASSERT_TRUE(copy);
    // A presentation copy reuses the renderer but has a shape layer of its own, so changes to one
    // shape layer do not touch the other. Neither the copied layer's sublayers nor the copied
    // container's render layers are carried over by the clone.
    EXPECT_EQ(copy->renderer(), layer->renderer());
    EXPECT_NE(copy->shapeLayer(), layer->shapeLayer());
    EXPECT_TRUE(copy->sublayers().empty());
    auto container = std::dynamic_pointer_cast<ShapeContainerLayer>(shape.container->clonePresentation());
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->renderLayers().empty());
}

} // namespace
} // namespace tavelo
