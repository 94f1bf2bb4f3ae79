/*
 * Builds layer trees from small JSON documents and checks their order, names, wrappers, masks and
 * mattes. The string helpers write a document, decodeDocument and makeRoot turn it into a tree,
 * and names and chain reduce the tree to lists that can be compared. A document lists its front
 * layer first while sublayers run from back to front, so the expected names appear in reverse.
 * Some tests also render a frame, then look at keypaths or issues. The last two check mask modes
 * and the padding of the opaque layer without building a tree.
 */
#include "RootTestSupport.hpp"

#include "support/LogCapture.hpp"
#include "tavelo/coreanimation/layers/CALayer+buildLayerHierarchy.hpp"
#include "tavelo/coreanimation/layers/MaskCompositionLayer.hpp"
#include "tavelo/coreanimation/layers/PreCompLayer.hpp"
#include "tavelo/coreanimation/layers/SolidLayer.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"
#include "tavelo/api/ConfiguredColor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelo::test {
namespace {

// A document of the given layers (JSON objects, comma-separated) over frames 0 to 30.
std::string document(const std::string& layers, const std::string& assets = "[]", const std::string& range = "\"ip\":0,\"op\":30") {
    // The arguments are spliced in as they are, so they must be valid JSON, and range has to bring
    // its own keys. With the default range at 30 frames a second the animation lasts one second.
    return R"({"v":"5.7.4","fr":30,)" + range + R"(,"w":32,"h":32,"assets":)" + assets + R"(,"layers":[)" + layers + "]}";
}

// A solid as large as the document, with an empty transform. The text in extra goes inside the
// object after the last member, so it has to begin with a comma.
std::string solid(int index, const std::string& name, const std::string& extra = "") {
    return R"({"ind":)" + std::to_string(index) + R"(,"ty":1,"nm":")" + name +
           R"(","sc":"#ff0000","sw":32,"sh":32,"ip":0,"op":30,"st":0,"ks":{})" + extra + "}";
}

// A null layer draws nothing and serves as a parent whose transform others take on. The rule for
// extra is the same as in solid.
std::string null(int index, const std::string& name, const std::string& extra = "") {
    return R"({"ind":)" + std::to_string(index) + R"(,"ty":3,"nm":")" + name + R"(","ip":0,"op":30,"st":0,"ks":{})" +
           extra + "}";
}

std::vector<std::string> names(const std::vector<std::shared_ptr<CALayer>>& layers) {
    std::vector<std::string> result;
    for (const auto& layer : layers) result.push_back(layer->name());
    return result;
}

// The names of a composition layer and of the composition layers nested in its contents, first
// sublayer first.
std::vector<std::string> chain(std::shared_ptr<CALayer> layer) {
    std::vector<std::string> result;
    // The walk ends at the first layer that is not a composition layer, such as the shape layer
    // inside a solid, or at empty contents. Siblings of the first sublayer are not seen, so tests
    // that care about them check the count themselves.
    while (const auto* composition = dynamic_cast<BaseCompositionLayer*>(layer.get())) {
        result.push_back(layer->name());
        if (composition->contentsLayer()->sublayers().empty()) break;
        layer = composition->contentsLayer()->sublayers().front();
    }
    return result;
}

TEST(CoreAnimationLayerTree, ACompositionLayerIsNamedAndHoldsOnlyItsContentsLayer) {
    const auto root = makeRoot(decodeDocument(document(solid(1, "Layer"))));
    ASSERT_EQ(root->sublayers().size(), 1u);
    auto* layer = dynamic_cast<SolidLayer*>(root->sublayers().front().get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name(), "Layer");
    EXPECT_EQ(layer->contentsLayer()->name(), "Layer (Content)");
    // Adding to a composition layer is redirected to its contents layer. The composition layer
    // keeps its single child, and what is added falls under the mask, which sits on the contents.
    layer->addSublayer(CALayer::make());
    ASSERT_EQ(layer->sublayers().size(), 1u);
    EXPECT_EQ(layer->sublayers().front(), layer->contentsLayer());
    // The solid's shape layer and the one just added.
    EXPECT_EQ(layer->contentsLayer()->sublayers().size(), 2u);
}

TEST(CoreAnimationLayerTree, MasksOfModeNoneAndMasksOfTransformLayersGiveNoMask) {
    // This mask and the next describe the same closed triangle and differ in the mode alone, so
    // the path cannot be what decides.
    const std::string none = R"(,"masksProperties":[{"mode":"n","pt":{"k":{"c":true,"v":[[0,0],[8,0],[8,8]],"i":[[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0]]}}}])";
    const std::string add = R"(,"masksProperties":[{"mode":"a","pt":{"k":{"c":true,"v":[[0,0],[8,0],[8,8]],"i":[[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0]]}}}])";
    // The three layers separate the two causes: None is a solid with a mask of mode none, Null has
    // a usable mask but only transforms, and Add has a usable mask on a solid.
    const auto root = makeRoot(decodeDocument(document(solid(1, "None", none) + "," + null(2, "Null", add) + "," + solid(3, "Add", add))));
    ASSERT_EQ(root->sublayers().size(), 3u);
    std::vector<bool> masked;
    for (const auto& layer : root->sublayers()) {
        // Casting to a reference throws if a sublayer is not a composition layer, which fails the
        // test instead of dereferencing null.
        masked.push_back(dynamic_cast<BaseCompositionLayer&>(*layer).contentsLayer()->mask() != nullptr);
    }
    // From the back of the list to the front.
    EXPECT_EQ(names(root->sublayers()), (std::vector<std::string>{"Add", "Null", "None"}));
    EXPECT_EQ(masked, (std::vector<bool>{true, false, false}));
}

TEST(CoreAnimationLayerTree, ParentChainsAreWrappedOutermostLast) {
    // Child's parent is A, whose parent is B.
    const auto root = makeRoot(decodeDocument(
        document(solid(1, "Child", R"(,"parent":2)") + "," + null(2, "A", R"(,"parent":3)") + "," + null(3, "B"))));
    const auto layers = root->sublayers();
    // Parents do not hold their children. Each of the three layers stays at the top level, inside
    // wrappers of its own for its ancestors.
    ASSERT_EQ(layers.size(), 3u);
    // The layer itself is innermost, with its direct parent A around it and B outside, so B's
    // transform applies to all that A's does. The wrapper names tell which ancestor each one
    // stands for.
    EXPECT_EQ(chain(layers[2]), (std::vector<std::string>{"Child (parent, B)", "Child (parent, A)", "Child"}));
    EXPECT_EQ(chain(layers[1]), (std::vector<std::string>{"A (parent, B)", "A"}));
    EXPECT_EQ(chain(layers[0]), (std::vector<std::string>{"B"}));
}

TEST(CoreAnimationLayerTree, ParentCyclesAreCutAndChainsIntoThemKept) {
    // Self parents itself; A and B parent each other; D is parented into the cycle.
    const auto root = makeRoot(decodeDocument(document(solid(1, "Self", R"(,"parent":1)") + "," +
                                                       solid(2, "A", R"(,"parent":3)") + "," +
                                                       solid(3, "B", R"(,"parent":2)") + "," +
                                                       solid(4, "D", R"(,"parent":2)"))));
    const auto layers = root->sublayers();
    // Layers on a cycle lose their parent link, so Self, A and B come out without wrappers. D is
    // not on the cycle and keeps its link to A, where its chain ends because A has no parent left.
    // Following the links without such a cut would never end.
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(chain(layers[0]), (std::vector<std::string>{"D (parent, A)", "D"}));
    EXPECT_EQ(chain(layers[1]), (std::vector<std::string>{"B"}));
    EXPECT_EQ(chain(layers[2]), (std::vector<std::string>{"A"}));
    EXPECT_EQ(chain(layers[3]), (std::vector<std::string>{"Self"}));
}

TEST(CoreAnimationLayerTree, MattedLayersAreContainersMaskedByTheLayerBefore) {
    // In the document, td marks a layer as a matte and tt gives the matte type of the layer that
    // uses it, 1 for plain and 2 for inverted. Shape is the matte of Circle, and Hole that of
    // Inverted.
    const auto root = makeRoot(decodeDocument(document(
        null(9, "Null") + "," + solid(1, "Shape", R"(,"td":1,"parent":9)") + "," + solid(2, "Circle", R"(,"tt":1)") + "," +
        solid(3, "Hole", R"(,"td":1)") + "," + solid(4, "Inverted", R"(,"tt":2)"))));
    const auto layers = root->sublayers();
    // Five layers give three sublayers: the two mattes are found inside the masks and are not
    // drawn on their own.
    ASSERT_EQ(names(layers), (std::vector<std::string>{"Inverted (parent, masked)", "Circle (parent, masked)", "Null"}));

    const auto& circle = layers[1];
    ASSERT_EQ(circle->sublayers().size(), 1u);
    EXPECT_EQ(circle->sublayers().front()->name(), "Circle");
    ASSERT_NE(circle->mask(), nullptr);
    ASSERT_EQ(circle->mask()->sublayers().size(), 1u);
    // A matte keeps its own parent chain. Shape is parented to Null, so a wrapper stands around it
    // in the mask, and the wrapper's name also says whose mask it is.
    EXPECT_EQ(chain(circle->mask()->sublayers().front()),
              (std::vector<std::string>{"Shape (mask of Circle) (parent, Null)", "Shape"}));

    // The inverted matte: the matte composited "xor" over an opaque black backing.
    const auto& holder = layers[0]->mask();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->sublayers().size(), 1u);
    auto* opaque = dynamic_cast<InfiniteOpaqueAnimationLayer*>(holder->sublayers().front().get());
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(CGColorEqualToColor(opaque->backgroundColor(), configuredCGColor(TaveloColor(0, 0, 0, 1))));
    ASSERT_EQ(opaque->sublayers().size(), 2u);
    EXPECT_EQ(opaque->sublayers()[1]->name(), "Hole");
    // Combined by xor with opaque black, the matte clears what it covers and leaves the rest
    // opaque, which is the inverse of its own alpha.
    EXPECT_EQ(opaque->sublayers()[1]->compositingFilter(), std::optional<std::string>("xor"));
}

TEST(CoreAnimationLayerTree, PairsEachMattedLayerWithTheLayerBefore) {
    struct Case {
        const char* name;
        std::string layers;
        // Bottom to top.
        std::vector<std::string> sublayers;
    };
    // None of the layers before carries a td mark: position alone makes a layer the matte. An
    // unknown type still uses up that layer, so Gone is lost although Unknown comes out without a
    // mask. Type 0 leaves it in place as an ordinary layer.
    const Case cases[] = {
        // "tt" 3 is unknown; the first layer has a matte type but nothing before it.
        {"an unknown matte drops the layer before, a first matte is ignored",
         solid(1, "First", R"(,"tt":1)") + "," + solid(2, "Gone") + "," + solid(3, "Unknown", R"(,"tt":3)"),
         {"Unknown", "First"}},
        {"matte type none takes no matte",
         solid(1, "Before") + "," + solid(2, "None", R"(,"tt":0)"),
         {"None", "Before"}},
        {"matte type add takes the layer before",
         solid(1, "Matte") + "," + solid(2, "Add", R"(,"tt":1)"),
         {"Add (parent, masked)"}},
    };
    for (const Case& c : cases) {
        const auto root = makeRoot(decodeDocument(document(c.layers)));
        EXPECT_EQ(names(root->sublayers()), c.sublayers) << c.name;
    }
}

TEST(CoreAnimationLayerTree, AHiddenLayerOnlyMovesItsChildren) {
    const auto root = makeRoot(decodeDocument(document(solid(1, "Hidden", R"(,"hd":true)"))));
    ASSERT_EQ(root->sublayers().size(), 1u);
    // The hidden solid is replaced by a layer that only transforms. Leaving it out altogether
    // would take its transform away from layers parented to it.
    EXPECT_NE(dynamic_cast<TransformLayer*>(root->sublayers().front().get()), nullptr);
}

TEST(CoreAnimationLayerTree, APrecompositionThatContainsItselfIsBuiltOnce) {
    // In place before the document is decoded and built, so that it catches warnings raised on the
    // way.
    testing::LogCapture log;
    // The two assets refer to each other: loop contains a layer that shows other, and other one
    // that shows loop.
    const std::string assets =
        R"([{"id":"loop","layers":[{"ind":1,"ty":0,"nm":"Again","refId":"other","w":32,"h":32,"ip":0,"op":30,"st":0,"ks":{}}]},
            {"id":"other","layers":[{"ind":1,"ty":0,"nm":"Back","refId":"loop","w":32,"h":32,"ip":0,"op":30,"st":0,"ks":{}}]}])";
    const auto root = makeRoot(decodeDocument(document(
        R"({"ind":1,"ty":0,"nm":"Outer","refId":"loop","w":32,"h":32,"ip":0,"op":30,"st":0,"ks":{}})", assets)));
    // Outer holds Again, which holds Back, whose asset is already being built: it stays empty.
    ASSERT_EQ(root->sublayers().size(), 1u);
    EXPECT_EQ(chain(root->sublayers().front()), (std::vector<std::string>{"Outer", "Again", "Back"}));
    const auto& outer = dynamic_cast<BaseCompositionLayer&>(*root->sublayers().front());
    ASSERT_EQ(outer.contentsLayer()->sublayers().size(), 1u);
    const auto& again = dynamic_cast<BaseCompositionLayer&>(*outer.contentsLayer()->sublayers().front());
    ASSERT_EQ(again.contentsLayer()->sublayers().size(), 1u);
    const auto& back = dynamic_cast<BaseCompositionLayer&>(*again.contentsLayer()->sublayers().front());
    // chain would also stop at a child that is not a composition layer, so the empty contents of
    // Back need a check of their own.
    EXPECT_TRUE(back.contentsLayer()->sublayers().empty());
    // One warning, for the single reference that closes the cycle.
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(CoreAnimationLayerTree, KeypathsOfTransformOnlyWrappersDoNotEnterTheirChildren) {
    const auto root = makeRoot(decodeDocument(document(solid(1, "Circle", R"(,"parent":2)") + "," + null(2, "Null 1"))));
    RootRenderer renderer(root);
    renderer.frame(0);
    const auto keypaths = root->allHierarchyKeypaths();
    std::vector<std::string> colours;
    std::copy_if(keypaths.begin(), keypaths.end(), std::back_inserter(colours),
                 [](const std::string& keypath) { return keypath.ends_with(".Color"); });
    // Circle is wrapped in a layer for its parent Null 1. If the wrapper's name entered the
    // keypath, giving a layer a parent would change the path under which its colour is found.
    EXPECT_EQ(colours, (std::vector<std::string>{"Circle.Color"}));
    EXPECT_NE(std::find(keypaths.begin(), keypaths.end(), "Circle.Transform.Opacity"), keypaths.end());
}

// Every kind of layer is built now: the text layer that was reported while the engine did not
// build text is a layer of the tree, without an issue, also in abort mode.
TEST(CoreAnimationLayerTree, TextLayersAreBuilt) {
    const std::string text = R"({"ind":1,"ty":5,"nm":"Text","ip":0,"op":30,"st":0,"ks":{},)"
                             R"("t":{"d":{"k":[{"t":0,"s":{"t":"Hi","s":12,"f":"Sans","j":0,"tr":0,"lh":14,"ls":0,"fc":[0,0,0]}}]},"p":{},"m":{},"a":[]}})";
    const auto root = makeRoot(decodeDocument(document(text)));
    ASSERT_EQ(root->sublayers().size(), 1u);
    EXPECT_EQ(root->sublayers().front()->name(), "Text");
    RootRenderer renderer(root);
    renderer.frame(0);
    EXPECT_TRUE(renderer.issues.empty());
    // In abort mode an issue becomes an exception, so building without a throw means that none was
    // raised on the way.
    EXPECT_NO_THROW(makeRoot(decodeDocument(document(text)), CompatibilityTracker::Mode::abort));
}

// The engine builds shape layers now (it reported them until then): no issue, also in abort mode.
TEST(CoreAnimationLayerTree, ShapeLayersAreBuilt) {
    // The list of shapes is empty: the kind of layer is accepted even when it has nothing to draw.
    const std::string shape = R"({"ind":1,"ty":4,"nm":"Shape","ip":0,"op":30,"st":0,"ks":{},"shapes":[]})";
    const auto root = makeRoot(decodeDocument(document(shape)));
    RootRenderer renderer(root);
    renderer.frame(0);
    EXPECT_TRUE(renderer.issues.empty());
    EXPECT_NO_THROW(makeRoot(decodeDocument(document(shape)), CompatibilityTracker::Mode::abort));
}

TEST(MaskCompositionLayer, ModesAsThisEngineTreatsThem) {
    struct Case {
        MaskMode mode;
        MaskMode usable;
        bool invertedWhenPlain;
        bool invertedWhenInverted;
    };
    // The second column is the mode used in place of the first: lighten is treated as add and
    // difference as intersect, while the others stay. The inverted flag counts only where the mode
    // used is add or subtract. Subtract is inverted from the start, so the flag turns it back:
    // true, then false. With the remaining modes the flag changes nothing.
    const Case cases[] = {
        {MaskMode::add, MaskMode::add, false, true},
        {MaskMode::subtract, MaskMode::subtract, true, false},
        {MaskMode::intersect, MaskMode::intersect, false, false},
        {MaskMode::lighten, MaskMode::add, false, true},
        {MaskMode::darken, MaskMode::darken, false, false},
        {MaskMode::difference, MaskMode::intersect, false, false},
        {MaskMode::none, MaskMode::none, false, false},
    };
    const std::string masked = R"(,"masksProperties":[{"mode":"a","pt":{"k":{"c":true,"v":[[0,0]],"i":[[0,0]],"o":[[0,0]]}}}])";
    const auto animation = decodeDocument(document(solid(1, "Masked", masked)));
    ASSERT_EQ(animation->layers.size(), 1u);
    ASSERT_TRUE(animation->layers.front()->masks);
    ASSERT_EQ(animation->layers.front()->masks->size(), 1u);
    // A decoded mask serves as the template, so the cases differ in mode and flag alone. The
    // ASSERT lines above guard this access, because the masks are optional and the list could be
    // empty.
    const Mask decoded = *animation->layers.front()->masks->front();
    for (const Case& c : cases) {
        // Adds the mode to the output of a failure, as the checks below read the same for every
        // case.
        SCOPED_TRACE(std::string(raw(c.mode)));
        EXPECT_EQ(usableMode(c.mode), c.usable);
        // A fresh copy for each case, since the flag set further down would otherwise carry over
        // into the next one.
        Mask mask = decoded;
        mask.mode = c.mode;
        EXPECT_EQ(shouldInvert(mask), c.invertedWhenPlain);
        mask.inverted = true;
        EXPECT_EQ(shouldInvert(mask), c.invertedWhenInverted);
    }
}

TEST(InfiniteOpaqueAnimationLayer, ThePaddingReachesBeyondTheBoundsAlsoWhenTheyAreEmpty) {
    const auto layer = InfiniteOpaqueAnimationLayer::make();
    layer->setBounds(CGRect(0, 0, 100, 50));
    // The padding is placed during layout, so a pass has to run after each change of the bounds
    // before its transform is read.
    layer->layoutIfNeeded();
    // The padding reaches 10,000 beyond each edge: from -10,000, it is 100 + 20,000 wide and 50 +
    // 20,000 high. It gets there by scaling a layer of the size of the bounds, here by 201 and
    // 401.
    const CATransform3D expected =
        CATransform3DScale(CATransform3DMakeTranslation(-10'000, -10'000, 0), 20'100.0 / 100, 20'050.0 / 50, 1);
    EXPECT_TRUE(CATransform3DEqualToTransform(layer->additionalPaddingLayer()->transform(), expected));

    // With a width of 0 the factor would be 20,000 / 0, which is infinite, and no finite factor
    // could widen an empty layer. The frame is therefore checked too: it still has to be 20,000
    // wide, from -10,000 on.
    layer->setBounds(CGRect(0, 0, 0, 50));
    layer->layoutIfNeeded();
    const CATransform3D& transform = layer->additionalPaddingLayer()->transform();
    EXPECT_TRUE(std::isfinite(transform.m11) && std::isfinite(transform.m22));
    const CGRect covered = layer->additionalPaddingLayer()->frame();
    EXPECT_EQ(covered, CGRect(-10'000, -10'000, 20'000, 20'050));
}

} // namespace
} // namespace tavelo::test
