/*
 * Shows one text layer by copying, on each frame that needs it, the interpolated text document,
 * the two colour nodes and the last animator's output into a single render layer. The constructor
 * builds these sources once from the model, and renderContents then reads them in a fixed order:
 * refresh everything, leave if nothing changed, rebuild the animator output, set the text
 * attributes, measure, place. Measuring depends on the attributes and placing depends on the
 * measurements, so a new attribute that affects layout belongs before sizeToFitText. The render
 * layer keeps its values between frames, which is why optional values are also written when they
 * are absent.
 */
#include "tavelo/mainthread/TextCompositionLayer.hpp"

#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/dynamic/TextLookup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tavelo {

namespace {

// The colour the document gives at each of its keyframes, or `fallback`.
KeyframeGroup<TaveloColor> colourKeyframes(const KeyframeGroup<TextDocument>& text,
                                           std::optional<TaveloColor> TextDocument::*colour, TaveloColor fallback) {
    std::vector<Keyframe<TaveloColor>> keyframes;
    // The member pointer picks fill or stroke, so one function serves both. A keyframe without
    // that colour still yields one holding `fallback`, so the node has a value at every document
    // keyframe.
    for (const auto& keyframe : text.keyframes()) keyframes.push_back(keyframe.withValue((keyframe.value.*colour).value_or(fallback)));
    return KeyframeGroup<TaveloColor>(std::move(keyframes));
}

// The animators' colour when they give one; else the provider's colour once one replaced the
// document's, else the document's own (none when it has none).
CGColorRef colourOf(CGColorRef animatorColour, const NodeProperty<TaveloColor>& node,
                    const std::optional<TaveloColor>& documentColour) {
    if (animatorColour) return animatorColour;
    // The node cannot tell a missing colour from the fallback that filled it in, so it is read
    // only when its provider was replaced. Otherwise the document's own optional decides, and a
    // document without a colour gives none instead of the fallback black or clear.
    if (node.valueProvider() != node.originalValueProvider()) return configuredCGColor(node.typedContainer().outputValue());
    return documentColour ? configuredCGColor(*documentColour) : nullptr;
}

// A bound of the selected range as a whole number, toward zero and clamped to the range of int;
// none when it is not a finite number.
std::optional<int> wholeNumber(const std::optional<CGFloat>& value) {
    // Infinity and NaN are refused here because neither has a meaningful whole number, and casting
    // them to int is undefined.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    constexpr CGFloat lowest = std::numeric_limits<int>::min();
    constexpr CGFloat highest = std::numeric_limits<int>::max();
    // The clamp has to come before the cast, since casting a value outside the range of int is
    // undefined. 2.9 gives 2, -2.9 gives -2, and 1e12 gives the largest int.
    return static_cast<int>(std::clamp(std::trunc(*value), lowest, highest));
}

// The chain of the model's animators in document order; its last node.
std::shared_ptr<TextAnimatorNode> animatorChain(const TextLayerModel& model) {
    std::shared_ptr<TextAnimatorNode> node;
    for (const auto& animator : model.animators) {
        // The new output takes the previous node's output as its parent, so it must be made before
        // `node` is reassigned. For animators A then B, B's output points to A's and B is
        // returned; with no animators the result is null.
        auto output = std::make_shared<TextOutputNode>(node ? node->textOutputNode() : nullptr);
        node = std::make_shared<TextAnimatorNode>(std::move(output),
                                                  std::make_shared<TextAnimatorNodeProperties>(*animator), node);
    }
    return node;
}

const KeyframeGroup<TextDocument>& textKeyframes(const TextLayerModel& model) {
    // A static empty group lets the function return a reference in both cases. The other reference
    // points into the model and is valid only as long as the model is.
    static const KeyframeGroup<TextDocument> none{std::vector<Keyframe<TextDocument>>{}};
    return model.text ? *model.text : none;
}

} // namespace

TextCompositionLayer::TextCompositionLayer(const TextLayerModel& model, AnimationKeypath keypath,
                                           std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                           std::shared_ptr<AnimationFontProvider> fontProvider)
    : CompositionLayer(model, CGSize{0, 0}), rootNode_(animatorChain(model)),
      fillColorNode_(makeNodeProperty(colourKeyframes(textKeyframes(model), &TextDocument::fillColorData, TaveloColor(0, 0, 0, 1)))),
      strokeColorNode_(makeNodeProperty(colourKeyframes(textKeyframes(model), &TextDocument::strokeColorData, TaveloColor(0, 0, 0, 0)))),
      textProvider_(std::move(textProvider)), fontProvider_(std::move(fontProvider)),
      fullAnimationKeypath_(std::move(keypath)) {
    // Without keyframes `textDocument_` stays null, and that null is what makes renderContents do
    // nothing.
    if (!textKeyframes(model).keyframes().empty()) {
        textDocument_ = std::make_shared<KeyframeInterpolator<TextDocument>>(textKeyframes(model).keyframes());
    }
    contentsLayer()->addSublayer(textLayer_);
    textLayer_->setMasksToBounds(false);
    textLayer_->setGeometryFlipped(true);
    if (rootNode_) appendChildKeypaths({rootNode_});
}

void TextCompositionLayer::renderContents(CGFloat frame, bool forced) {
    if (!textDocument_) return;
    // Set before the early return below, so the scale is current even on frames that change
    // nothing else.
    textLayer_->setContentsScale(renderScale());
    // Asked before the refresh, because storing a value in a container clears its stale mark and
    // the change could then go unnoticed. If the fill already needs an update the stroke is not
    // asked, which loses nothing since both are refreshed next.
    const bool colourChanged = fillColorNode_->requiresUpdate(frame) || strokeColorNode_->requiresUpdate(frame);
    fillColorNode_->refreshValue(frame);
    strokeColorNode_->refreshValue(frame);
    const bool documentChanged = textDocument_->hasUpdate(frame);
    // The animators' walk runs at every frame, and alone passes the force flag on.
    const bool animatorsChanged = rootNode_ && rootNode_->refreshContents(frame, forced);
    if (!documentChanged && !animatorsChanged && !colourChanged) return;
    const TextOutputNode* output = rootNode_ ? rootNode_->textOutputNode().get() : nullptr;
    // The getters on `output` are called only after this, so they see the values for this frame.
    // `output` is a plain pointer kept alive by `rootNode_`.
    if (rootNode_) rootNode_->regenerateOutput(frame);

    const TextDocument document = textDocument_->value(frame);
    const std::string text =
        textProvider_ ? lookUpText(*textProvider_, fullAnimationKeypath_, keypathName(), document.text) : document.text;
    textLayer_->setText(text);
    // The bounded size, not the document's raw one, feeds both the font and the tracking, so the
    // two stay in proportion.
    const CGFloat fontSize = boundedFontSize(document.fontSize, keypathName());
    textLayer_->setFont(fontProvider_ ? fontProvider_->fontFor(document.fontFamily, fontSize) : nullptr);
    textLayer_->setAlignment(textAlignment(document.justification));
    textLayer_->setLineHeight(document.lineHeight);
    const CGFloat tracking = output ? output->tracking() : static_cast<CGFloat>(document.tracking);
    // Tracking counts thousandths of the font size: 50 at size 20 becomes 50 * 20 / 1000 = 1.
    textLayer_->setTracking(tracking * fontSize / 1000);
    textLayer_->setStart(output ? wholeNumber(output->start()) : std::nullopt);
    textLayer_->setEnd(output ? wholeNumber(output->end()) : std::nullopt);
    textLayer_->setTextRangeUnit(rootNode_ ? rootNode_->textAnimatorProperties().textRangeUnit : std::nullopt);
    textLayer_->setSelectedRangeOpacity(output ? output->selectedRangeOpacity() : std::nullopt);
    textLayer_->setFillColor(
        colourOf(output ? output->fillColor() : nullptr, *fillColorNode_, document.fillColorData));
    if (document.textFrameSize) {
        textLayer_->setPreferredSize(CGSize{document.textFrameSize->x, document.textFrameSize->y});
    } else {
        // Clears the size left by an earlier document keyframe that had a frame.
        textLayer_->setPreferredSize(std::nullopt);
    }
    textLayer_->setStrokeOnTop(document.strokeOverFill.value_or(false));
    // An animator chain in which no one sets a width gives 0, not the document's width. The
    // colours differ: there a null from the chain falls back to the document.
    textLayer_->setStrokeWidth(output ? output->strokeWidth() : document.strokeWidth.value_or(0));
    textLayer_->setStrokeColor(
        colourOf(output ? output->strokeColor() : nullptr, *strokeColorNode_, document.strokeColorData));

    // Comes after the text, font, spacing and preferred size are set, and before the bounds and
    // anchor are read from the result.
    textLayer_->sizeToFitText();
    textLayer_->setBounds(textLayer_->drawingRect());
    textLayer_->setAnchorPoint(textLayer_->drawingAnchor());
    textLayer_->setNeedsLayout();
    textLayer_->setNeedsDisplay();
    textLayer_->setOpacity(output ? static_cast<float>(output->opacity()) : 1.0f);
    const auto& position = document.textFramePosition;
    // In Core Animation the position says where the anchor point lands and the transform turns
    // around it, so both rely on the anchor set above.
    textLayer_->setPosition(position ? CGPoint{position->x, position->y} : CGPoint{0, 0});
    textLayer_->setTransform(output ? output->xform() : CATransform3DIdentity);
}

void TextCompositionLayer::applyRenderScale() {
    CompositionLayer::applyRenderScale();
    // A sublayer does not take over its parent's contents scale, so the text layer is given it
    // separately, without waiting for the next rendered frame.
    textLayer_->setContentsScale(renderScale());
}

} // namespace tavelo
