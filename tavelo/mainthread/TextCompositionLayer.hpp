#pragma once

#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/rendering/CoreTextRenderLayer.hpp"
#include "tavelo/dynamic/AnimationFontProvider.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"
#include "tavelo/mainthread/CompositionLayer.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/TextAnimatorNode.hpp"
#include "tavelo/model/TextLayerModel.hpp"

namespace tavelo {

// A text layer: the text document at each frame, its text replaced by the text provider and its
// font from the font provider, laid out and drawn by the shared text render layer. "Color" and
// "Stroke Color" address the document's colours. The text animators form a chain in document
// order whose last node, a keypath child of the layer, gives what replaces the document's
// colours, stroke width, tracking and transform, and the selected range; its own output alone is
// rebuilt, so the last animator's values apply and the document's tracking is not used. The
// layout is redone only on frames where the document, an animator or a colour changes.
class TextCompositionLayer final : public CompositionLayer {
public:
    // `keypath` is the layer's keypath from the top of the animation.
    TextCompositionLayer(const TextLayerModel& model, AnimationKeypath keypath,
                         std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                         std::shared_ptr<AnimationFontProvider> fontProvider);

    const std::shared_ptr<CoreTextRenderLayer>& textLayer() const noexcept { return textLayer_; }
    const AnimationKeypath& fullAnimationKeypath() const noexcept { return fullAnimationKeypath_; }
    // The last animator's node, or none without animators.
    const std::shared_ptr<TextAnimatorNode>& rootNode() const noexcept { return rootNode_; }
    // Read at the next frame that changes.
    void setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider) { textProvider_ = std::move(provider); }
    void setFontProvider(std::shared_ptr<AnimationFontProvider> provider) { fontProvider_ = std::move(provider); }

    Properties keypathProperties() const override {
        return {{"Color", fillColorNode_}, {"Stroke Color", strokeColorNode_}};
    }

protected:
    void renderContents(CGFloat frame, bool forced) override;
    void applyRenderScale() override;

private:
    std::shared_ptr<TextAnimatorNode> rootNode_;
    std::shared_ptr<KeyframeInterpolator<TextDocument>> textDocument_;
    std::shared_ptr<NodeProperty<TaveloColor>> fillColorNode_;
    std::shared_ptr<NodeProperty<TaveloColor>> strokeColorNode_;
    std::shared_ptr<CoreTextRenderLayer> textLayer_ = CoreTextRenderLayer::make();
    std::shared_ptr<AnimationKeypathTextProvider> textProvider_;
    std::shared_ptr<AnimationFontProvider> fontProvider_;
    AnimationKeypath fullAnimationKeypath_;
};

} // namespace tavelo
