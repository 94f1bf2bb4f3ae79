/*
 * Sets up a CoreTextRenderLayer from the first text keyframe of the model. configureRenderLayer
 * applies font, paragraph style, document colours and frame; installAnimations later supplies the
 * string and any colour overrides. Both measure the layer through sizeRenderLayer, since font and
 * text each change its size. Without a keyframe both stop early and leave the render layer as it
 * was.
 */
#include "tavelo/coreanimation/layers/TextLayer.hpp"

#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"
#include "tavelo/coreanimation/animations/LayerProperty.hpp"
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"
#include "tavelo/dynamic/TextLookup.hpp"

#include <string>
#include <utility>
#include <vector>

namespace tavelo {

namespace {

// No colour becomes a null reference, which means that fill or stroke is not painted.
CGColorRef colorOrNone(const std::optional<TaveloColor>& color) {
    return color ? configuredCGColor(*color) : nullptr;
}

// Works on a copied key list, so the layer's own keypath stays usable for the next lookup.
AnimationKeypath appending(const AnimationKeypath& keypath, std::string key) {
    std::vector<std::string> keys = keypath.keys();
    keys.push_back(std::move(key));
    return AnimationKeypath(std::move(keys));
}

// A model without a text group reads as one without keyframes.
const KeyframeGroup<TextDocument>& textKeyframes(const TextLayerModel& model) {
    // The empty group is static because the function returns a reference that must outlive the
    // call.
    static const KeyframeGroup<TextDocument> none{std::vector<Keyframe<TextDocument>>{}};
    return model.text ? *model.text : none;
}

} // namespace

std::shared_ptr<TextLayer> TextLayer::make(std::shared_ptr<const TextLayerModel> model, const LayerContext& context) {
    auto layer = BaseCompositionLayer::make<TextLayer>(std::move(model));
    auto container = CALayer::make();
    container->addSublayer(layer->renderLayer_);
    layer->addSublayer(container);
    layer->configureRenderLayer(context);
    return layer;
}

// The base class is initialised first and takes a copy of the pointer, so moving it into the
// member afterwards is fine.
TextLayer::TextLayer(std::shared_ptr<const TextLayerModel> model)
    : BaseCompositionLayer(model), textLayerModel_(std::move(model)) {}

TextLayer::TextLayer(InitLayer tag, const CALayer& layer) : BaseCompositionLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const TextLayer*>(&layer)) textLayerModel_ = other->textLayerModel_;
}

std::shared_ptr<CALayer> TextLayer::clonePresentation() const {
    return std::make_shared<TextLayer>(InitLayer{}, *this);
}

// The pointer leads into the model's keyframes and stays valid while this layer holds the model.
const TextDocument* TextLayer::firstDocument() const noexcept {
    const auto& keyframes = textKeyframes(*textLayerModel_).keyframes();
    return keyframes.empty() ? nullptr : &keyframes.front().value;
}

// The text must be measured first, because the drawing rectangle and anchor read next depend on
// the result. Call this after any change to font, text or preferred size.
void TextLayer::sizeRenderLayer() {
    renderLayer_->sizeToFitText();
    renderLayer_->setBounds(renderLayer_->drawingRect());
    renderLayer_->setAnchorPoint(renderLayer_->drawingAnchor());
    renderLayer_->setNeedsLayout();
    renderLayer_->setNeedsDisplay();
}

// May run repeatedly, so it writes the optional values even when the document lacks them. It also
// puts the document's colours back; overrides from value providers return with the next
// installAnimations.
void TextLayer::configureRenderLayer(const LayerContext& context) {
    assertSingleKeyframe(textKeyframes(*textLayerModel_), CompatibilityMessage::textLayerText, context);
    if (!textLayerModel_->animators.empty()) context.reportCompatibilityIssue(CompatibilityMessage::textAnimators);
    const TextDocument* document = firstDocument();
    if (!document) return;

    // The bounded size serves both the font and the tracking, which keeps letter spacing in
    // proportion to the glyphs drawn.
    const CGFloat fontSize = boundedFontSize(document->fontSize, textLayerModel_->name);
    renderLayer_->setFont(context.fontProvider ? context.fontProvider->fontFor(document->fontFamily, fontSize)
                                               : nullptr);
    renderLayer_->setAlignment(textAlignment(document->justification));
    renderLayer_->setLineHeight(document->lineHeight);
    // Tracking counts thousandths of the font size: 50 at size 20 adds 1 unit between letters.
    renderLayer_->setTracking(static_cast<CGFloat>(document->tracking) * fontSize / 1000);
    renderLayer_->setFillColor(colorOrNone(document->fillColorData));
    renderLayer_->setStrokeColor(colorOrNone(document->strokeColorData));
    renderLayer_->setStrokeWidth(document->strokeWidth.value_or(0));
    renderLayer_->setStrokeOnTop(document->strokeOverFill.value_or(false));
    if (document->textFrameSize) {
        renderLayer_->setPreferredSize(CGSize{document->textFrameSize->x, document->textFrameSize->y});
    } else {
        // Clears a frame size left by an earlier call, so the text sizes itself again.
        renderLayer_->setPreferredSize(std::nullopt);
    }

    sizeRenderLayer();
    renderLayer_->setTransform(CATransform3DIdentity);
    const auto& position = document->textFramePosition;
    // Without a frame position the text's anchor sits at the layer's origin.
    renderLayer_->setPosition(position ? CGPoint{position->x, position->y} : CGPoint{0, 0});
}

void TextLayer::installAnimations(const LayerAnimationContext& context) {
    BaseCompositionLayer::installAnimations(context);
    const LayerAnimationContext textContext = context.addingKeypathComponent(textLayerModel_->name);
    // Checked again here because this context carries the keypath with the layer's name.
    assertSingleKeyframe(textKeyframes(*textLayerModel_), CompatibilityMessage::textLayerText, textContext);
    const TextDocument* document = firstDocument();
    if (!document) return;

    const AnimationKeypath& keypath = textContext.currentKeypath;
    if (textContext.textProvider) {
        // The provider receives the document's text along with the keypath, both as keys and as
        // one string.
        renderLayer_->setText(lookUpText(*textContext.textProvider, keypath, keypath.string(), document->text));
        // The scale is an optional extra of a text provider: one without that interface, or
        // without a value for this keypath, leaves the render layer's scale unchanged.
        if (auto* scale = dynamic_cast<TextContentsScaleProvider*>(textContext.textProvider.get())) {
            if (const auto contentsScale = scale->contentsScale(keypath)) renderLayer_->setContentsScale(*contentsScale);
        }
    } else {
        renderLayer_->setText(document->text);
    }
    // The string may differ from the one measured before, so bounds and anchor are computed anew.
    sizeRenderLayer();

    const auto colorProperty = CustomizableProperty<CGColorRef>::color();
    const auto& store = *textContext.valueProviderStore;
    // Overrides are looked up one level below the layer, as its keypath followed by "Color". If
    // none is registered, the colour from configureRenderLayer stays.
    if (const auto fill = store.customKeyframes(colorProperty, appending(keypath, "Color"), textContext)) {
        if (fill->keyframes().size() > 1) {
            textContext.reportCompatibilityIssue(CompatibilityMessage::animatedTextColorOverrides);
        }
        // Text is drawn with a fixed colour, so an animated override contributes only its first
        // keyframe.
        renderLayer_->setFillColor(fill->keyframes().front().value);
    }
    if (const auto stroke = store.customKeyframes(colorProperty, appending(keypath, "Stroke Color"), textContext)) {
        renderLayer_->setStrokeColor(stroke->keyframes().front().value);
    }
}

} // namespace tavelo
