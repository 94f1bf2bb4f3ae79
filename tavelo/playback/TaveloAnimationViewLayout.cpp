/*
 * Fits the animation's root layer into the view. Each layout pass turns the view's bounds and the
 * animation's size into a position and a transform, from the viewport when it is usable and from
 * the content mode otherwise. The result is checked for finite numbers before the root is touched.
 * It is then applied with the timing of an animation already on the layer, or at once when there
 * is none or animated layout changes are off.
 */
#include "tavelo/playback/TaveloAnimationView.hpp"

#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAMediaTimingFunction.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace tavelo {

namespace {

constexpr std::string_view kLayoutPositionAnimationKey = "LayoutPositionAnimation";
constexpr std::string_view kLayoutTransformAnimationKey = "LayoutTransformAnimation";

bool isPositiveFinite(CGFloat value) { return std::isfinite(value) && value > 0; }

bool hasUsableSize(const CGRect& rect) {
    return isPositiveFinite(rect.size.width) && isPositiveFinite(rect.size.height);
}

// The scale that fits a box of `size` into `bounds` keeping its aspect ratio, by the limiting
// side; a ratio that is not a number (zero bounds) takes the height.
CGFloat aspectFitScale(CGSize size, const CGRect& bounds) {
    // A 200x100 box in 100x100 bounds compares 2 > 1, so the width limits and the scale is 100 /
    // 200 = 0.5.
    return size.width / size.height > bounds.size.width / bounds.size.height ? bounds.size.width / size.width
                                                                             : bounds.size.height / size.height;
}

// The opposite choice to aspectFitScale: the side that needs the larger scale wins and the other
// overflows. For a 200x100 box in 100x100 bounds, 1 > 2 is false, so the height gives 1 and the
// width stays 200. Zero bounds also take the height, which gives 0.
CGFloat aspectFillScale(CGSize size, const CGRect& bounds) {
    return bounds.size.width / bounds.size.height > size.width / size.height ? bounds.size.width / size.width
                                                                             : bounds.size.height / size.height;
}

// A copy of the layer's own animation when it is a basic one, so the layout moves with the same
// timing; otherwise a new basic animation.
std::shared_ptr<CABasicAnimation> layoutAnimation(const CAAnimation& pattern, std::string keyPath, CAValue from,
                                                  CAValue to) {
    std::shared_ptr<CABasicAnimation> animation;
    if (dynamic_cast<const CABasicAnimation*>(&pattern)) {
        // The cast relies on copy() keeping the dynamic type tested above.
        animation = std::static_pointer_cast<CABasicAnimation>(pattern.copy());
    } else {
        animation = CABasicAnimation::make(keyPath);
    }
    // A copied pattern still carries its own key path and values, so all of them are replaced. The
    // from and to values are absolute, hence not additive.
    animation->keyPath = std::move(keyPath);
    animation->additive = false;
    animation->fromValue = std::move(from);
    animation->toValue = std::move(to);
    animation->removedOnCompletion = true;
    return animation;
}

} // namespace

// Where the root's anchor point goes in the view, the transform around it, and whether the content
// has to be redrawn afterwards.
struct TaveloAnimationView::Placement {
    CGPoint position;
    CATransform3D transform = CATransform3DIdentity;
    bool redraw = false;

    // One NaN or infinity in any field rejects the whole placement. Zero-sized bounds pass, since
    // they give a scale of 0.
    bool isFinite() const {
        const CATransform3D& t = transform;
        const std::initializer_list<CGFloat> values = {position.x, position.y, t.m11, t.m12, t.m13, t.m14,
                                                       t.m21,      t.m22,      t.m23, t.m24, t.m31, t.m32,
                                                       t.m33,      t.m34,      t.m41, t.m42, t.m43, t.m44};
        return std::all_of(values.begin(), values.end(), [](CGFloat value) { return std::isfinite(value); });
    }
};

void TaveloAnimationView::layoutAnimationLayer() {
    const auto& animation = taveloLayer_->animation();
    const std::shared_ptr<CALayer> root = taveloLayer_->animationLayer();
    if (!animation || !root) return;
    const CGSize size{animation->width, animation->height};
    // Every scale divides by the animation's size: without one there is nothing to place.
    if (!hasUsableSize(CGRect(CGPoint(), size))) return;

    const std::optional<CGRect> viewport = usableViewportFrame();
    const Placement placement = viewport ? placementForViewport(size, *viewport) : placementForContentMode(size);
    // Bounds that are not finite place nothing; the root keeps what it shows.
    if (!placement.isFinite()) {
        logger_->warn([&] { return std::string("the view's bounds are not finite; the animation keeps its layout"); });
        return;
    }

    const std::vector<std::string> keys = taveloLayer_->animationKeys();
    // The first animation on the layer sets the timing. The qualified call is CALayer's lookup by
    // key, as opposed to the animation() above that returns the loaded animation.
    const std::shared_ptr<CAAnimation> pattern =
        keys.empty() ? nullptr : taveloLayer_->CALayer::animation(keys.front());
    if (pattern && animateLayoutChanges_) {
        applyAnimated(*root, *pattern, placement);
    } else {
        applyAtOnce(*root, placement);
    }
    // Runs after the placement, so the forced update sees the root's new position and transform.
    if (placement.redraw) {
        if (auto* current = rootAnimationLayer()) current->forceDisplayUpdate();
    }
}

// Gives nullopt both for no viewport and for an unusable one, and the caller falls back to the
// content mode either way. Only the unusable one is logged, again on each layout pass.
std::optional<CGRect> TaveloAnimationView::usableViewportFrame() const {
    if (!viewportFrame_) return std::nullopt;
    if (hasUsableSize(*viewportFrame_) && std::isfinite(viewportFrame_->origin.x) &&
        std::isfinite(viewportFrame_->origin.y)) {
        return viewportFrame_;
    }
    logger_->warn([&] {
        return "viewportFrame (" + std::to_string(viewportFrame_->origin.x) + ", " +
               std::to_string(viewportFrame_->origin.y) + ", " + std::to_string(viewportFrame_->size.width) + ", " +
               std::to_string(viewportFrame_->size.height) +
               ") has no positive finite size; the content mode lays out the animation instead";
    });
    return std::nullopt;
}

// Positions are for a root anchored at its middle, so an edge is met by stepping half the
// animation's size inwards. With bounds from 0 to 300 and a width of 100, right gives x = 250 and
// the animation spans 200 to 300. Only the three scaling modes change the size.
TaveloAnimationView::Placement TaveloAnimationView::placementForContentMode(CGSize size) const {
    const CGRect b = bounds();
    const CGFloat aw = size.width;
    const CGFloat ah = size.height;
    const CGPoint middle{b.midX(), b.midY()};
    switch (contentMode()) {
    case UIViewContentMode::scaleToFill:
        // Each axis has its own scale: 100x50 in 200x200 bounds is stretched by 2 and by 4.
        return {middle, CATransform3DMakeScale(b.size.width / aw, b.size.height / ah, 1)};
    case UIViewContentMode::scaleAspectFit: {
        const CGFloat s = aspectFitScale(size, b);
        return {middle, CATransform3DMakeScale(s, s, 1)};
    }
    case UIViewContentMode::scaleAspectFill: {
        const CGFloat s = aspectFillScale(size, b);
        return {middle, CATransform3DMakeScale(s, s, 1)};
    }
    case UIViewContentMode::redraw:
        // Placed as topLeft is, with the redraw flag added.
        return {{aw / 2, ah / 2}, CATransform3DIdentity, true};
    case UIViewContentMode::center:
        return {middle};
    case UIViewContentMode::top:
        return {{b.midX(), ah / 2}};
    case UIViewContentMode::bottom:
        return {{b.midX(), b.maxY() - ah / 2}};
    case UIViewContentMode::left:
        return {{aw / 2, b.midY()}};
    case UIViewContentMode::right:
        return {{b.maxX() - aw / 2, b.midY()}};
    case UIViewContentMode::topLeft:
        return {{aw / 2, ah / 2}};
    case UIViewContentMode::topRight:
        return {{b.maxX() - aw / 2, ah / 2}};
    case UIViewContentMode::bottomLeft:
        return {{aw / 2, b.maxY() - ah / 2}};
    case UIViewContentMode::bottomRight:
        return {{b.maxX() - aw / 2, b.maxY() - ah / 2}};
    }
    // Any other raw value is reported and laid out as topLeft.
    logger_->assertionFailure(
        [&] { return "unsupported contentMode: " + std::to_string(static_cast<std::int64_t>(contentMode())); },
        CallSite{"TaveloAnimationView", 945});
    return {{aw / 2, ah / 2}};
}

TaveloAnimationView::Placement TaveloAnimationView::placementForViewport(CGSize size, const CGRect& viewport) const {
    const CGRect b = bounds();
    // The viewport, not the whole animation, is fitted into the bounds. Take a 400x400 animation,
    // a 200x100 viewport at (100, 0) and 100x100 bounds: the scale is 0.5 and the translation (0,
    // 150), which brings the viewport's centre (200, 50) to the animation's centre (200, 200).
    const CGFloat s = aspectFitScale(viewport.size, b);
    // The translation applies before the scale, in the animation's units: the viewport's centre
    // lands on the root's anchor.
    const CATransform3D transform = CATransform3DTranslate(
        CATransform3DMakeScale(s, s, 1), size.width / 2 - viewport.midX(), size.height / 2 - viewport.midY(), 0);
    return {{b.midX(), b.midY()}, transform, contentMode() == UIViewContentMode::redraw};
}

void TaveloAnimationView::applyAnimated(CALayer& root, const CAAnimation& pattern, const Placement& placement) const {
    // Clears the pair left by an earlier layout change before new ones are added under the same
    // keys.
    root.removeAnimation(kLayoutPositionAnimationKey);
    root.removeAnimation(kLayoutTransformAnimationKey);
    const std::shared_ptr<CALayer> shown = root.presentation();
    // Start values must be read before the setters below run. With no presentation layer they come
    // from the root itself, and read later they would equal the end values, so nothing would move.
    // The shared_ptr keeps the presentation layer alive while it is referenced.
    const CALayer& from = shown ? *shown : root;
    auto position = layoutAnimation(pattern, "position", from.position(), placement.position);
    auto transform = layoutAnimation(pattern, "transform", from.transform(), placement.transform);
    // The root takes its final values now. The animations remove themselves when done, and without
    // this the root would jump back.
    root.setPosition(placement.position);
    root.setTransform(placement.transform);
    root.setAnchorPoint(taveloLayer_->anchorPoint());
    root.add(position, std::string(kLayoutPositionAnimationKey));
    root.add(transform, std::string(kLayoutTransformAnimationKey));
}

void TaveloAnimationView::applyAtOnce(CALayer& root, const Placement& placement) {
    // The zero duration keeps implicit animations from easing the two changes. The begin and
    // commit pair confines that setting to them.
    CATransaction::begin();
    CATransaction::setAnimationDuration(0);
    CATransaction::setAnimationTimingFunction(CAMediaTimingFunction::named(kCAMediaTimingFunctionLinear));
    root.setPosition(placement.position);
    root.setTransform(placement.transform);
    CATransaction::commit();
}

} // namespace tavelo
