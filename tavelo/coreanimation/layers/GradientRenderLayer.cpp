/*
 * Drives a gradient layer from a shape's gradient, whose keyframes each hold one flat array of
 * numbers with colour stops first and alpha stops after them. Splitting that array is done in one
 * place, and the alpha test, the colours and the locations all rely on it. Layout sizes the layer
 * from its superlayer's bounds, and the gradient's points are then converted to fractions of that
 * size. Layout therefore has to come before the animations are added, and a mask of the same class
 * is laid out with the same bounds so that both layers agree.
 */
#include "tavelo/coreanimation/layers/GradientRenderLayer.hpp"

#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"
#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

namespace tavelo {

namespace {

// Where the colour stops end: none when the count is negative or the data is too short for it.
std::optional<std::size_t> colorDataEnd(std::int64_t numberOfColors, std::size_t size) {
    // Dividing the size, not multiplying the count, keeps a huge count from overflowing. With 10
    // values, 10 / 4 is 2: a count of 2 ends the colours at index 8, and a count of 3 is refused.
    if (numberOfColors < 0 || static_cast<std::uint64_t>(numberOfColors) > size / 4) return std::nullopt;
    return static_cast<std::size_t>(numberOfColors) * 4;
}

} // namespace

std::vector<GradientColorStop> colorStops(const GradientShapeItem& gradient, std::span<const double> values,
                                          GradientContentType type) {
    std::vector<GradientColorStop> stops;
    const auto end = colorDataEnd(gradient.gradientColorCount(), values.size());
    if (!end) return stops;
    if (type == GradientContentType::rgb) {
        stops.reserve(*end / 4);
        for (std::size_t i = 0; i < *end; i += 4) {
            stops.push_back({configuredCGColor(TaveloColor(values[i + 1], values[i + 2], values[i + 3], 1)), values[i]});
        }
        return stops;
    }
    // Alpha stops start where the colours end. With 2 colours and 11 values, indices 8 and 9 form
    // one stop, and the lone value at index 10 is left out by the `i + 1` test.
    for (std::size_t i = *end; i + 1 < values.size(); i += 2) {
        stops.push_back({configuredCGColor(TaveloColor(0, 0, 0, values[i + 1])), values[i]});
    }
    return stops;
}

bool hasAlphaComponent(const GradientShapeItem& gradient) {
    const auto colors = gradient.gradientColors();
    if (!colors) return false;
    for (const auto& keyframe : colors->keyframes()) {
        for (const GradientColorStop& stop : colorStops(gradient, keyframe.value, GradientContentType::alpha)) {
            // One translucent stop in any keyframe settles the answer. Data without alpha stops
            // never reaches this test, so such a gradient counts as opaque.
            if (stop.color->alpha() < 0.999) return true;
        }
    }
    return false;
}

std::shared_ptr<CALayer> GradientRenderLayer::clonePresentation() const {
    return std::make_shared<GradientRenderLayer>(InitLayer{}, *this);
}

void GradientRenderLayer::layoutInSuperlayer(const CGRect& superlayerBounds) {
    const CGRect old = gradientReferenceBounds_;
    gradientReferenceBounds_ = superlayerBounds;
    // The new bounds are stored before this call because layOutAgain reads them from the member;
    // the old ones are kept only for the comparison.
    if (!(old.origin == superlayerBounds.origin && old.size == superlayerBounds.size)) layOutAgain();
    // The mask receives the superlayer's bounds, not this layer's padded ones; otherwise it would
    // add the padding twice and its unit points would differ. It is told even when nothing changed
    // here, since it may have been attached after the last layout.
    if (auto* alpha = dynamic_cast<GradientRenderLayer*>(mask().get())) alpha->layoutInSuperlayer(superlayerBounds);
}

void GradientRenderLayer::layOutAgain() {
    constexpr CGFloat padding = kExtendedContentPadding;
    const CGRect& reference = gradientReferenceBounds_;
    setAnchorPoint(CGPoint{0, 0});
    setBounds(CGRect(reference.origin.x, reference.origin.y, reference.size.width + 2 * padding,
                     reference.size.height + 2 * padding));
    // An alpha mask lies in the colour layer's space, which is padded already: moved back by the
    // padding as well, it would show the gradient's far end over the whole shape.
    if (maskedLayer()) {
        setTransform(CATransform3DIdentity);
        return;
    }
    // Centres the padded layer on its parent. When the parent is as large as the reference bounds,
    // each difference is minus twice the padding, so the layer moves back by exactly one padding
    // on each axis.
    const auto parent = superlayer();
    const CGSize size = parent ? parent->frame().size : reference.size;
    setTransform(CATransform3DMakeTranslation((size.width - bounds().size.width) * 0.5,
                                              (size.height - bounds().size.height) * 0.5, 0));
}

CGPoint GradientRenderLayer::unitPoint(CGPoint referencePoint) const {
    const CGSize size = bounds().size;
    // Both sides are needed as divisors. For a reference width of 100, x = 50 gives 0.5 whatever
    // the padding, while x = 0 lands slightly inside the unit range because the padding lies
    // before it.
    if (size.width > 0 && size.height > 0) {
        return CGPoint{(referencePoint.x + kExtendedContentPadding) / size.width,
                       (referencePoint.y + kExtendedContentPadding) / size.height};
    }
    TaveloLogger::shared()->assertionFailure("Size must be non-zero before an animation can be played",
                                             CallSite{"GradientRenderLayer", 43});
    return CGPoint{0, 0};
}

void GradientRenderLayer::addGradientAnimations(const GradientShapeItem& gradient, GradientContentType type,
                                                const LayerAnimationContext& context) {
    const auto colors = gradient.gradientColors();
    setLocations(std::vector<CGFloat>{});
    // As many as the first keyframe has stops: a count the data does not hold makes none.
    std::size_t initialCount = 0;
    if (colors && !colors->keyframes().empty()) {
        initialCount = colorStops(gradient, colors->keyframes().front().value, type).size();
    }
    // Opaque black placeholders; the real colours come from the animation below. Without colour
    // keyframes the list is empty.
    setColors(std::vector<CGColorRef>(initialCount, configuredCGColor(TaveloColor(0, 0, 0, 1))));

    if (colors) {
        // Colours and locations are animated separately but read the same keyframes through the
        // same split, so entry i of one list belongs to entry i of the other. The lambdas capture
        // `gradient` and `type` by reference and must not be called after this method returns.
        addAnimation<std::vector<double>, std::vector<CGColorRef>>(
            *this, LayerProperty<std::vector<CGColorRef>>::colors(), *colors,
            [&](const std::vector<double>& values) {
                std::vector<CGColorRef> result;
                for (const GradientColorStop& stop : colorStops(gradient, values, type)) result.push_back(stop.color);
                return result;
            },
            context);
        addAnimation<std::vector<double>, std::vector<CGFloat>>(
            *this, LayerProperty<std::vector<CGFloat>>::locations(), *colors,
            [&](const std::vector<double>& values) {
                std::vector<CGFloat> result;
                for (const GradientColorStop& stop : colorStops(gradient, values, type)) result.push_back(stop.location);
                return result;
            },
            context);
    }
    if (type == GradientContentType::rgb) {
        if (const auto opacity = gradient.opacityKeyframes()) {
            addAnimation<TaveloVector1D, CGFloat>(*this, LayerProperty<CGFloat>::opacity(), *opacity,
                                                  [](const TaveloVector1D& v) -> CGFloat { return v.value / 100; },
                                                  context);
        }
    }

    const auto start = gradient.gradientStartPoint();
    const auto end = gradient.gradientEndPoint();
    // Without both points the colours still animate, but the layer's type and points are left as
    // they were.
    if (!start || !end) return;
    const auto unit = [this](const TaveloVector3D& v) { return unitPoint(CGPoint{v.x, v.y}); };
    switch (gradient.gradientKind()) {
    case GradientType::none: return;
    case GradientType::linear: {
        setType(std::string(kCAGradientLayerAxial));
        // The two ends of a linear gradient don't depend on each other, so each gets its own
        // animation, stored under its property's key path. Nothing is added when no animation
        // results.
        const auto point = [&](const LayerProperty<CGPoint>& property, const KeyframeGroup<TaveloVector3D>& keyframes) {
            if (const auto animation =
                    keyframeGroupAnimation<TaveloVector3D, CGPoint>(*this, property, keyframes, unit, context)) {
                add(wrappedForPlayback(animation, context, *this), property.keyPath);
            }
        };
        point(LayerProperty<CGPoint>::startPoint(), *start);
        point(LayerProperty<CGPoint>::endPoint(), *end);
        return;
    }
    case GradientType::radial: {
        setType(std::string(kCAGradientLayerRadial));
        // The radius depends on both points, so their keyframes have to be combined before it can
        // be computed.
        const auto radial = Keyframes::combined(
            context, false,
            [this](const TaveloVector3D& s, const TaveloVector3D& e) {
                // A radial layer's end point marks a corner of the box around the ellipse, so the
                // radius is added on both axes. Start (10, 10) and end (13, 14) give radius 5 and
                // the corner (15, 15). Adding it before the conversion to unit space keeps the
                // circle round in a layer that is not square.
                const CGFloat radius = std::hypot(e.x - s.x, e.y - s.y);
                return RadialGradientKeyframes{unitPoint(CGPoint{s.x, s.y}), unitPoint(CGPoint{s.x + radius, s.y + radius})};
            },
            *start, *end);
        // Both properties draw on the same combined keyframes, which keeps the centre and the
        // corner in step.
        addAnimation<RadialGradientKeyframes, CGPoint>(
            *this, LayerProperty<CGPoint>::startPoint(), radial,
            [](const RadialGradientKeyframes& r) { return r.startPoint; }, context);
        addAnimation<RadialGradientKeyframes, CGPoint>(
            *this, LayerProperty<CGPoint>::endPoint(), radial,
            [](const RadialGradientKeyframes& r) { return r.endPoint; }, context);
        return;
    }
    }
}

} // namespace tavelo
