/*
 * Runs the main-thread engine on small documents made from JSON strings and looks at the layer
 * tree, the keypaths and the rendered pixels. The root turns the document's layers into
 * composition layers, resolves assets, mattes and parents while doing so, and then shows one frame
 * at a time. The document lists layers from top to bottom but the root keeps them from bottom to
 * top, so the expected orders below are often reversed. Most pictures are 16 pixels wide, which
 * lets a mask or matte be written as a row of sixteen digits.
 */
#include "RootTestSupport.hpp"

#include "support/LogCapture.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/mainthread/ImageCompositionLayer.hpp"
#include "tavelo/mainthread/PreCompositionLayer.hpp"
#include "tavelo/mainthread/SolidCompositionLayer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace tavelo::test {
namespace {

using Pixel = std::array<int, 4>;

// Copies red, green, blue and alpha to ints, so that a failure prints them as numbers, not as
// characters.
Pixel pixel(const CGImageRef& image, std::size_t x, std::size_t y) {
    const auto p = image->pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kClear{0, 0, 0, 0};

// A 16 x 16 document at 30 fps over frames 0 to 60 with the given layers.
std::shared_ptr<const TaveloAnimation> document(std::string_view layers, std::string_view assets = "[]") {
    // The layers come as a comma-separated list without brackets, while the assets come as a whole
    // array.
    std::ostringstream json;
    json << R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":16,"h":16,"assets":)" << assets << R"(,"layers":[)" << layers
         << "]}";
    return decodeDocument(json.str());
}

// A solid `width` wide, visible from `in` to `out`; `extra` adds keys.
std::string solid(int index, std::string_view colour, std::string_view extra = "", int width = 16, int in = 0,
                  int out = 60) {
    // The extra keys are put directly before the closing brace, so they must begin with their own
    // comma.
    std::ostringstream json;
    json << R"({"ind":)" << index << R"(,"ty":1,"nm":"S)" << index << R"(","sc":")" << colour << R"(","sw":)" << width
         << R"(,"sh":16,"ip":)" << in << R"(,"op":)" << out << R"(,"st":0,"ks":{})" << extra << "}";
    return json.str();
}

// A mask of mode `mode` over the columns x0 to x1.
std::string mask(std::string_view mode, int x0, int x1, bool inverted = false, double opacity = 100) {
    // A closed rectangle over the full height. The zero tangents keep its sides straight, so its
    // edges fall exactly on pixel columns and leave no half-covered ones.
    std::ostringstream json;
    json << R"({"mode":")" << mode << R"(","inv":)" << (inverted ? "true" : "false") << R"(,"o":{"k":)" << opacity
         << R"(},"pt":{"k":{"c":true,"v":[[)" << x0 << ",0],[" << x1 << ",0],[" << x1 << ",16],[" << x0
         << R"(,16]],"i":[[0,0],[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0],[0,0]]}}})";
    return json.str();
}

// Alpha of each of the 16 columns on row 8, as 0 (clear), 1 (opaque) or 2 (in between).
std::string columns(const CGImageRef& image) {
    // Row 8 is enough, since the masks and mattes used here span the full height.
    std::string row;
    for (std::size_t x = 0; x < 16; ++x) {
        const int alpha = image->pixel(x, 8)[3];
        row += alpha == 0 ? '0' : alpha == 255 ? '1' : '2';
    }
    return row;
}

TEST(MainThreadRoot, ALayerIsVisibleFromItsInFrameToItsOutFrameBothIncluded) {
    RootRenderer renderer(makeRoot(document(solid(1, "#ff0000", "", 16, 10, 20))), 1);
    // Both limits are probed just outside and exactly on them. NAN fails every comparison, so a
    // frame that is not a number shows nothing.
    for (const auto& [frame, visible] : std::vector<std::pair<CGFloat, bool>>{
             {9.99, false}, {10, true}, {15, true}, {20, true}, {20.01, false}, {NAN, false}}) {
        EXPECT_EQ(pixel(renderer.frame(frame), 8, 8), visible ? kRed : kClear) << frame;
    }
}

struct MaskCase {
    const char* name;
    std::string masks;
    const char* columns;
};

// The masks of one layer combined, as the columns they leave visible.
TEST(MainThreadRoot, MasksCombineByTheirModes) {
    // Masks apply in the order listed. A first subtract starts from the whole layer, leaving
    // columns 0 to 3 and 12 to 15. For add, subtract, add: columns 0 to 7, then without 4 to 11
    // just 0 to 3, then 10 to 13 added back.
    const std::vector<MaskCase> cases = {
        {"subtract", mask("s", 4, 12), "1111000000001111"},
        {"inverted subtract", mask("s", 4, 12, true), "0000111111110000"},
        {"add, intersect", mask("a", 0, 8) + "," + mask("i", 4, 12), "0000111100000000"},
        {"add, subtract, add", mask("a", 0, 8) + "," + mask("s", 4, 12) + "," + mask("a", 10, 14),
         "1111000000111100"},
        {"inverted add", mask("a", 4, 12, true), "1111000000001111"},
        {"first intersect adds", mask("i", 4, 12), "0000111111110000"},
        {"lighten adds, difference intersects", mask("l", 0, 8) + "," + mask("f", 4, 12), "0000111100000000"},
        {"none is left out", mask("n", 0, 2) + "," + mask("a", 4, 12), "0000111111110000"},
        // The opacity is not divided by 100: 50 is opaque, 0.5 half transparent.
        {"opacity 50", mask("a", 4, 12, false, 50), "0000111111110000"},
        {"opacity 0.5", mask("a", 4, 12, false, 0.5), "0000222222220000"},
    };
    for (const MaskCase& c : cases) {
        // One failing case does not hide the others, as each has a root of its own.
        RootRenderer renderer(makeRoot(document(solid(1, "#ff0000", R"(,"masksProperties":[)" + c.masks + "]"))), 1);
        EXPECT_EQ(columns(renderer.frame(0)), c.columns) << c.name;
    }
}

// A white matte over the left half, listed just before the red layer it mattes.
std::string mattePair(int matteType, int matteIn = 0) {
    // The matte is 8 wide and starts at matteIn, which lets a test keep it out of range for some
    // frames. The red layer is 16 wide, so its visible part is decided by the matte alone.
    return solid(1, "#ffffff", R"(,"td":1)", 8, matteIn) + "," +
           solid(2, "#ff0000", R"(,"tt":)" + std::to_string(matteType));
}

TEST(MainThreadRoot, MattesShowTheLayerInsideOrOutsideTheMatte) {
    RootRenderer add(makeRoot(document(mattePair(1))), 1);
    EXPECT_EQ(columns(add.frame(0)), "1111111100000000");
    // The matte lends its shape but not its white: the pixel keeps the colour of the matted layer.
    EXPECT_EQ(pixel(add.frame(0), 4, 8), kRed);
    RootRenderer invert(makeRoot(document(mattePair(2))), 1);
    EXPECT_EQ(columns(invert.frame(0)), "0000000011111111");
    EXPECT_EQ(pixel(invert.frame(0), 12, 8), kRed);
    // Out of its range the matte shows nothing, so its inverse shows the whole layer.
    RootRenderer hidden(makeRoot(document(mattePair(2, 30))), 1);
    EXPECT_EQ(columns(hidden.frame(0)), "1111111111111111");
    // From frame 30 the matte is in range again and cuts away the left half. The same root is
    // used, so visibility of the matte follows the frame.
    EXPECT_EQ(columns(hidden.frame(40)), "0000000011111111");
}

// Keeps the order of the given list, which for a root is from the bottom layer to the top one.
std::vector<std::string> names(const std::vector<std::shared_ptr<CompositionLayer>>& layers) {
    std::vector<std::string> result;
    for (const auto& layer : layers) result.push_back(layer->keypathName());
    return result;
}

// Shows what is really drawn: a layer used as a matte is kept among the animation layers but is
// absent from the sublayers.
std::vector<std::string> sublayerNames(const CALayer& layer) {
    std::vector<std::string> result;
    for (const auto& sublayer : layer.sublayers()) result.push_back(sublayer->name());
    return result;
}

// One document with the three results that must agree: the layers built, the layers drawn and the
// matte links.
struct PairingCase {
    const char* name;
    std::string layers;
    std::vector<std::string> animationLayers;
    // Bottom to top.
    std::vector<std::string> sublayers;
    // The matted layer and its matte.
    std::vector<std::pair<std::string, std::string>> mattes;
};

TEST(MainThreadRoot, PairsEachMattedLayerWithTheLayerAboveIt) {
    // In the first case S2 takes S1, the layer listed just before it, and S1 is no longer drawn by
    // itself. A first layer has nothing above it and is drawn unmatted. In the third case S2
    // serves as matte for S3, so it gets no matte of its own, and S1 is drawn as a normal layer.
    const std::vector<PairingCase> cases = {
        {"A plain, B add, C plain",
         solid(1, "#ff0000") + "," + solid(2, "#ff0000", R"(,"tt":1)") + "," + solid(3, "#ff0000"),
         {"S3", "S2", "S1"},
         {"S3", "S2"},
         {{"S2", "S1"}}},
        {"the first layer inverted",
         solid(1, "#ff0000", R"(,"tt":2)") + "," + solid(2, "#ff0000"),
         {"S2", "S1"},
         {"S2", "S1"},
         {}},
        {"a matte that is matted itself",
         solid(1, "#ff0000") + "," + solid(2, "#ff0000", R"(,"tt":1)") + "," + solid(3, "#ff0000", R"(,"tt":2)"),
         {"S3", "S2", "S1"},
         {"S3", "S1"},
         {{"S3", "S2"}}},
        // Only add and invert take a matte: the layer above an unknown matte type is drawn.
        {"an unknown matte type",
         solid(1, "#ff0000") + "," + solid(2, "#ff0000", R"(,"tt":3)"),
         {"S2", "S1"},
         {"S2", "S1"},
         {}},
        {"matte type none",
         solid(1, "#ff0000") + "," + solid(2, "#ff0000", R"(,"tt":0)"),
         {"S2", "S1"},
         {"S2", "S1"},
         {}},
    };
    for (const PairingCase& c : cases) {
        const auto root = makeRoot(document(c.layers));
        EXPECT_EQ(names(root->animationLayers()), c.animationLayers) << c.name;
        EXPECT_EQ(sublayerNames(*root), c.sublayers) << c.name;
        // Goes over every layer, not only the matted ones, so that a matte attached to the wrong
        // layer is caught as well.
        for (const auto& layer : root->animationLayers()) {
            const auto expected = std::find_if(c.mattes.begin(), c.mattes.end(),
                                               [&](const auto& pair) { return pair.first == layer->keypathName(); });
            if (expected == c.mattes.end()) {
                EXPECT_EQ(layer->matteLayer(), nullptr) << c.name << ": " << layer->keypathName();
            } else {
                // Asserted, because the next line dereferences the matte.
                ASSERT_NE(layer->matteLayer(), nullptr) << c.name << ": " << layer->keypathName();
                EXPECT_EQ(layer->matteLayer()->keypathName(), expected->second) << c.name;
            }
        }
    }
}

// A precomposition of the given keys over an asset holding one solid.
std::shared_ptr<PreCompositionLayer> precomposition(int start, std::string_view keys) {
    // The keys are placed before the closing brace and need a leading comma.
    const auto root = makeRoot(document(
        R"({"ind":1,"ty":0,"nm":"P","refId":"inner","w":16,"h":16,"ip":0,"op":600,"st":)" + std::to_string(start) +
            R"(,"ks":{})" + std::string(keys) + "}",
        R"([{"id":"inner","layers":[)" + solid(1, "#ff0000") + "]}]"));
    // Gives null if the root does not hold exactly one layer or if that layer is of another type,
    // so callers assert before use. The root goes away on return, and the returned pointer keeps
    // the layer.
    if (root->animationLayers().size() != 1) return nullptr;
    return std::dynamic_pointer_cast<PreCompositionLayer>(root->animationLayers().front());
}

TEST(MainThreadRoot, PrecompositionsPlayAtTheirLocalFrame) {
    // A remapping curve in seconds, 1.5 at frame 0, whatever start and stretch.
    const auto remapped = precomposition(10, R"(,"sr":2,"tm":{"k":1.5})");
    ASSERT_NE(remapped, nullptr);
    // The curve gives 1.5 seconds, and at 30 frames a second that is frame 45. Neither the start
    // of 10 nor the stretch of 2 enters into it.
    EXPECT_DOUBLE_EQ(remapped->localFrame(7), 45);
    const auto stretched = precomposition(10, R"(,"sr":2)");
    ASSERT_NE(stretched, nullptr);
    // Without a curve the start is taken off and the rest divided by the stretch: (50 - 10) / 2 =
    // 20.
    EXPECT_DOUBLE_EQ(stretched->localFrame(50), 20);
    // A stretch of 0 would give no local frame: it counts as 1.
    const auto unstretched = precomposition(10, R"(,"sr":0)");
    ASSERT_NE(unstretched, nullptr);
    EXPECT_DOUBLE_EQ(unstretched->localFrame(50), 40);
    // A property is listed only if there is a remapping curve, so a plain precomposition has none
    // to offer to keypaths.
    EXPECT_EQ(unstretched->keypathProperties().size(), 0u);
    ASSERT_FALSE(remapped->keypathProperties().empty());
    EXPECT_EQ(remapped->keypathProperties().begin()->first, "Time Remap");
}

TEST(MainThreadRoot, APrecompositionContainingItselfIsBuiltOnce) {
    // Must exist before the root is made, since the warning about the loop is given while the
    // layers are being built.
    testing::LogCapture log;
    const auto root = makeRoot(document(
        R"({"ind":1,"ty":0,"nm":"P","refId":"loop","w":16,"h":16,"ip":0,"op":60,"st":0,"ks":{}})",
        R"([{"id":"loop","layers":[)" + solid(1, "#ff0000") +
            R"(,{"ind":2,"ty":0,"nm":"Again","refId":"loop","w":16,"h":16,"ip":0,"op":60,"st":0,"ks":{}}]}])"));
    ASSERT_FALSE(root->animationLayers().empty());
    const auto outer = std::dynamic_pointer_cast<PreCompositionLayer>(root->animationLayers().front());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->animationLayers().size(), 2u);
    // The inner reference is listed last in the asset and so comes first here. It is still built
    // as a layer, but an empty one, which is what ends the recursion.
    const auto inner = std::dynamic_pointer_cast<PreCompositionLayer>(outer->animationLayers().front());
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->animationLayers().empty());
    // A single warning is expected for the one loop.
    EXPECT_EQ(log.takeWarnings().size(), 1u);
    RootRenderer renderer(root, 1);
    EXPECT_EQ(pixel(renderer.frame(0), 8, 8), kRed);
}

// Four digits, seven digits and an empty string all fall back to opaque black. Spaces around the
// colour and capital letters are accepted, so the last string is blue.
TEST(MainThreadRoot, ASolidColourThatIsNotSixDigitsIsBlack) {
    for (const char* colour : {"#ff00", "#ff00001", "", "  #0000FF  "}) {
        RootRenderer renderer(makeRoot(document(solid(1, colour))), 1);
        EXPECT_EQ(pixel(renderer.frame(0), 8, 8), std::string_view(colour) == "  #0000FF  " ? kBlue : kBlack) << colour;
    }
}

// Answers any asset with a 4 x 4 square of one colour and notes the ids it was asked for, in
// order.
class SquareProvider final : public AnimationImageProvider {
public:
    explicit SquareProvider(Pixel colour) : colour_(colour) {}
    CGImageRef imageForAsset(const ImageAsset& asset) override {
        asked.push_back(asset.id);
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), colour_.begin(), colour_.end());
        // The third argument is the length of a row in bytes: 4 pixels of 4 bytes. The loop above
        // fills 16 pixels, exactly the four rows.
        return CGImage::make(4, 4, 16, std::move(pixels));
    }
    std::vector<std::string> asked;

private:
    Pixel colour_;
};

TEST(MainThreadRoot, ImagesComeFromTheProvider) {
    // The image is 4 x 4 and scaled to 400 percent, so it covers the whole 16 x 16 picture and
    // pixel (8, 8) lies well inside it.
    const auto animation = document(
        R"({"ind":1,"ty":2,"nm":"I","refId":"img","ip":0,"op":60,"st":0,"ks":{"s":{"k":[400,400,100]}}},)"
        R"({"ind":2,"ty":2,"nm":"Missing","refId":"none","ip":0,"op":60,"st":0,"ks":{}})",
        R"([{"id":"img","w":4,"h":4,"u":"","p":"img.png"}])");
    auto red = std::make_shared<SquareProvider>(Pixel{255, 0, 0, 255});
    const auto root = makeRoot(animation, red);
    // The provider is asked once while the root is made, and not for the id that no asset has.
    EXPECT_EQ(red->asked, std::vector<std::string>{"img"});
    // A layer whose asset is missing draws nothing.
    ASSERT_FALSE(root->animationLayers().empty());
    EXPECT_NE(std::dynamic_pointer_cast<NullCompositionLayer>(root->animationLayers().front()), nullptr);
    RootRenderer renderer(root, 1);
    EXPECT_EQ(pixel(renderer.frame(0), 8, 8), kRed);
    // A new provider shows at once.
    root->setImageProvider(std::make_shared<SquareProvider>(Pixel{0, 0, 255, 255}));
    // No new frame is set in between: the picture for the current frame has to change from the new
    // provider alone.
    EXPECT_EQ(pixel(renderer.show(), 8, 8), kBlue);
}

// Each layer's x position after the parents have moved it.
std::vector<CGFloat> placedX(MainThreadAnimationLayer& root) {
    // The transforms are read directly, without rendering, so they must first be brought up to
    // date.
    root.forceDisplayUpdate();
    std::vector<CGFloat> xs;
    // Goes backwards through the bottom-to-top list to give the positions in the order the
    // document lists the layers.
    for (auto it = root.animationLayers().rbegin(); it != root.animationLayers().rend(); ++it) {
        xs.push_back((*it)->contentsLayer()->transform().m41);
    }
    return xs;
}

// A layer that draws nothing and only carries a position. The parent key, if given, needs its
// leading comma.
std::string mover(int index, int x, std::string_view parent = "") {
    std::ostringstream json;
    json << R"({"ind":)" << index << R"(,"ty":3,"nm":"N)" << index << R"(","ip":0,"op":60,"st":0,"ks":{"p":{"k":[)"
         << x << R"(,0,0]}})" << parent << "}";
    return json.str();
}

TEST(MainThreadRoot, ParentsAreResolvedByTheSharedRule) {
    // Two layers of index 1: the later is the parent. Index 9 names no layer.
    auto root = makeRoot(document(mover(1, 1) + "," + mover(1, 2) + "," + mover(3, 4, R"(,"parent":1)") + "," +
                                  mover(4, 8, R"(,"parent":9)")));
    // The third layer follows the later of the two with index 1, so 4 + 2 = 6, not 5. The fourth
    // names an index that does not exist and stays at its own 8.
    EXPECT_EQ(placedX(*root), (std::vector<CGFloat>{1, 2, 6, 8}));
    // Parented to itself, and A to B to A: those links are dropped; C parented to A keeps it.
    root = makeRoot(document(mover(1, 1, R"(,"parent":1)") + "," + mover(2, 2, R"(,"parent":3)") + "," +
                             mover(3, 4, R"(,"parent":2)") + "," + mover(4, 8, R"(,"parent":2)")));
    // The first three layers stay at their own positions, as a loop moves none of its members. The
    // fourth still follows layer 2, giving 8 + 2 = 10.
    EXPECT_EQ(placedX(*root), (std::vector<CGFloat>{1, 2, 4, 10}));
}

// A shape layer "Layer" with a group "Group" filled red.
std::string shapeLayer() {
    // The rectangle is centred on (8, 8) and fills the picture. The names of layer, group and fill
    // make up the keypath Layer.Group.Fill.Color used below.
    return R"({"ind":1,"ty":4,"nm":"Layer","ip":0,"op":60,"st":0,"ks":{},"shapes":[{"ty":"gr","nm":"Group","it":[)"
           R"({"ty":"rc","nm":"Rect","p":{"k":[8,8]},"s":{"k":[16,16]},"r":{"k":0}},)"
           R"({"ty":"fl","nm":"Fill","c":{"k":[1,0,0,1]},"o":{"k":100},"r":1},)"
           R"({"ty":"tr","nm":"Transform","p":{"k":[0,0]},"a":{"k":[0,0]},"s":{"k":[100,100]},"r":{"k":0},"o":{"k":100}}]}]})";
}

TEST(MainThreadRoot, AColourProviderRecoloursAtOnceAndItsRemovalRestores) {
    RootRenderer renderer(makeRoot(document(shapeLayer())), 1);
    EXPECT_EQ(pixel(renderer.frame(0), 8, 8), kRed);
    const AnimationKeypath keypath("Layer.Group.Fill.Color");
    // Setting the provider must be enough by itself: the frame stays 0, and the next picture is
    // blue.
    renderer.root().setValueProvider(std::make_shared<ColorValueProvider>(TaveloColor(0, 0, 1, 1)), keypath);
    EXPECT_EQ(pixel(renderer.show(), 8, 8), kBlue);
    const auto value = renderer.root().getValue(keypath, std::nullopt);
    ASSERT_TRUE(value && std::holds_alternative<TaveloColor>(*value));
    EXPECT_EQ(std::get<TaveloColor>(*value).b, 1);
    // The original value is read while the replacement is still in place, and it gives the
    // document's red, not the blue in use.
    const auto original = renderer.root().getOriginalValue(keypath, 0);
    ASSERT_TRUE(original && std::holds_alternative<TaveloColor>(*original));
    EXPECT_EQ(std::get<TaveloColor>(*original).r, 1);
    renderer.root().removeValueProvider(keypath);
    EXPECT_EQ(pixel(renderer.show(), 8, 8), kRed);
    // A keypath that matches nothing gives no value, even though its layer exists.
    EXPECT_FALSE(renderer.root().getValue(AnimationKeypath("Layer.Nothing.Color"), 0));
}

TEST(MainThreadRoot, ListsTheKeypathsOfEveryLayer) {
    // The solid is listed last, so it is the bottom layer and its keypaths come first.
    const auto root = makeRoot(document(shapeLayer() + "," + solid(2, "#00ff00")));
    const auto keypaths = root->allHierarchyKeypaths();
    const std::vector<std::string> expected = {
        "S2", "S2.Color", "S2.Transform", "S2.Transform.Anchor Point", "S2.Transform.Scale", "S2.Transform.Rotation",
        "S2.Transform.Rotation X", "S2.Transform.Rotation Y", "S2.Transform.Rotation Z", "S2.Transform.Opacity",
        "S2.Transform.Position"};
    // Asserted first, because the next line takes that many entries from the start of the list.
    ASSERT_GE(keypaths.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(keypaths.begin(), keypaths.begin() + expected.size()), expected);
    EXPECT_NE(std::find(keypaths.begin(), keypaths.end(), "Layer.Group.Fill.Color"), keypaths.end());
    // The layer found by keypath is the contents layer, which carries the transform.
    ASSERT_FALSE(root->animationLayers().empty());
    EXPECT_EQ(root->layer(AnimationKeypath("S2")), root->animationLayers().front()->contentsLayer());
    EXPECT_TRUE(root->animatorNodes(AnimationKeypath("Layer.Group.Fill")));
    // One part that matches nothing is enough for the search to come back empty, although the
    // layer itself is found.
    EXPECT_FALSE(root->animatorNodes(AnimationKeypath("Layer.Nothing")));
}

TEST(MainThreadRoot, RespectingTheFrameRateFloorsTheFrame) {
    RootRenderer renderer(makeRoot(document(solid(1, "#ff0000", "", 16, 10, 20))), 1);
    // Before the setting is turned on, 9.7 is used as it is and lies before the in frame of 10.
    EXPECT_EQ(pixel(renderer.frame(9.7), 8, 8), kClear);
    renderer.root().setRespectAnimationFrameRate(true);
    // 20.7 becomes 20, the last visible frame. Used unrounded it would lie past the out frame and
    // the pixel would be clear.
    EXPECT_EQ(pixel(renderer.frame(20.7), 8, 8), kRed);
    // Setting frames by hand starts no playback, so there is no animation key and nothing counts
    // as playing.
    EXPECT_FALSE(renderer.root().playbackAnimationKey());
    EXPECT_FALSE(renderer.root().isAnimationPlaying());
}

// An empty layer list is a valid document: the root is built without sublayers and still renders,
// to a fully clear picture.
TEST(MainThreadRoot, AnAnimationWithoutLayersHasNoSublayers) {
    RootRenderer renderer(makeRoot(document("")), 1);
    EXPECT_TRUE(renderer.root().sublayers().empty());
    EXPECT_EQ(pixel(renderer.frame(0), 8, 8), kClear);
}

} // namespace
} // namespace tavelo::test
