#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/quartzcore/CAGradientLayer.hpp"
#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/coreanimation/layers/AnimationLayer.hpp"
#include "tavelo/model/GradientShapeItem.hpp"

#include <memory>
#include <span>
#include <vector>

namespace tavelo {

// Which part of a gradient's data a gradient layer shows: the colour stops, or the alpha stops
// of the mask over them.
enum class GradientContentType { rgb, alpha };

struct GradientColorStop {
    CGColorRef color;
    CGFloat location;
};

// The stops of one keyframe's data: `numberOfColors` colour stops of (location, red, green,
// blue), opaque, then alpha stops of (location, alpha), black. Only whole stops that are there
// are read: a count that is negative or beyond the data gives no colour stops and no alpha stops,
// a cut-short last stop is left out.
std::vector<GradientColorStop> colorStops(const GradientShapeItem& gradient, std::span<const double> values,
                                          GradientContentType type);

// Some keyframe has an alpha stop below 0.999: the colours need an alpha mask.
bool hasAlphaComponent(const GradientShapeItem& gradient);

// The start and end points of a radial gradient, in the gradient layer's unit space, animated
// together.
struct RadialGradientKeyframes {
    CGPoint startPoint;
    CGPoint endPoint;

    friend bool operator==(const RadialGradientKeyframes&, const RadialGradientKeyframes&) = default;
};

template <>
struct Interpolation<RadialGradientKeyframes> {
    static RadialGradientKeyframes interpolate(const RadialGradientKeyframes& from, const RadialGradientKeyframes& to,
                                               CGFloat amount) noexcept {
        const auto point = [amount](CGPoint a, CGPoint b) {
            return CGPoint{a.x + amount * (b.x - a.x), a.y + amount * (b.y - a.y)};
        };
        return {point(from.startPoint, to.startPoint), point(from.endPoint, to.endPoint)};
    }
};

// A gradient fill or stroke of a shape. The document's gradient points are given in the space of
// the superlayer's bounds (the reference bounds); the layer reaches kExtendedContentPadding beyond
// them on every side, so that the gradient's ends extend past the shape.
class GradientRenderLayer final : public CAGradientLayer, public CustomLayoutLayer {
public:
    static std::shared_ptr<GradientRenderLayer> make() { return std::make_shared<GradientRenderLayer>(); }

    GradientRenderLayer() = default;
    // Copies nothing of the other layer's own state.
    GradientRenderLayer(InitLayer tag, const CALayer& layer) : CAGradientLayer(tag, layer) {}
    std::shared_ptr<CALayer> clonePresentation() const override;

    const CGRect& gradientReferenceBounds() const noexcept { return gradientReferenceBounds_; }

    // Lays the layer out again when the reference bounds change; always passes them on to an
    // alpha mask that is a GradientRenderLayer.
    void layoutInSuperlayer(const CGRect& superlayerBounds) override;

    // A point of the reference space in the layer's unit space; (0, 0), after an assertion
    // failure, while the layer has no size.
    CGPoint unitPoint(CGPoint referencePoint) const;

    // Colours, locations and, for the colour layer only, opacity; then the type and points by the
    // gradient's type. The alpha layer masks the colour layer, so it takes no opacity of its own:
    // the gradient's opacity applies once.
    void addGradientAnimations(const GradientShapeItem& gradient, GradientContentType type,
                               const LayerAnimationContext& context);

private:
    void layOutAgain();

    CGRect gradientReferenceBounds_;
};

} // namespace tavelo
