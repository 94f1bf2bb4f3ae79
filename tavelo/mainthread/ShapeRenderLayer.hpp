#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/mainthread/Renderable.hpp"
#include "tavelo/mainthread/ShapeContainerLayer.hpp"

namespace tavelo {

// Shows one renderer's paint on the path that reaches it: through its shape layer, or by
// drawing into its own contents. Visible exactly while the renderer is enabled.
class ShapeRenderLayer final : public ShapeContainerLayer {
public:
    explicit ShapeRenderLayer(std::shared_ptr<Renderable> renderer);
    // The presentation copy: the same renderer, a new shape layer that is not a sublayer.
    ShapeRenderLayer(InitLayer tag, const ShapeRenderLayer& layer);

    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::shared_ptr<Renderable>& renderer() const noexcept { return renderer_; }
    const std::shared_ptr<CAShapeLayer>& shapeLayer() const noexcept { return shapeLayer_; }

    void draw(CGContext& context) override;
    void updateRenderScale() override;

protected:
    bool needsRenderUpdate(CGFloat frame) override;
    void rebuildRenderContents(CGFloat frame) override;

private:
    std::shared_ptr<CAShapeLayer> shapeLayer_;
    std::shared_ptr<Renderable> renderer_;
};

} // namespace tavelo
