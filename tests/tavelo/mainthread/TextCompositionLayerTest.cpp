#include "RootTestSupport.hpp"

#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"
#include "tavelo/mainthread/PreCompositionLayer.hpp"
#include "tavelo/mainthread/TextCompositionLayer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavelo::test {
namespace {

// A text layer "Title" inside a precomposition layer "Card", red 24-point text.
constexpr std::string_view kDocument = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":120,"h":40,
    "assets":[{"id":"card","layers":[{"ind":1,"ty":5,"nm":"Title","ip":0,"op":60,"st":0,"ks":{"p":{"k":[4,30,0]}},
        "t":{"d":{"k":[{"s":{"t":"Hello","f":"Sans","s":24,"j":0,"tr":50,"lh":28,"fc":[1,0,0]},"t":0}]},
             "a":[],"p":{},"m":{"a":{"k":[0,0]}}}}]}],
    "layers":[{"ind":1,"ty":0,"nm":"Card","refId":"card","w":120,"h":40,"ip":0,"op":60,"st":0,"ks":{}}]})";

std::shared_ptr<TextCompositionLayer> titleOf(MainThreadAnimationLayer& root) {
    const auto card = std::dynamic_pointer_cast<PreCompositionLayer>(root.animationLayers().front());
    return card ? std::dynamic_pointer_cast<TextCompositionLayer>(card->animationLayers().front()) : nullptr;
}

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
    const auto image = renderer.frame(0);
    const auto title = titleOf(*root);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fullAnimationKeypath().keys(), (std::vector<std::string>{"Card", "Title"}));
    EXPECT_EQ(title->textLayer()->text(), "Replaced");
    EXPECT_NE(title->textLayer()->font(), nullptr);
    // 50 thousandths of an em at 24 points.
    EXPECT_DOUBLE_EQ(title->textLayer()->tracking(), 1.2);
    EXPECT_EQ(title->textLayer()->strokeColor(), nullptr);
    EXPECT_GT(opaquePixels(image, 0), 20u);

    // A colour provider on "Color" recolours the text at once; its removal restores the red.
    root->setValueProvider(std::make_shared<ColorValueProvider>(TaveloColor(0, 0, 1, 1)), AnimationKeypath("Card.Title.Color"));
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
    renderer.frame(1);
    EXPECT_EQ(titleOf(*root)->textLayer()->text(), "Hello");
}

} // namespace
} // namespace tavelo::test
