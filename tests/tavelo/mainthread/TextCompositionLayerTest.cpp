/*
 * Runs text layers through a whole root layer: a test decodes a small document, builds a
 * MainThreadAnimationLayer around it, usually draws a frame with RootRenderer, and then reads the
 * text layer's state or the pixels. The "Card" document nests its text one level down, where
 * titleOf finds it, while labelDocument puts the text at the top, where labelOf finds it.
 * Providers set after the first frame need a further step, such as show(), a later frame or
 * forceDisplayUpdate(), before the results are read. Which of these steps picks up a change is
 * much of what the tests pin down.
 */
#include "RootTestSupport.hpp"
#include "support/ImageCompare.hpp"

#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"
#include "tavelo/dynamic/FloatValueProvider.hpp"
#include "tavelo/core/CATransform3DExtension.hpp"
#include "tavelo/mainthread/PreCompositionLayer.hpp"
#include "tavelo/mainthread/TextCompositionLayer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tavelo::test {
namespace {

// A text layer "Title" inside a precomposition layer "Card", red 24-point text.
constexpr std::string_view kDocument = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":120,"h":40,
    "assets":[{"id":"card","layers":[{"ind":1,"ty":5,"nm":"Title","ip":0,"op":60,"st":0,"ks":{"p":{"k":[4,30,0]}},
        "t":{"d":{"k":[{"s":{"t":"Hello","f":"Sans","s":24,"j":0,"tr":50,"lh":28,"fc":[1,0,0]},"t":0}]},
             "a":[],"p":{},"m":{"a":{"k":[0,0]}}}}]}],
    "layers":[{"ind":1,"ty":0,"nm":"Card","refId":"card","w":120,"h":40,"ip":0,"op":60,"st":0,"ks":{}}]})";

// Takes the front child at both levels. The result is null when a level is empty or its first
// child has another type, so a document used with it must keep the precomposition and the text in
// first place.
std::shared_ptr<TextCompositionLayer> titleOf(MainThreadAnimationLayer& root) {
    if (root.animationLayers().empty()) return nullptr;
    const auto card = std::dynamic_pointer_cast<PreCompositionLayer>(root.animationLayers().front());
    if (!card || card->animationLayers().empty()) return nullptr;
    return std::dynamic_pointer_cast<TextCompositionLayer>(card->animationLayers().front());
}

// Counts a pixel when both its alpha and the chosen channel are above 128, so faint glyph edges
// are left out. Pure red text counts for channel 0 and not for channel 2; white would count for
// both.
std::size_t opaquePixels(const CGImageRef& image, int channel) {
    std::size_t count = 0;
    for (std::size_t y = 0; y < image->height(); ++y) {
        for (std::size_t x = 0; x < image->width(); ++x) {
            const auto p = image->pixel(x, y);
            if (p[3] > 128 && p[channel] > 128) ++count;
        }
    }
    return count;
}

TEST(MainThreadText, TheTextProviderAndTheFontProviderReachALayerInsideAPrecomposition) {
    auto root = std::make_shared<MainThreadAnimationLayer>(
        decodeDocument(kDocument), nullptr,
        std::make_shared<DictionaryTextProvider>(std::map<std::string, std::string>{{"Card.Title", "Replaced"}}),
        std::make_shared<DefaultFontProvider>(), true, TaveloLogger::shared());
    RootRenderer renderer(root, 1);
    // Drawing comes before the reads below, which look at what the frame left in the text layer.
    const auto image = renderer.frame(0);
    const auto title = titleOf(*root);
    ASSERT_NE(title, nullptr);
    // These two names joined by a dot are the key "Card.Title" that the text dictionary uses, so a
    // layer's key depends on the names of the layers around it.
    EXPECT_EQ(title->fullAnimationKeypath().keys(), (std::vector<std::string>{"Card", "Title"}));
    EXPECT_EQ(title->textLayer()->text(), "Replaced");
    EXPECT_NE(title->textLayer()->font(), nullptr);
    // 50 thousandths of an em at 24 points.
    EXPECT_DOUBLE_EQ(title->textLayer()->tracking(), 1.2);
    // The document gives no stroke colour, and none is made up for it.
    EXPECT_EQ(title->textLayer()->strokeColor(), nullptr);
    // The bound is loose, so the check does not hang on exact glyph shapes.
    EXPECT_GT(opaquePixels(image, 0), 20u);

    // A colour provider on "Color" recolours the text at once; its removal restores the red.
    root->setValueProvider(std::make_shared<ColorValueProvider>(TaveloColor(0, 0, 1, 1)), AnimationKeypath("Card.Title.Color"));
    // Both channels are needed: no red shows that the old colour is gone, and the blue below shows
    // that the text is still drawn rather than missing.
    EXPECT_EQ(opaquePixels(renderer.show(), 0), 0u);
    EXPECT_GT(opaquePixels(renderer.show(), 2), 20u);
    root->removeValueProvider(AnimationKeypath("Card.Title.Color"));
    EXPECT_GT(opaquePixels(renderer.show(), 0), 20u);
}

TEST(MainThreadText, WithoutProvidersTheDocumentsTextShows) {
    auto root = makeRoot(decodeDocument(kDocument));
    RootRenderer renderer(root, 1);
    renderer.frame(0);
    EXPECT_EQ(titleOf(*root)->textLayer()->text(), "Hello");
    // A new text provider is read at the next change, not at once.
    root->setTextProvider(std::make_shared<DictionaryTextProvider>(std::map<std::string, std::string>{{"Card.Title", "Later"}}));
    // The text has a single keyframe, at 0, so going from frame 0 to frame 1 brings no change and
    // "Later" is not picked up.
    renderer.frame(1);
    EXPECT_EQ(titleOf(*root)->textLayer()->text(), "Hello");
}

// A text layer "Label" at (10, 40): green 20-point "Hello" with a blue stroke of width 2 and a
// tracking of 50, carrying `animators`.
std::shared_ptr<const TaveloAnimation> labelDocument(const std::string& animators) {
    // The animators are pasted unchanged into the "a" list, so they must be JSON objects parted by
    // commas; an empty string gives an empty list.
    const std::string text = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":200,"h":60,"layers":[{"ind":1,"ty":5,
        "nm":"Label","ip":0,"op":60,"st":0,"ks":{"p":{"k":[10,40,0]}},"t":{"d":{"k":[{"t":0,"s":{"t":"Hello",
        "f":"Sans","s":20,"j":0,"tr":50,"lh":24,"fc":[0,1,0],"sc":[0,0,1],"sw":2}}]},"p":{},"m":{"a":{"k":[0,0]}},
        "a":[)" + animators + "]}}]}";
    return decodeDocument(text);
}

// Leaves the text provider null, so the document's own text shows, and supplies a font provider,
// which gives the tests that compare pixels a font to draw with.
std::shared_ptr<MainThreadAnimationLayer> rootWithFonts(std::shared_ptr<const TaveloAnimation> animation) {
    return std::make_shared<MainThreadAnimationLayer>(std::move(animation), nullptr, nullptr,
                                                      std::make_shared<DefaultFontProvider>(), true,
                                                      TaveloLogger::shared());
}

// Null when the root has no children or the first is not a text layer. Most callers use the result
// unchecked, so the label must stay the first layer of the document.
std::shared_ptr<TextCompositionLayer> labelOf(MainThreadAnimationLayer& root) {
    if (root.animationLayers().empty()) return nullptr;
    return std::dynamic_pointer_cast<TextCompositionLayer>(root.animationLayers().front());
}

using RGB = std::optional<std::array<CGFloat, 3>>;

// A null colour becomes nullopt, so a missing colour can be compared like a present one and shows
// as a mismatch instead of a null dereference. Alpha takes no part in the comparison.
RGB rgbOf(const CGColorRef& color) { return color ? rgbComponents(*color) : std::nullopt; }

constexpr RGB kRed = std::array<CGFloat, 3>{1, 0, 0};
constexpr RGB kGreen = std::array<CGFloat, 3>{0, 1, 0};
constexpr RGB kBlue = std::array<CGFloat, 3>{0, 0, 1};

TEST(MainThreadTextAnimators, TheLastAnimatorsValuesReplaceTheDocuments) {
    struct Case {
        const char* name;
        std::string animators;
        RGB fill;
        RGB stroke;
        CGFloat strokeWidth;
        CGFloat tracking;
        // In this and the next three fields nullopt is an expectation too: the text layer must
        // then report no value at all.
        std::optional<int> start;
        std::optional<int> end;
        std::optional<TextRangeUnit> unit;
        std::optional<CGFloat> selectedRangeOpacity;
    };
    // Tracking is in thousandths of an em at 20 points: the document's 50 gives 50 * 20 / 1000 =
    // 1, and an animator's 10 gives 0.2. Colours an animator lacks fall back to the document's
    // green and blue, but a missing stroke width becomes 0, not the document's 2. In the range
    // case the start 2.7 is cut to 2 and the opacity 40 becomes 0.4.
    const Case cases[] = {
        {"none", "", kGreen, kBlue, 2, 50 * 20 / 1000.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        // Without a tracking of its own the animator gives 1, never the document's 50.
        {"fill only", R"({"nm":"Red","a":{"fc":{"k":[1,0,0,1]}},"s":{}})", kRed, kBlue, 0, 1 * 20 / 1000.0,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"range", R"({"nm":"Range","a":{"o":{"k":40}},"s":{"s":{"k":2.7},"e":{"k":5},"r":2}})", kGreen, kBlue, 0,
         20 / 1000.0, 2, 5, TextRangeUnit::index, 0.4},
        // The first animator's output is never rebuilt, so its fill is not seen.
        {"first of two", R"({"nm":"First","a":{"fc":{"k":[1,0,0,1]}},"s":{}},{"nm":"Second","a":{"t":{"k":10}},"s":{}})",
         kGreen, kBlue, 0, 10 * 20 / 1000.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"stroke", R"({"nm":"Outline","a":{"sc":{"k":[1,0,0,1]},"sw":{"k":3}},"s":{}})", kGreen, kRed, 3, 20 / 1000.0,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto root = makeRoot(labelDocument(c.animators));
        // The renderer is a temporary. The root outlives it and keeps the layers, so what the
        // frame set can still be read.
        RootRenderer(root, 1).frame(0);
        // The pointer from labelOf is gone after this statement; the reference relies on root
        // still owning the layer.
        const auto& text = *labelOf(*root)->textLayer();
        EXPECT_EQ(rgbOf(text.fillColor()), c.fill) << c.name;
        EXPECT_EQ(rgbOf(text.strokeColor()), c.stroke) << c.name;
        EXPECT_EQ(text.strokeWidth(), c.strokeWidth) << c.name;
        EXPECT_DOUBLE_EQ(text.tracking(), c.tracking) << c.name;
        EXPECT_EQ(text.start(), c.start) << c.name;
        EXPECT_EQ(text.end(), c.end) << c.name;
        EXPECT_EQ(text.textRangeUnit(), c.unit) << c.name;
        // Presence is compared apart from the value, so that the value itself can be compared with
        // floating-point tolerance.
        EXPECT_EQ(text.selectedRangeOpacity().has_value(), c.selectedRangeOpacity.has_value()) << c.name;
        if (c.selectedRangeOpacity) {
            EXPECT_DOUBLE_EQ(*text.selectedRangeOpacity(), *c.selectedRangeOpacity) << c.name;
        }
        // The animator's opacity reaches the range only.
        EXPECT_EQ(text.opacity(), 1) << c.name;
    }
}

TEST(MainThreadTextAnimators, OnlyTheLastAnimatorIsAKeypathChild) {
    auto root = makeRoot(labelDocument(
        R"({"nm":"First","a":{"fc":{"k":[1,0,0,1]}},"s":{}},{"nm":"Second","a":{"t":{"k":10}},"s":{}})"));
    const auto label = labelOf(*root);
    // The animators form a chain that is entered from its end: the root node is the last one in
    // the list, and its parent is the one before it.
    ASSERT_NE(label->rootNode(), nullptr);
    EXPECT_EQ(label->rootNode()->keypathName(), "Second");
    ASSERT_NE(label->rootNode()->parentNode(), nullptr);
    EXPECT_EQ(label->rootNode()->parentNode()->keypathName(), "First");
    const auto keypaths = root->allHierarchyKeypaths();
    // Gives the position of a keypath in the list, or end() when it is absent.
    const auto at = [&](const std::string& keypath) { return std::find(keypaths.begin(), keypaths.end(), keypath); };
    EXPECT_NE(at("Label.Second.Tracking"), keypaths.end());
    EXPECT_EQ(at("Label.First.Fill Color"), keypaths.end());
    // Iterators into one vector compare by position, so this fixes the order: the animator is
    // listed after the layer's transform.
    EXPECT_GT(at("Label.Second"), at("Label.Transform"));
}

TEST(MainThreadTextAnimators, RotationAndRotationZAreOneProperty) {
    for (const char* key : {"Label.Spin.Rotation", "Label.Spin.Rotation Z"}) {
        // A fresh root for each key keeps the provider set under one name from answering for the
        // other.
        auto root = makeRoot(labelDocument(R"({"nm":"Spin","a":{"r":{"k":90}},"s":{}})"));
        RootRenderer renderer(root, 1);
        renderer.frame(0);
        const auto label = labelOf(*root);
        // The other arguments are the same in both calls, so the two expected transforms differ by
        // the turn alone.
        const auto rotation = [](CGFloat degrees) {
            return makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, degrees, std::nullopt, std::nullopt);
        };
        EXPECT_EQ(label->textLayer()->transform(), rotation(90)) << key;
        root->setValueProvider(std::make_shared<FloatValueProvider>(30), AnimationKeypath(key));
        renderer.show();
        EXPECT_EQ(label->textLayer()->transform(), rotation(30)) << key;
        // Whichever name the provider was set under, the value 30 must arrive in the one rotationZ
        // property.
        EXPECT_EQ(label->rootNode()->textAnimatorProperties().rotationZ->typedContainer().outputValue().value, 30) << key;
    }
}

TEST(MainThreadTextAnimators, TheRangeOpacityComesFromOpacityAlone) {
    struct Case {
        const char* key;
        CGFloat selectedRangeOpacity;
        bool redrawn;
    };
    // The document's opacity of 40 gives 0.4. A provider of 90 on SelectedRangeOpacity changes
    // neither the value nor a pixel, while the same provider on Opacity gives 0.9 and a different
    // picture.
    const Case cases[] = {
        {"Label.Range.SelectedRangeOpacity", 0.4, false},
        {"Label.Range.Opacity", 0.9, true},
    };
    for (const Case& c : cases) {
        auto root = rootWithFonts(labelDocument(R"({"nm":"Range","a":{"o":{"k":40}},"s":{"s":{"k":0},"e":{"k":3},"r":2}})"));
        RootRenderer renderer(root, 1);
        // The image is copied by value, so it stays apart from whatever show() hands out later.
        const CGImage before = *renderer.frame(0);
        root->setValueProvider(std::make_shared<FloatValueProvider>(90), AnimationKeypath(c.key));
        const CGImage after = *renderer.show();
        // A missing range opacity turns into -1, which matches neither expected value, so the case
        // fails without reading an empty optional.
        EXPECT_DOUBLE_EQ(labelOf(*root)->textLayer()->selectedRangeOpacity().value_or(-1), c.selectedRangeOpacity) << c.key;
        EXPECT_EQ(compareImages(after, before, 0).mismatches > 0, c.redrawn) << c.key;
    }
}

TEST(MainThreadTextAnimators, RangeBoundsBecomeWholeNumbersWithinInt) {
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();
    struct Case {
        CGFloat value;
        std::optional<int> expected;
    };
    // Fractions are cut toward zero, so -2.7 gives -2 and not -3. Finite values beyond int stop at
    // its limits, which must happen before the conversion because converting an out-of-range
    // floating-point value to int is undefined in C++. Infinity is not treated as a very large
    // number: 1e12 gives the highest int, infinity gives no bound.
    const Case cases[] = {
        {2.7, 2},
        {-2.7, -2},
        {1e12, highest},
        {-1e12, lowest},
        {2147483647.9, highest},
        // Not a number at all: no bound.
        {std::nan(""), std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
    };
    for (const Case& c : cases) {
        auto root = rootWithFonts(labelDocument(R"({"nm":"Range","a":{"o":{"k":50}},"s":{"s":{"k":1},"e":{"k":3},"r":2}})"));
        RootRenderer renderer(root, 1);
        // The document's bounds 1 and 3 are drawn first, so a nullopt afterwards means that an
        // existing bound was taken away, not that it was never set.
        renderer.frame(0);
        root->setValueProvider(std::make_shared<FloatValueProvider>(c.value), AnimationKeypath("Label.Range.Start"));
        root->setValueProvider(std::make_shared<FloatValueProvider>(c.value), AnimationKeypath("Label.Range.End"));
        renderer.show();
        EXPECT_EQ(labelOf(*root)->textLayer()->start(), c.expected) << c.value;
        EXPECT_EQ(labelOf(*root)->textLayer()->end(), c.expected) << c.value;
    }
}

TEST(MainThreadTextAnimators, AForcedDisplayReachesTextThroughItsAnimators) {
    struct Case {
        std::string animators;
        const char* text;
    };
    // Having an animator decides the outcome: without one the forced update leaves "Hello" in
    // place, while a single animator with constant values is enough for the new provider to be
    // asked.
    const Case cases[] = {
        {"", "Hello"},
        {R"({"nm":"Still","a":{"t":{"k":10}},"s":{}})", "Later"},
    };
    for (const Case& c : cases) {
        auto root = makeRoot(labelDocument(c.animators));
        // Past the document's only keyframe, where nothing of it changes any more.
        RootRenderer renderer(root, 1);
        renderer.frame(0);
        renderer.frame(5);
        // The label sits at the top of the document, so its key is its bare name.
        root->setTextProvider(std::make_shared<DictionaryTextProvider>(std::map<std::string, std::string>{{"Label", "Later"}}));
        root->forceDisplayUpdate();
        EXPECT_EQ(labelOf(*root)->textLayer()->text(), c.text) << c.animators;
    }
}

// The box of the pixels with alpha above half, as {minX, minY, maxX, maxY}; all -1 when none.
std::array<int, 4> inkBox(const CGImage& image) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (std::size_t y = 0; y < image.height(); ++y) {
        for (std::size_t x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y)[3] <= 128) continue;
            const int ix = static_cast<int>(x);
            const int iy = static_cast<int>(y);
            // The first inked pixel sets all four edges. Without this step the minimums would stay
            // at -1 for good. A lone pixel at (3, 5) gives {3, 5, 3, 5}, so the edges are
            // inclusive.
            if (box[0] < 0) box = {ix, iy, ix, iy};
            box = {std::min(box[0], ix), std::min(box[1], iy), std::max(box[2], ix), std::max(box[3], iy)};
        }
    }
    return box;
}

TEST(MainThreadTextAnimators, TheFixturesAnimatedTextTurnsWithItsLastAnimator) {
    // The last animator turns the text a quarter clockwise about its anchor: at frame 0 the
    // 48-point line runs down from the baseline start (20, 70), its tops to the right, instead of
    // to the right across the 320-point width. Its stroke width is 0, so the document's black
    // stroke colour draws as filled glyphs over the white fill.
    auto root = rootWithFonts(decodeDocument(fixtureText("text.json")));
    RootRenderer renderer(root, 1);
    const auto start = inkBox(*renderer.frame(0));
    // The band from 10 to 60 surrounds the baseline at x 20 and is about one 48-point line wide;
    // text running to the right would leave it. The lower limit also rejects the all -1 box of an
    // empty picture.
    EXPECT_GE(start[0], 10);
    EXPECT_LE(start[2], 60);
    EXPECT_GE(start[1], 70);
    EXPECT_EQ(start[3], 99);
    // At frame 24 the two-line 36-point text in its 280 x 90 box at (20, 30) turns about the
    // box's corner: its first line runs down just left of x 20, the second is off the left edge.
    const auto later = renderer.frame(24);
    const auto box = inkBox(*later);
    // An empty picture would give -1 here, so this also proves that something was drawn.
    EXPECT_GE(box[0], 0);
    // The limit lies two pixels right of the box's corner at x 20, which leaves a little room for
    // glyph edges while still ruling out text that runs to the right.
    EXPECT_LE(box[2], 22);
    EXPECT_GE(box[1], 30);
    EXPECT_LE(box[3], 80);
}

} // namespace
} // namespace tavelo::test
