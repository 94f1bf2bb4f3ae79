#include "tavelo/mainthread/TextCompositionLayer.hpp"

#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/coreanimation/layers/TextLayer.hpp"
#include "tavelo/dynamic/TextLookup.hpp"

#include <vector>

namespace tavelo {

namespace {

// The colour the document gives at each of its keyframes, or `fallback`.
KeyframeGroup<TaveloColor> colourKeyframes(const KeyframeGroup<TextDocument>& text,
                                           std::optional<TaveloColor> TextDocument::*colour, TaveloColor fallback) {
    std::vector<Keyframe<TaveloColor>> keyframes;
    for (const auto& keyframe : text.keyframes()) keyframes.push_back(keyframe.withValue((keyframe.value.*colour).value_or(fallback)));
    return KeyframeGroup<TaveloColor>(std::move(keyframes));
}

// The provider's colour once one replaced the document's, else the document's own (none when
// it has none).
CGColorRef colourOf(const NodeProperty<TaveloColor>& node, const std::optional<TaveloColor>& documentColour) {
    if (node.valueProvider() != node.originalValueProvider()) return configuredCGColor(node.typedContainer().outputValue());
    return documentColour ? configuredCGColor(*documentColour) : nullptr;
}

const KeyframeGroup<TextDocument>& textKeyframes(const TextLayerModel& model) {
    static const KeyframeGroup<TextDocument> none{std::vector<Keyframe<TextDocument>>{}};
    return model.text ? *model.text : none;
}

} // namespace

TextCompositionLayer::TextCompositionLayer(const TextLayerModel& model, AnimationKeypath keypath,
                                           std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                           std::shared_ptr<AnimationFontProvider> fontProvider)
    : CompositionLayer(model, CGSize{0, 0}),
      fillColorNode_(makeNodeProperty(colourKeyframes(textKeyframes(model), &TextDocument::fillColorData, TaveloColor(0, 0, 0, 1)))),
      strokeColorNode_(makeNodeProperty(colourKeyframes(textKeyframes(model), &TextDocument::strokeColorData, TaveloColor(0, 0, 0, 0)))),
      textProvider_(std::move(textProvider)), fontProvider_(std::move(fontProvider)),
      fullAnimationKeypath_(std::move(keypath)) {
    if (!textKeyframes(model).keyframes().empty()) {
        textDocument_ = std::make_shared<KeyframeInterpolator<TextDocument>>(textKeyframes(model).keyframes());
    }
    contentsLayer()->addSublayer(textLayer_);
    textLayer_->setMasksToBounds(false);
    textLayer_->setGeometryFlipped(true);
}

void TextCompositionLayer::renderContents(CGFloat frame, bool) {
    if (!textDocument_) return;
    textLayer_->setContentsScale(renderScale());
    const bool colourChanged = fillColorNode_->requiresUpdate(frame) || strokeColorNode_->requiresUpdate(frame);
    fillColorNode_->refreshValue(frame);
    strokeColorNode_->refreshValue(frame);
    if (!textDocument_->hasUpdate(frame) && !colourChanged) return;

    const TextDocument document = textDocument_->value(frame);
    const std::string text =
        textProvider_ ? lookUpText(*textProvider_, fullAnimationKeypath_, keypathName(), document.text) : document.text;
    textLayer_->setText(text);
    textLayer_->setFont(fontProvider_ ? fontProvider_->fontFor(document.fontFamily, document.fontSize) : nullptr);
    textLayer_->setAlignment(textAlignment(document.justification));
    textLayer_->setLineHeight(document.lineHeight);
    textLayer_->setTracking(static_cast<CGFloat>(document.tracking) * document.fontSize / 1000);
    textLayer_->setStart(std::nullopt);
    textLayer_->setEnd(std::nullopt);
    textLayer_->setTextRangeUnit(std::nullopt);
    textLayer_->setSelectedRangeOpacity(std::nullopt);
    textLayer_->setFillColor(colourOf(*fillColorNode_, document.fillColorData));
    if (document.textFrameSize) {
        textLayer_->setPreferredSize(CGSize{document.textFrameSize->x, document.textFrameSize->y});
    } else {
        textLayer_->setPreferredSize(std::nullopt);
    }
    textLayer_->setStrokeOnTop(document.strokeOverFill.value_or(false));
    textLayer_->setStrokeWidth(document.strokeWidth.value_or(0));
    textLayer_->setStrokeColor(colourOf(*strokeColorNode_, document.strokeColorData));

    textLayer_->sizeToFitText();
    textLayer_->setBounds(textLayer_->drawingRect());
    textLayer_->setAnchorPoint(textLayer_->drawingAnchor());
    textLayer_->setNeedsLayout();
    textLayer_->setNeedsDisplay();
    textLayer_->setOpacity(1);
    textLayer_->setTransform(CATransform3DIdentity);
    const auto& position = document.textFramePosition;
    textLayer_->setPosition(position ? CGPoint{position->x, position->y} : CGPoint{0, 0});
}

void TextCompositionLayer::applyRenderScale() {
    CompositionLayer::applyRenderScale();
    textLayer_->setContentsScale(renderScale());
}

} // namespace tavelo
