/*
 * These tests check how CoreTextRenderLayer turns text, font, colours and stroke into an
 * attributed string, framesetters, a drawing rectangle and an anchor. Setters only mark the
 * content as out of date; sizeToFitText rebuilds it, so a test has to call that before it reads a
 * result. The anchor is a fraction of the drawing rectangle that lets an owner place the text by
 * its baseline and alignment. Most tests inspect these values directly, and the last one renders
 * the layer and compares the picture with stored images.
 */
#include "tavelo/rendering/CoreTextRenderLayer.hpp"

#include "platform/coretext/CTFramesetter.hpp"
#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "support/ImageCompare.hpp"
#include "support/LogCapture.hpp"
#include "tavelo/api/ConfiguredColor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tavelo::test {
namespace {

CGColorRef color(CGFloat r, CGFloat g, CGFloat b, CGFloat a = 1) { return configuredCGColor(TaveloColor(r, g, b, a)); }

// Any number of components, as colours from elsewhere may have.
CGColorRef rawColor(std::vector<CGFloat> components) {
    // The component count is not matched to the RGB colour space, which lets tests pass one, two
    // or five components as well as the usual four.
    return std::make_shared<const CGColor>(CGColorSpace::named(CGColorSpace::deviceRGB), std::move(components));
}

CTFontRef sans() { return CTFontCreateWithName("Liberation Sans", 20); }

// Gives the layer a font, text, line height and black fill, so there is something to draw, but
// does not size it. The caller can still change properties before the first sizeToFitText.
std::shared_ptr<CoreTextRenderLayer> configured(std::string text, NSTextAlignment alignment = NSTextAlignment::left) {
    auto layer = CoreTextRenderLayer::make();
    layer->setFont(sans());
    layer->setText(std::move(text));
    layer->setAlignment(alignment);
    layer->setLineHeight(24);
    layer->setFillColor(color(0, 0, 0));
    return layer;
}

// Measures the text independently of the layer's rectangle. Call it after sizeToFitText, since it
// dereferences the attributed string, and with a fill or a stroke set, since it needs one of the
// two framesetters.
CGSize suggested(const CoreTextRenderLayer& layer) {
    // No limit in either direction, so the text is not wrapped and its natural size comes back.
    constexpr CGFloat unlimited = std::numeric_limits<CGFloat>::max();
    const auto& framesetter = layer.fillFrameSetter() ? layer.fillFrameSetter() : layer.strokeFrameSetter();
    return CTFramesetterSuggestFrameSizeWithConstraints(
        framesetter, CFRange{0, static_cast<CFIndex>(layer.attributedString()->length())}, {unlimited, unlimited});
}

struct AnchorCase {
    const char* name;
    NSTextAlignment alignment;
    CGFloat widthShare; // of the suggested width, none for the other alignments
    // False for alignments that leave the anchor at (0, 0), in which case widthShare is not used.
    bool anchored;
};

void PrintTo(const AnchorCase& c, std::ostream* out) { *out << c.name; }

class CoreTextRenderLayerAnchor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(CoreTextRenderLayerAnchor, FollowsTheAlignment) {
    const AnchorCase& c = GetParam();
    auto layer = configured("Tavelo text", c.alignment);
    layer->sizeToFitText();
    const CGSize size = suggested(*layer);
    const CGRect& rect = layer->drawingRect();
    EXPECT_EQ(rect.origin, (CGPoint{0, 0}));
    EXPECT_EQ(rect.size.width, std::ceil(size.width));
    EXPECT_EQ(rect.size.height, std::ceil(size.height));
    if (c.anchored) {
        // The share applies to the exact width, then is divided by the rounded one. A centred text
        // 90.4 wide gets a rectangle of 91 and an anchor of 45.2 / 91, about 0.497, so expecting a
        // plain 0.5 would be wrong.
        EXPECT_DOUBLE_EQ(layer->drawingAnchor().x, size.width * c.widthShare / std::ceil(size.width));
        // The font's ascent puts the anchor on the baseline of the first line, so a layer's
        // position is where its baseline goes.
        EXPECT_DOUBLE_EQ(layer->drawingAnchor().y, sans()->ascent() / std::ceil(size.height));
    } else {
        EXPECT_EQ(layer->drawingAnchor(), (CGPoint{0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, CoreTextRenderLayerAnchor,
                         ::testing::Values(AnchorCase{"left", NSTextAlignment::left, 0, true},
                                         AnchorCase{"center", NSTextAlignment::center, 0.5, true},
                                         AnchorCase{"right", NSTextAlignment::right, 1, true},
                                         AnchorCase{"justified", NSTextAlignment::justified, 0, false},
                                         AnchorCase{"natural", NSTextAlignment::natural, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreTextRenderLayer, PreferredSizeMakesRoomAboveCapitalsAndBelowTheBaseline) {
    auto layer = configured("Boxed");
    layer->setPreferredSize(CGSize{120, 40});
    layer->sizeToFitText();
    const CTFontRef font = sans();
    // The gap between the tops of capitals and the font's ascent. With an ascent of 18, a cap
    // height of 14 and a descent of 4, the gap is 4, the height is 40 + 4 + 4 = 48, and the anchor
    // is at 4 / 48. Unlike a fitted size, this height is not rounded up.
    const CGFloat above = font->ascent() - font->capHeight();
    EXPECT_EQ(layer->drawingRect(), CGRect(0, 0, 120, 40 + above + font->descent()));
    EXPECT_DOUBLE_EQ(layer->drawingAnchor().x, 0);
    EXPECT_DOUBLE_EQ(layer->drawingAnchor().y, above / layer->drawingRect().size.height);
}

TEST(CoreTextRenderLayer, FillAndStrokeGrowTheRectangleAfterTheAnchorIsTaken) {
    auto plain = configured("Outlined");
    plain->sizeToFitText();
    auto both = configured("Outlined");
    both->setStrokeColor(color(1, 0, 0));
    // The 3 is added once to the width and once to the height. The anchor must equal that of the
    // plain text, which it would not if it were divided by the larger size.
    both->setStrokeWidth(3);
    both->sizeToFitText();
    EXPECT_EQ(both->drawingRect().size.width, plain->drawingRect().size.width + 3);
    EXPECT_EQ(both->drawingRect().size.height, plain->drawingRect().size.height + 3);
    EXPECT_EQ(both->drawingAnchor(), plain->drawingAnchor());
}

TEST(CoreTextRenderLayer, StrokeOnlyHasNoForegroundAndSizesByTheStroke) {
    auto layer = configured("Stroke");
    layer->setFillColor(nullptr);
    layer->setStrokeColor(color(1, 0, 0));
    layer->setStrokeWidth(3);
    layer->sizeToFitText();
    ASSERT_TRUE(layer->attributedString());
    EXPECT_FALSE(layer->fillFrameSetter());
    EXPECT_TRUE(layer->strokeFrameSetter());
    // A null result means the attribute is absent altogether, which differs from a present
    // attribute with a transparent colour.
    EXPECT_EQ(NSAttributeGet<CGColorRef>(layer->attributedString()->attributes(0), NSForegroundColorAttributeName),
              nullptr);
    // Not grown: only one framesetter.
    EXPECT_EQ(layer->drawingRect().size.width, std::ceil(suggested(*layer).width));
}

TEST(CoreTextRenderLayer, WithoutAStrokeColourTheStrokeWidthResetsQuietly) {
    auto layer = configured("Fill");
    layer->setStrokeWidth(4);
    layer->sizeToFitText();
    EXPECT_EQ(layer->strokeWidth(), 0);
    // Assigning a stroke width normally marks the content as out of date. The reset inside
    // sizeToFitText must not, or the layer would ask for another update straight after each
    // sizing.
    EXPECT_FALSE(layer->needsContentUpdate());
}

TEST(CoreTextRenderLayer, EveryAssignmentInvalidatesButStrokeOnTop) {
    auto layer = configured("Same");
    layer->sizeToFitText();
    ASSERT_FALSE(layer->needsContentUpdate());
    // Assigns the value it already has: setters do not compare, so even an unchanged value costs a
    // rebuild at the next sizing.
    layer->setTracking(layer->tracking());
    EXPECT_TRUE(layer->needsContentUpdate());
    EXPECT_TRUE(layer->needsDisplay());
    layer->sizeToFitText();
    // Kept to show that sizing an up-to-date layer returns the string built earlier.
    const auto built = layer->attributedString();
    layer->sizeToFitText();
    EXPECT_EQ(layer->attributedString(), built) << "a second sizing without a change rebuilds nothing";
    // The drawing order affects neither the string nor its size, so only layout is requested and
    // the built content stays valid.
    layer->setStrokeOnTop(true);
    EXPECT_FALSE(layer->needsContentUpdate());
    EXPECT_TRUE(layer->needsLayout());
}

TEST(CoreTextRenderLayer, NothingToDrawClearsTheContent) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(CoreTextRenderLayer&);
    };
    const Case cases[] = {
        {"no font", [](CoreTextRenderLayer& l) { l.setFont(nullptr); }},
        {"no text", [](CoreTextRenderLayer& l) { l.setText(std::nullopt); }},
        {"empty text", [](CoreTextRenderLayer& l) { l.setText(std::string()); }},
        {"no colour", [](CoreTextRenderLayer& l) { l.setFillColor(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = configured("Text");
        // Sized once with valid text first, so the second sizing has real content to clear and the
        // checks do not pass on a layer that was empty from the start.
        layer->sizeToFitText();
        ASSERT_TRUE(layer->attributedString());
        c.change(*layer);
        layer->sizeToFitText();
        EXPECT_EQ(layer->drawingRect(), CGRect::zero());
        EXPECT_EQ(layer->drawingAnchor(), (CGPoint{0, 0}));
        EXPECT_FALSE(layer->attributedString());
        EXPECT_FALSE(layer->fillFrameSetter());
        EXPECT_FALSE(layer->strokeFrameSetter());
        CGContextRef context = CGContext::makeRGBA(8, 8);
        // Drawing without framesetters has to return normally; there is no result to compare.
        layer->draw(*context);
    }
}

// One selection and the characters it should cover. The range from..to is half-open: to is the
// first character after the selection. Without a unit, the numbers are read as percentages.
struct RangeCase {
    const char* name;
    std::optional<TextRangeUnit> unit;
    std::optional<int> start;
    std::optional<int> end;
    std::size_t from;
    std::size_t to;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class CoreTextRenderLayerRange : public ::testing::TestWithParam<RangeCase> {};

// "Abcdefgh" (8 units) in red; the selected range takes red at alpha 0.25.
TEST_P(CoreTextRenderLayerRange, ColoursTheSelectedCharacters) {
    const RangeCase& c = GetParam();
    auto layer = configured("Abcdefgh");
    layer->setFillColor(color(1, 0, 0));
    layer->setTextRangeUnit(c.unit);
    layer->setStart(c.start);
    layer->setEnd(c.end);
    layer->setSelectedRangeOpacity(0.25);
    layer->sizeToFitText();
    for (std::size_t i = 0; i < 8; ++i) {
        const auto* foreground =
            NSAttributeGet<CGColorRef>(layer->attributedString()->attributes(i), NSForegroundColorAttributeName);
        ASSERT_TRUE(foreground && *foreground);
        // Every character is tested, not just the selected ones, so a selection that spills over
        // by one position fails on that index.
        const bool selected = i >= c.from && i < c.to;
        EXPECT_EQ((*foreground)->alpha(), selected ? 0.25 : 1.0) << "character " << i;
        ASSERT_FALSE((*foreground)->components().empty());
        EXPECT_EQ((*foreground)->components()[0], 1.0);
    }
}

// Traced over 8 characters: 25 percent is position 2, and a missing end means 8; 0 to 50 percent
// is 0 to 4; the indices 5 and 2 are swapped to 2 to 5, leaving out character 5; and an end of 40
// is cut to 8.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CoreTextRenderLayerRange,
    ::testing::Values(RangeCase{"percentFromAQuarter", std::nullopt, 25, std::nullopt, 2, 8},
                    RangeCase{"percentUnit", TextRangeUnit::percentage, 0, 50, 0, 4},
                    RangeCase{"indexReversed", TextRangeUnit::index, 5, 2, 2, 5},
                    RangeCase{"indexBeyondTheEnd", TextRangeUnit::index, 6, 40, 6, 8},
                    RangeCase{"indexToTheEnd", TextRangeUnit::index, 3, std::nullopt, 3, 8},
                    // Percentages far beyond the integer range of positions land at the ends.
                    RangeCase{"hugePercent", TextRangeUnit::percentage, std::numeric_limits<int>::min(),
                              std::numeric_limits<int>::max(), 0, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreTextRenderLayer, ASelectedRangeWithoutFillIsBlack) {
    auto layer = configured("Abcd");
    layer->setFillColor(nullptr);
    layer->setStrokeColor(color(0, 0, 1));
    // Only the opacity is set, with no start or end, and the first character is still selected.
    // This also adds a foreground colour to text that is otherwise stroke only, with black
    // standing in for the missing fill.
    layer->setSelectedRangeOpacity(0.5);
    layer->sizeToFitText();
    const auto* foreground =
        NSAttributeGet<CGColorRef>(layer->attributedString()->attributes(0), NSForegroundColorAttributeName);
    ASSERT_TRUE(foreground && *foreground);
    EXPECT_EQ((*foreground)->components(), (std::vector<CGFloat>{0, 0, 0, 0.5}));
}

TEST(CoreTextRenderLayer, AFillWithoutRgbWarnsAndSelectsInBlack) {
    tavelo::testing::LogCapture log;
    auto layer = configured("Abcd");
    // A single component cannot be read as RGB, so the layer reports it instead of guessing a
    // grey.
    layer->setFillColor(rawColor({0.5}));
    layer->setSelectedRangeOpacity(0.5);
    layer->sizeToFitText();
    const auto warnings = log.takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 matches only at the beginning, so this checks the prefix. The colour's
    // own description between prefix and ending is left open.
    EXPECT_EQ(warnings[0].rfind("Could not convert color ", 0), 0u);
    EXPECT_NE(warnings[0].find(" to RGB values."), std::string::npos);
}

TEST(RgbComponents, ReadsThreeFourAndGreyComponents) {
    // Two components are grey and alpha, so the grey is repeated three times. Three are taken as
    // they are, four lose their alpha, and the other counts tried here, zero, one and five, give
    // no value.
    EXPECT_EQ(rgbComponents(*rawColor({0.3, 1})), (std::array<CGFloat, 3>{0.3, 0.3, 0.3}));
    EXPECT_EQ(rgbComponents(*rawColor({0.1, 0.2, 0.3})), (std::array<CGFloat, 3>{0.1, 0.2, 0.3}));
    EXPECT_EQ(rgbComponents(*rawColor({0.1, 0.2, 0.3, 0.4})), (std::array<CGFloat, 3>{0.1, 0.2, 0.3}));
    EXPECT_EQ(rgbComponents(*rawColor({0.1})), std::nullopt);
    EXPECT_EQ(rgbComponents(*rawColor({0.1, 0.2, 0.3, 0.4, 0.5})), std::nullopt);
    EXPECT_EQ(rgbComponents(*rawColor({})), std::nullopt);
}

TEST(CoreTextRenderLayer, NoImplicitAnimations) {
    auto layer = configured("Quiet");
    // Registers an animation for "position" that a layer would normally pick up. The lookup must
    // return null regardless, and the change of position below must leave no animation running.
    layer->setActions({{"position", CABasicAnimation::make("position")}});
    EXPECT_EQ(layer->action("position"), nullptr);
    layer->setPosition(CGPoint{4, 4});
    EXPECT_TRUE(layer->animationKeys().empty());
}

// A layer on the screen: placed by the owners' steps, drawn upright (the screen is flipped).
CGImageRef rendered(const std::shared_ptr<CoreTextRenderLayer>& layer, CGSize size) {
    auto root = CALayer::make();
    root->setBounds(CGRect(0, 0, size.width, size.height));
    // Half the size as position puts the root's corner at the origin, because a layer is placed by
    // its centre by default.
    root->setPosition(CGPoint{size.width / 2, size.height / 2});
    // Must come first: the bounds and anchor taken next are results of this sizing.
    layer->sizeToFitText();
    layer->setBounds(layer->drawingRect());
    layer->setAnchorPoint(layer->drawingAnchor());
    // The position is where the anchor lands, so left-aligned text starts at x = 8 with its
    // baseline at y = 30.
    layer->setPosition(CGPoint{8, 30});
    root->addSublayer(layer);
    CARenderServer server;
    // Attached only once the tree is complete, then ticked and rendered at the same time value, so
    // the picture shows the state set up above.
    server.attach(root);
    server.tick(1);
    auto screen = Screen::make(size, 2);
    screen->render(*root, 1);
    return screen->image();
}

// "Ag" in yellow with a thick blue outline: the stroke's inner half shows only over the fill.
TEST(CoreTextRenderLayer, DrawsTheStrokeUnderOrOverTheFill) {
    for (const bool onTop : {false, true}) {
        auto layer = configured("Ag");
        layer->setFont(CTFontCreateWithName("Liberation Serif", 30));
        layer->setFillColor(color(1, 0.8, 0));
        layer->setStrokeColor(color(0, 0, 0.8));
        // A stroke is centred on the glyph outline, so a width of 8 puts 4 inside the letters.
        // That is wide enough for the two drawing orders to give clearly different pictures.
        layer->setStrokeWidth(8);
        layer->setStrokeOnTop(onTop);
        const std::string golden = onTop ? "text-stroke-over-fill" : "text-stroke-under-fill";
        EXPECT_TRUE(matchesGolden(*rendered(layer, {48, 40}), "tests/tavelo/rendering/goldens/" + golden + ".png"));
    }
}

} // namespace
} // namespace tavelo::test
