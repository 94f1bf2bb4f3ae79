/*
 * Builds a tree of composition layers from an animation and renders it at the frame being shown.
 * The frame is stored as a layer value under the currentFrame key; a change to that key asks for
 * display, and display() passes the frame down to the composition layers. Changes made through a
 * keypath skip that route and render the affected layers at once. The constructor pairs the mattes
 * before it registers image layers, since the pairing is what yields the list of them.
 */
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAMediaTimingFunction.hpp"
#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/CompositionLayerList.hpp"

#include <cmath>

namespace tavelo {

namespace {

// An animation without an asset library gives an empty map, so no image layer gets registered and
// none receives a picture.
LayerImageProvider::Assets imageAssets(const TaveloAnimation& animation) {
    if (!animation.assetLibrary) return {};
    return animation.assetLibrary->imageAssets;
}

// A value that is missing or not a number counts as frame 0.
CGFloat frameOf(const CALayer& layer) {
    return layer.value(MainThreadAnimationLayer::kCurrentFrameKey).number().value_or(0);
}

} // namespace

MainThreadAnimationLayer::MainThreadAnimationLayer(const std::shared_ptr<const TaveloAnimation>& animation,
                                                   std::shared_ptr<AnimationImageProvider> imageProvider,
                                                   std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                                   std::shared_ptr<AnimationFontProvider> fontProvider,
                                                   bool maskAnimationToBounds, std::shared_ptr<TaveloLogger> logger)
    : layerImageProvider_(std::move(imageProvider), imageAssets(*animation)), textProvider_(std::move(textProvider)),
      fontProvider_(std::move(fontProvider)), logger_(std::move(logger)) {
    setMasksToBounds(maskAnimationToBounds);
    setBounds(CGRect(0, 0, animation->width, animation->height));
    PrecompositionPath path;
    CompositionLayerBuild build{animation->assetLibrary, layerImageProvider_, path, animation->framerate,
                                textProvider_, fontProvider_, textLayers_, {}};
    const auto layers = makeCompositionLayers(animation->layers, build);
    auto paired = pairMattes(layers, bounds(), *this);
    animationLayers_ = std::move(paired.animationLayers);
    layerImageProvider_.registerImageLayers(paired.imageLayers);
    layerImageProvider_.applyImages();
    setNeedsDisplay();
}

// Core Animation asks this for a key whose value changes, so both a plain set and a running
// animation of currentFrame lead to display().
bool MainThreadAnimationLayer::needsDisplay(std::string_view key) const {
    return key == kCurrentFrameKey || CALayer::needsDisplay(key);
}

// Supplies the implicit animation for a change of currentFrame. Linear timing makes the frames
// advance at an even pace, and starting from the presentation's frame lets a change made in
// mid-animation carry on from what is on screen instead of jumping.
std::shared_ptr<CAAnimation> MainThreadAnimationLayer::action(std::string_view key) const {
    if (key != kCurrentFrameKey) return CALayer::action(key);
    auto animation = CABasicAnimation::make(std::string(kCurrentFrameKey));
    animation->timingFunction = CAMediaTimingFunction::named(kCAMediaTimingFunctionLinear);
    if (const auto presentation = this->presentation()) animation->fromValue = CAValue(frameOf(*presentation));
    return animation;
}

CGFloat MainThreadAnimationLayer::displayedFrame() const {
    // Any animation on this layer counts here, not just one of currentFrame. If there is no
    // presentation layer yet, the model's frame is used.
    if (!animationKeys().empty()) {
        if (const auto presentation = this->presentation()) return frameOf(*presentation);
    }
    return frameOf(*this);
}

void MainThreadAnimationLayer::display() {
    if (!DispatchQueue::isMainThread()) return;
    CGFloat frame = displayedFrame();
    // Rounds down to a whole frame: 12.0 and 12.8 both render frame 12, so the picture changes
    // only when the next whole frame is reached.
    if (respectAnimationFrameRate_) frame = std::floor(frame);
    for (const auto& layer : animationLayers_) layer->renderFrame(frame, forceDisplayUpdateOnEachFrame_);
}

CGFloat MainThreadAnimationLayer::currentFrame() const { return frameOf(*this); }

// Goes through the keyed value and not a plain member, because the display request and the
// implicit animation both hang on that key.
void MainThreadAnimationLayer::setCurrentFrame(CGFloat frame) { setValue(CAValue(frame), kCurrentFrameKey); }

void MainThreadAnimationLayer::setRenderScale(CGFloat scale) {
    // Remembered for the getter, then passed to the top-level layers.
    renderScale_ = scale;
    for (const auto& layer : animationLayers_) layer->setRenderScale(scale);
}

std::vector<std::shared_ptr<CALayer>> MainThreadAnimationLayer::animationSublayers() const {
    return {animationLayers_.begin(), animationLayers_.end()};
}

void MainThreadAnimationLayer::setImageProvider(std::shared_ptr<AnimationImageProvider> provider) {
    layerImageProvider_.setImageProvider(std::move(provider));
    // The layers hold pictures from the earlier provider, so they are asked to fetch again
    // straight away.
    layerImageProvider_.applyImages();
}

void MainThreadAnimationLayer::setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider) {
    textProvider_ = std::move(provider);
    for (const auto& layer : textLayers_) layer->setTextProvider(textProvider_);
}

void MainThreadAnimationLayer::setFontProvider(std::shared_ptr<AnimationFontProvider> provider) {
    fontProvider_ = std::move(provider);
    for (const auto& layer : textLayers_) layer->setFontProvider(fontProvider_);
}

void MainThreadAnimationLayer::forceDisplayUpdate() {
    const CGFloat frame = currentFrame();
    for (const auto& layer : animationLayers_) layer->renderFrame(frame, true);
}

void MainThreadAnimationLayer::logHierarchyKeypaths() {
    logger_->info("Tavelo: Logging Animation Keypaths");
    for (const std::string& keypath : allHierarchyKeypaths()) logger_->info(keypath);
}

std::vector<std::string> MainThreadAnimationLayer::allHierarchyKeypaths() {
    std::vector<std::string> keypaths;
    for (const auto& layer : animationLayers_) {
        auto own = layer->allKeypaths();
        keypaths.insert(keypaths.end(), own.begin(), own.end());
    }
    return keypaths;
}

// Every top-level layer is searched, so one keypath can change properties in several of them. A
// layer that reports no match is skipped and not rendered.
void MainThreadAnimationLayer::changeProperties(const AnimationKeypath& keypath,
                                                const std::function<void(AnyNodeProperty&)>& change) {
    for (const auto& layer : animationLayers_) {
        const auto properties = layer->nodeProperties(keypath);
        if (!properties) continue;
        for (const auto& property : *properties) change(*property);
        // The frame itself has not moved, so the render is forced to bring the change on screen.
        layer->renderFrame(displayedFrame(), true);
    }
}

void MainThreadAnimationLayer::setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider,
                                                AnimationKeypath keypath) {
    // All matching properties share this one provider. A property whose value type differs from
    // the provider's ignores it and keeps the one it has.
    changeProperties(keypath, [&](AnyNodeProperty& property) { property.replaceProvider(valueProvider); });
}

void MainThreadAnimationLayer::removeValueProvider(const AnimationKeypath& keypath) {
    changeProperties(keypath, [](AnyNodeProperty& property) { property.restoreOriginalProvider(); });
}

// Answers from the first layer with a match, and from the first property in that match; further
// matches are not looked at. The provider is asked directly, so a query at another frame leaves
// the property's stored value as it was.
std::optional<AnyValue> MainThreadAnimationLayer::queryValue(const AnimationKeypath& keypath,
                                                             std::optional<CGFloat> atFrame, bool original) {
    for (const auto& layer : animationLayers_) {
        const auto properties = layer->nodeProperties(keypath);
        if (!properties || properties->empty()) continue;
        const auto& property = properties->front();
        const auto& provider = original ? property->originalValueProvider() : property->valueProvider();
        // Without an explicit frame this is the model's frame, which can differ from the one on
        // screen while an animation runs.
        return provider->value(atFrame.value_or(currentFrame()));
    }
    return std::nullopt;
}

std::optional<AnyValue> MainThreadAnimationLayer::getValue(const AnimationKeypath& keypath,
                                                           std::optional<CGFloat> atFrame) {
    return queryValue(keypath, atFrame, false);
}

std::optional<AnyValue> MainThreadAnimationLayer::getOriginalValue(const AnimationKeypath& keypath,
                                                                   std::optional<CGFloat> atFrame) {
    return queryValue(keypath, atFrame, true);
}

std::shared_ptr<CALayer> MainThreadAnimationLayer::layer(const AnimationKeypath& keypath) {
    for (const auto& layer : animationLayers_) {
        // The qualified name selects the keypath search and calls that very function, bypassing
        // virtual dispatch. The first layer with a match wins.
        if (auto found = layer->KeypathSearchable::layer(keypath)) return found;
    }
    return nullptr;
}

std::optional<std::vector<std::shared_ptr<AnimatorNode>>> MainThreadAnimationLayer::animatorNodes(
    const AnimationKeypath& keypath) {
    std::vector<std::shared_ptr<AnimatorNode>> nodes;
    for (const auto& layer : animationLayers_) {
        // The namespace is spelled out because this member function hides the free function of the
        // same name.
        if (auto found = tavelo::animatorNodes(layer, keypath)) nodes.insert(nodes.end(), found->begin(), found->end());
    }
    // No match anywhere is reported as no value, so callers never receive an empty list.
    if (nodes.empty()) return std::nullopt;
    return nodes;
}

} // namespace tavelo
