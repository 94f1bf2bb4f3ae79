// TaveloAnimationLayer: providers and pass-throughs to the root, keypath queries, marker queries.
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include "tavelo/dynamic/CachedImageProvider.hpp"
#include "tavelo/mainthread/AnimatorNode.hpp"

namespace tavelo {

// MARK: - Pass-throughs

void TaveloAnimationLayer::setScreenScale(CGFloat scale) {
    // The value is stored whether or not a root exists, so a scale set early is not lost; a root
    // that is already there gets it at once.
    screenScale_ = scale;
    if (root_) root_->setRenderScale(scale);
}

void TaveloAnimationLayer::setMaskAnimationToBounds(bool masks) {
    maskAnimationToBounds_ = masks;
    // This setter tests rootLayer_ where its neighbours test root_, because masking is a plain
    // CALayer property and needs nothing of the root's own interface.
    if (rootLayer_) rootLayer_->setMasksToBounds(masks);
}

void TaveloAnimationLayer::setImageProvider(std::shared_ptr<AnimationImageProvider> provider) {
    imageProvider_ = std::move(provider);
    // Without a root the provider is just kept, and neither a caching wrapper nor a reload is
    // needed.
    if (!root_) return;
    // A new wrapper each time: images cached for the old provider go with it.
    root_->setImageProvider(cachedImageProvider(imageProvider_));
    // This runs after the new provider is installed, so the root asks the new one for its images.
    root_->reloadImages();
}

void TaveloAnimationLayer::setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider) {
    textProvider_ = std::move(provider);
    if (root_) root_->setTextProvider(textProvider_);
}

void TaveloAnimationLayer::setFontProvider(std::shared_ptr<AnimationFontProvider> provider) {
    fontProvider_ = std::move(provider);
    if (root_) root_->setFontProvider(fontProvider_);
}

// Keeps the provider the root already has. Unlike setImageProvider it makes no new caching
// wrapper, so images held by the present one can be used again.
void TaveloAnimationLayer::reloadImages() {
    if (root_) root_->reloadImages();
}

void TaveloAnimationLayer::forceDisplayUpdate() {
    if (root_) root_->forceDisplayUpdate();
}

// MARK: - Keypath queries

std::optional<AnyValue> TaveloAnimationLayer::getValue(const AnimationKeypath& keypath,
                                                       std::optional<CGFloat> atFrame) {
    // An empty result can mean that there is no root as well as whatever the root itself reports
    // as empty; callers cannot tell the two apart.
    return root_ ? root_->getValue(keypath, atFrame) : std::nullopt;
}

std::optional<AnyValue> TaveloAnimationLayer::getOriginalValue(const AnimationKeypath& keypath,
                                                               std::optional<CGFloat> atFrame) {
    return root_ ? root_->getOriginalValue(keypath, atFrame) : std::nullopt;
}

void TaveloAnimationLayer::logHierarchyKeypaths() {
    if (root_) root_->logHierarchyKeypaths();
}

std::vector<std::string> TaveloAnimationLayer::allHierarchyKeypaths() {
    // Without a root the list is empty rather than an error.
    return root_ ? root_->allHierarchyKeypaths() : std::vector<std::string>{};
}

namespace {

// The layer to convert into: the root itself without a keypath (then from `from`'s space), else
// the layer the keypath names, laid out and drawn at the current frame first.
template <class Geometry>
std::optional<Geometry> convertInto(const Geometry& geometry, const std::optional<AnimationKeypath>& keypath,
                                    const CALayer& from, CALayer* rootLayer, RootAnimationLayer* root) {
    if (!root) return std::nullopt;
    if (!keypath) return from.convert(geometry, rootLayer);
    const auto sublayer = root->layer(*keypath);
    // A keypath that names no layer gives an empty result before anything is laid out or drawn.
    if (!sublayer) return std::nullopt;
    // Marking the layer first makes layoutIfNeeded run a pass even when nothing had changed;
    // otherwise the call could do nothing and the conversion would use old geometry.
    sublayer->setNeedsLayout();
    sublayer->layoutIfNeeded();
    root->forceDisplayUpdate();
    // The input is read in the root layer's space here. For a sublayer placed directly in the root
    // at (10, 20), with no transform and a zero bounds origin, the point (15, 25) becomes (5, 5).
    return rootLayer->convert(geometry, sublayer.get());
}

} // namespace

std::optional<CGRect> TaveloAnimationLayer::convert(const CGRect& rect,
                                                    const std::optional<AnimationKeypath>& toLayerAt) {
    return convertInto(rect, toLayerAt, *this, rootLayer_.get(), root_);
}

std::optional<CGPoint> TaveloAnimationLayer::convert(CGPoint point, const std::optional<AnimationKeypath>& toLayerAt) {
    return convertInto(point, toLayerAt, *this, rootLayer_.get(), root_);
}

void TaveloAnimationLayer::setNodeIsEnabled(bool isEnabled, const AnimationKeypath& keypath) {
    if (!root_) return;
    const auto nodes = root_->animatorNodes(keypath);
    // No match for the keypath means no change, so the redraw below is skipped too.
    if (!nodes) return;
    for (const auto& node : *nodes) node->setIsEnabled(isEnabled);
    // One update after the loop shows the change for all matched nodes, instead of one redraw per
    // node.
    root_->forceDisplayUpdate();
}

// MARK: - Marker queries

std::optional<CGFloat> TaveloAnimationLayer::progressTime(std::string_view forMarker) const {
    // Marker queries read the animation and not the root, so they can answer before a root has
    // been built.
    return animation_ ? animation_->progressTimeForMarker(forMarker) : std::nullopt;
}

std::optional<CGFloat> TaveloAnimationLayer::frameTime(std::string_view forMarker) const {
    return animation_ ? animation_->frameTimeForMarker(forMarker) : std::nullopt;
}

std::optional<CGFloat> TaveloAnimationLayer::durationFrameTime(std::string_view forMarker) const {
    return animation_ ? animation_->durationFrameTimeForMarker(forMarker) : std::nullopt;
}

} // namespace tavelo
