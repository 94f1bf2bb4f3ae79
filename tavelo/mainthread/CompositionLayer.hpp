#pragma once

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/dynamic/KeypathSearchable.hpp"
#include "tavelo/mainthread/DropShadowNode.hpp"
#include "tavelo/mainthread/LayerTransformNode.hpp"
#include "tavelo/model/LayerModel.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {

class MaskContainerLayer;

// Told after every frame a composition layer has rendered.
class CompositionLayerDelegate {
public:
    virtual ~CompositionLayerDelegate() = default;
    virtual void didRenderFrame() = 0;
};

// One layer of the document in the main-thread engine. Its only sublayer, the contents layer,
// holds what the kind draws and carries the layer's transform (parents included), opacity and
// visibility; the layer's masks clip the contents layer, its track matte the whole layer.
// Layers are never nested for parenting: a parent reaches its children only through their
// transform nodes, so its opacity does not.
class CompositionLayer : public CALayer, public KeypathSearchable {
public:
    CompositionLayer(const LayerModel& model, CGSize size);

    const std::shared_ptr<LayerTransformNode>& transformNode() const noexcept { return transformNode_; }
    const std::shared_ptr<CALayer>& contentsLayer() const noexcept { return contentsLayer_; }
    const std::shared_ptr<MaskContainerLayer>& maskLayer() const noexcept { return maskLayer_; }
    std::optional<MatteType> matteType() const noexcept { return matteType_; }
    double inFrame() const noexcept { return inFrame_; }
    double outFrame() const noexcept { return outFrame_; }
    double startFrame() const noexcept { return startFrame_; }
    // Never 0 nor non-finite, which would give no local time.
    double timeStretch() const noexcept { return timeStretch_; }

    void setLayerDelegate(std::weak_ptr<CompositionLayerDelegate> delegate) { layerDelegate_ = std::move(delegate); }

    const std::shared_ptr<CompositionLayer>& matteLayer() const noexcept { return matteLayer_; }
    // Makes `matte` this layer's mask: itself for matte type add, its inverse for invert.
    void setMatteLayer(std::shared_ptr<CompositionLayer> matte);

    CGFloat renderScale() const noexcept { return renderScale_; }
    void setRenderScale(CGFloat scale);

    // `frame` is in the time of the list that holds the layer. The contents and masks are
    // updated only while the layer is visible (in frame to out frame, both included).
    void renderFrame(CGFloat frame, bool forced);

    std::string keypathName() const override { return keypathName_; }
    Properties keypathProperties() const override { return {}; }
    Children childKeypaths() const override { return childKeypaths_; }
    std::shared_ptr<CALayer> keypathLayer() const override { return contentsLayer_; }

protected:
    virtual void renderContents(CGFloat, bool) {}
    virtual void applyRenderScale() { setContentsScale(renderScale_); }

    void appendChildKeypaths(const Children& children) {
        childKeypaths_.insert(childKeypaths_.end(), children.begin(), children.end());
    }

private:
    std::weak_ptr<CompositionLayerDelegate> layerDelegate_;
    std::shared_ptr<LayerTransformNode> transformNode_;
    std::shared_ptr<CALayer> contentsLayer_ = CALayer::make();
    std::shared_ptr<MaskContainerLayer> maskLayer_;
    std::optional<MatteType> matteType_;
    double inFrame_;
    double outFrame_;
    double startFrame_;
    double timeStretch_;
    std::vector<std::unique_ptr<LayerEffectNode>> layerEffectNodes_;
    std::string keypathName_;
    Children childKeypaths_;
    CGFloat renderScale_ = 1;
    std::shared_ptr<CompositionLayer> matteLayer_;
};

// A layer that draws nothing: null layers, hidden layers and layers whose content cannot be
// found. It still serves as a parent and as a matte.
class NullCompositionLayer final : public CompositionLayer {
public:
    explicit NullCompositionLayer(const LayerModel& model) : CompositionLayer(model, CGSize{0, 0}) {}
};

} // namespace tavelo
