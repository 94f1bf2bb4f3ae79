/*
 * Checks that text layers of a document reach their render layer with the right text, font,
 * colours and layout, and that they draw as expected. Small documents are assembled from JSON
 * strings, turned into a root layer with optional text and font providers, and rendered by a
 * RootRenderer, which also gathers the compatibility issues. The tests then find the text layer in
 * the tree and read its render layer. Two tests compare a whole fixture with golden images
 * instead.
 */
#include "RootTestSupport.hpp"

#include "support/ImageCompare.hpp"
#include "tavelo/coreanimation/layers/TextLayer.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tavelo::test {
namespace {

// Passing nullptr as the font provider is not the same as leaving it out: the default supplies
// real fonts, while an explicit null builds a root without fonts.
std::shared_ptr<CoreAnimationLayer> makeTextRoot(std::shared_ptr<const TaveloAnimation> animation,
                                                 std::shared_ptr<AnimationKeypathTextProvider> textProvider = nullptr,
                                                 CompatibilityTracker::Mode mode = CompatibilityTracker::Mode::track,
                                                 std::shared_ptr<AnimationFontProvider> fontProvider =
                                                     std::make_shared<DefaultFontProvider>()) {
    return CoreAnimationLayer::make(std::move(animation), nullptr, std::move(textProvider), std::move(fontProvider),
                                    true, mode, TaveloLogger::shared());
}

// A document of one text layer "Label" at (10, 30) with the given text keyframes and animators.
std::string textDocument(const std::string& keyframes, const std::string& animators = "") {
    // The keyframes land inside a JSON array, so an empty string is valid and gives a text layer
    // without keyframes. Several keyframes or animators must be joined with commas by the caller.
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":100,"h":40,"layers":[{"ind":1,"ty":5,"nm":"Label","ip":0,"op":30,)"
           R"("st":0,"ks":{"p":{"k":[10,30,0]}},"t":{"d":{"k":[)" +
           keyframes + R"(]},"p":{},"m":{"g":1,"a":{"k":[0,0]}},"a":[)" + animators + "]}}]}";
}

// The text goes into the JSON unescaped, so it cannot hold a bare quote or backslash. The extra
// keys are placed directly before "t" and have to end with a comma; as an example, "tr":50, given
// here wins over the "tr":0 written later.
std::string keyframe(double time, const std::string& text, const std::string& extra = "") {
    // The first of two equal keys holds: the extra keys come first.
    return R"({"t":)" + std::to_string(time) + R"(,"s":{)" + extra + R"("t":")" + text +
           R"(","s":20,"f":"Liberation Sans","j":0,"tr":0,"lh":24,"fc":[0,0,0]}})";
}

// Searches depth first and returns the first text layer, or null. The pointer does not own the
// layer and is good as long as the tree keeps it.
TextLayer* findTextLayer(CALayer& layer) {
    if (auto* text = dynamic_cast<TextLayer*>(&layer)) return text;
    for (const auto& sublayer : layer.sublayers()) {
        if (auto* text = findTextLayer(*sublayer)) return text;
    }
    return nullptr;
}

// Throws when there is no text layer, so that the tests can use the reference without a null
// check.
TextLayer& textLayer(CALayer& root) {
    TextLayer* text = findTextLayer(root);
    if (!text) throw std::logic_error("no text layer");
    return *text;
}

TEST(TextLayer, JustificationsToAlignments) {
    EXPECT_EQ(textAlignment(TextJustification::left), NSTextAlignment::left);
    EXPECT_EQ(textAlignment(TextJustification::right), NSTextAlignment::right);
    EXPECT_EQ(textAlignment(TextJustification::center), NSTextAlignment::center);
    // The four variants differ in how the last line is set, a distinction the alignment does not
    // carry, so they all map to the same value.
    for (const auto justified : {TextJustification::justifyLastLineLeft, TextJustification::justifyLastLineRight,
                                 TextJustification::justifyLastLineCenter, TextJustification::justifyLastLineFull}) {
        EXPECT_EQ(textAlignment(justified), NSTextAlignment::justified);
    }
}

TEST(TextLayer, ConfiguresTheRenderLayerFromTheFirstDocument) {
    RootRenderer renderer(makeTextRoot(decodeDocument(
        textDocument(keyframe(0, "Hi", R"("tr":50,"sc":[1,0,0],"sw":2,"of":true,"j":5,"sz":[60,20],)")))));
    renderer.frame(0);
    const auto& render = *textLayer(renderer.root()).renderLayer();
    EXPECT_TRUE(renderer.issues.empty());
    EXPECT_EQ(render.text(), "Hi");
    // Tracking is given in thousandths of the font size: 50 / 1000 * 20 = 1 point.
    EXPECT_DOUBLE_EQ(render.tracking(), 1.0) << "tracking 50 at size 20";
    EXPECT_EQ(render.alignment(), NSTextAlignment::justified);
    EXPECT_EQ(render.strokeWidth(), 2);
    EXPECT_TRUE(render.strokeOnTop());
    EXPECT_EQ(render.preferredSize(), (CGSize{60, 20}));
    EXPECT_EQ(render.position(), (CGPoint{0, 0})) << "no frame position";
    // The bounds and the anchor point both follow from what the render layer measures for its
    // drawing, so with the position at the origin these two alone decide where the text lies.
    EXPECT_EQ(render.bounds(), render.drawingRect());
    EXPECT_EQ(render.anchorPoint(), render.drawingAnchor());
    EXPECT_EQ(render.font()->familyName(), "Liberation Sans");
}

// As the tracker keeps messages: line feeds become spaces.
std::string reported(std::string message) {
    // The expected message needs the same replacement, or an otherwise equal issue would not
    // compare equal.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}

TEST(TextLayer, SeveralKeyframesAndAnimatorsAreIssues) {
    const std::string animator = R"({"nm":"A","s":{"s":{"k":0},"e":{"k":100},"r":1},"a":{"o":{"k":0}}})";
    const auto animation = decodeDocument(textDocument(keyframe(0, "One") + "," + keyframe(10, "Two"), animator));
    auto root = makeTextRoot(animation);
    // These issues exist before a frame is rendered: building the root is enough to report both,
    // the keyframes first and the animators second.
    const auto built = root->compatibilityTracker()->issues();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0], (CompatibilityIssue{reported(CompatibilityMessage::multipleKeyframes("text layer text")), "Label"}));
    EXPECT_EQ(built[1], (CompatibilityIssue{std::string(CompatibilityMessage::textAnimators), "Label"}));
    RootRenderer renderer(root);
    renderer.frame(0);
    // The renderer's list is searched, not compared as a whole, because here it matters just that
    // drawing reports the keyframes too.
    EXPECT_NE(std::find(renderer.issues.begin(), renderer.issues.end(),
                        CompatibilityIssue{reported(CompatibilityMessage::multipleKeyframes("text layer text")), "Label"}),
              renderer.issues.end());
    EXPECT_EQ(textLayer(renderer.root()).renderLayer()->text(), "One") << "the first document is drawn";
    // In abort mode the first unsupported feature throws while the root is still being built.
    EXPECT_THROW(makeTextRoot(animation, nullptr, CompatibilityTracker::Mode::abort), CompatibilityTracker::Error);
}

// A legacy provider that records what it is asked for.
class RecordingProvider final : public LegacyAnimationTextProvider {
public:
    // The added "!" proves two things at once: the document's text was passed in, and the returned
    // string was the one used.
    std::string textFor(const std::string& keypathName, const std::string& sourceText) override {
        asked = keypathName;
        return sourceText + "!";
    }
    // The keypath name of the latest request, empty until the provider is asked.
    std::string asked;
};

TEST(TextLayer, TextComesFromTheProviderOrTheDocument) {
    {
        auto provider = std::make_shared<RecordingProvider>();
        RootRenderer renderer(makeTextRoot(decodeDocument(textDocument(keyframe(0, "Doc"))), provider));
        renderer.frame(0);
        EXPECT_EQ(provider->asked, "Label") << "the keypath joined by \".\"";
        EXPECT_EQ(textLayer(renderer.root()).renderLayer()->text(), "Doc!");
    }
    {
        // Answers nothing and is no legacy provider: the document's text.
        class Silent final : public AnimationKeypathTextProvider {
        public:
            // An empty optional means the provider has no answer, which is different from an empty
            // string.
            std::optional<std::string> text(const AnimationKeypath&, const std::string&) override { return std::nullopt; }
        };
        RootRenderer renderer(makeTextRoot(decodeDocument(textDocument(keyframe(0, "Doc"))), std::make_shared<Silent>()));
        renderer.frame(0);
        EXPECT_EQ(textLayer(renderer.root()).renderLayer()->text(), "Doc");
    }
}

TEST(TextLayer, ColourOverridesTakeTheFirstValue) {
    // Makes a keyframe without tangents, as the tests below depend on the first colour and not on
    // how the colours blend.
    const auto at = [](TaveloColor color, CGFloat time) {
        return Keyframe<TaveloColor>(color, time, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    };
    const std::vector<Keyframe<TaveloColor>> three{at(TaveloColor(1, 0, 0, 1), 0), at(TaveloColor(0, 1, 0, 1), 10),
                                                   at(TaveloColor(0, 0, 1, 1), 20)};
    {
        // The document's stroke is black, so the red found below can have come just from the
        // provider.
        RootRenderer renderer(makeTextRoot(decodeDocument(textDocument(keyframe(0, "Doc", R"("sc":[0,0,0],)")))));
        renderer.root().setValueProvider(std::make_shared<ColorValueProvider>(three), AnimationKeypath("Label.Stroke Color"));
        renderer.frame(0);
        EXPECT_TRUE(renderer.issues.empty()) << "several stroke colours are not reported";
        EXPECT_EQ(textLayer(renderer.root()).renderLayer()->strokeColor()->components(),
                  (std::vector<CGFloat>{1, 0, 0, 1}));
    }
    {
        // The same three colours on the fill also give the first one, red, but this time the loss
        // of the others is reported as an issue.
        RootRenderer renderer(makeTextRoot(decodeDocument(textDocument(keyframe(0, "Doc")))));
        renderer.root().setValueProvider(std::make_shared<ColorValueProvider>(three), AnimationKeypath("Label.Color"));
        renderer.frame(0);
        ASSERT_EQ(renderer.issues.size(), 1u);
        EXPECT_EQ(renderer.issues[0].message, CompatibilityMessage::animatedTextColorOverrides);
        EXPECT_EQ(textLayer(renderer.root()).renderLayer()->fillColor()->components(),
                  (std::vector<CGFloat>{1, 0, 0, 1}));
    }
}

// Nothing can be drawn: no keyframe, an empty text, no font. Nothing crashes, nothing shows.
TEST(TextLayer, NothingToDrawDrawsNothing) {
    struct Case {
        const char* name;
        std::string document;
        bool withFonts;
    };
    const Case cases[] = {
        {"no keyframe", textDocument(""), true},
        {"empty text", textDocument(keyframe(0, "")), true},
        {"no font", textDocument(keyframe(0, "Doc")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last case the null provider replaces the default one, so the text exists but
        // there is no font to draw it with.
        RootRenderer renderer(makeTextRoot(decodeDocument(c.document), nullptr, CompatibilityTracker::Mode::track,
                                           c.withFonts ? std::make_shared<DefaultFontProvider>() : nullptr));
        const CGImageRef image = renderer.frame(0);
        EXPECT_EQ(textLayer(renderer.root()).renderLayer()->drawingRect(), CGRect::zero());
        for (std::size_t y = 0; y < image->height(); ++y) {
            // Component 3 is the alpha, so the image has to be fully transparent. The assertion
            // ends the test at the first visible pixel instead of reporting thousands.
            for (std::size_t x = 0; x < image->width(); ++x) ASSERT_EQ(image->pixel(x, y)[3], 0) << x << ", " << y;
        }
    }
}

TEST(TextLayer, ANewFontProviderReconfiguresTheText) {
    RootRenderer renderer(makeTextRoot(decodeDocument(textDocument(keyframe(0, "Doc")))));
    renderer.frame(0);
    class Serif final : public AnimationFontProvider {
    public:
        // Ignores the font name asked for and keeps the size, so the family name alone tells which
        // provider was used.
        CTFontRef fontFor(const std::string&, CGFloat size) override { return CTFontCreateWithName("Liberation Serif", size); }
    };
    renderer.root().setFontProvider(std::make_shared<Serif>());
    // Read without rendering another frame: setting the provider has to update the render layer
    // itself.
    EXPECT_EQ(textLayer(renderer.root()).renderLayer()->font()->familyName(), "Liberation Serif");
}

// Left, centre (serif) and right at the top; tracking and two lines 30 apart; then stroke only,
// the stroke under the fill and the stroke over the fill.
TEST(TextLayer, DrawsTheHandCheckedImage) {
    RootRenderer renderer(makeTextRoot(decodeDocument(fixtureText("text-layers.json"))), 1);
    EXPECT_TRUE(matchesGolden(*renderer.frame(0), "tests/tavelo/coreanimation/goldens/text-layers-0.png"));
    EXPECT_TRUE(renderer.issues.empty());
}

// The dictionary gives new text for the names "Left" and "Over"; the golden image shows the whole
// document, so a change to another text would be noticed as well.
TEST(TextLayer, ATextProviderReplacesTheDocumentsText) {
    RootRenderer renderer(makeTextRoot(decodeDocument(fixtureText("text-layers.json")),
                                       std::make_shared<DictionaryTextProvider>(
                                           std::map<std::string, std::string>{{"Left", "Swapped"}, {"Over", "Top"}})),
                          1);
    EXPECT_TRUE(matchesGolden(*renderer.frame(0), "tests/tavelo/coreanimation/goldens/text-layers-provider-0.png"));
}

} // namespace
} // namespace tavelo::test
