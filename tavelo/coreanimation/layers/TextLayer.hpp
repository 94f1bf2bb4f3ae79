#pragma once

#include "platform/coretext/NSParagraphStyle.hpp"
#include "tavelo/coreanimation/layers/BaseCompositionLayer.hpp"
#include "tavelo/rendering/CoreTextRenderLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/model/TextDocument.hpp"
#include "tavelo/model/TextLayerModel.hpp"

#include <memory>

namespace tavelo {

// A text layer of the document: the first text keyframe drawn once by a CoreTextRenderLayer.
// Text does not animate in this engine; several keyframes, animators and animated colour
// overrides are compatibility issues.
class TextLayer final : public BaseCompositionLayer {
public:
    // Passes on the compatibility error of abort mode.
    static std::shared_ptr<TextLayer> make(std::shared_ptr<const TextLayerModel> model, const LayerContext& context);

    explicit TextLayer(std::shared_ptr<const TextLayerModel> model);
    // Keeps the model; the copy draws through a new, empty render layer.
    TextLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::shared_ptr<const TextLayerModel>& textLayerModel() const noexcept { return textLayerModel_; }
    const std::shared_ptr<CoreTextRenderLayer>& renderLayer() const noexcept { return renderLayer_; }

    // The font, paragraph, colours and frame of the first keyframe's document; again when the
    // root gets a new font provider.
    void configureRenderLayer(const LayerContext& context);

    // The text (from the text provider) and the colour overrides of value providers.
    void installAnimations(const LayerAnimationContext& context) override;

private:
    // The first keyframe's document; none when there is no keyframe at all (nothing is drawn).
    const TextDocument* firstDocument() const noexcept;
    void sizeRenderLayer();

    std::shared_ptr<const TextLayerModel> textLayerModel_;
    std::shared_ptr<CoreTextRenderLayer> renderLayer_ = CoreTextRenderLayer::make();
};

} // namespace tavelo
