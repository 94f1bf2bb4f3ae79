/*
 * Hosts an animation view inside a control and turns the control's state into layer visibility.
 * The constructors only build the view; configureAnimationView() attaches it once the control is
 * owned. From then on the flag setters, the tracking overrides, setLayer() and setAnimation() all
 * lead to refreshStateLayers(), which looks up state() in stateMap() and rewrites the hidden flags
 * of the root's top-level layers. Speed, value providers and content size pass straight through to
 * the view or its animation layer.
 */
#include "tavelo/ui/AnimatedControl.hpp"

#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"

#include <algorithm>

namespace tavelo {

namespace {

CGRect frameOf(const TaveloAnimation* animation) {
    return animation ? CGRect(0, 0, animation->width, animation->height) : CGRect();
}

// Whether `target` is `layer` or lies in its sublayer tree. Searched downwards: a layer added
// to its superlayer while either was being constructed has no link up.
bool holds(const CALayer& layer, const CALayer* target) {
    // A layer counts as holding itself, so a top-level layer found by name becomes its own holder.
    // A layer without sublayers ends the recursion with false.
    if (&layer == target) return true;
    return std::ranges::any_of(layer.sublayers(), [&](const auto& sublayer) { return holds(*sublayer, target); });
}

// The top-level layer that is `layer` or holds it; null when none does.
const CALayer* topLevelHolder(const CALayer& layer, const std::vector<std::shared_ptr<CALayer>>& topLevel) {
    const auto found = std::ranges::find_if(topLevel, [&](const auto& top) { return holds(*top, &layer); });
    return found == topLevel.end() ? nullptr : found->get();
}

} // namespace

// The base is initialised before the members, so frameOf() reads the animation before it is moved
// into the view.
AnimatedControl::AnimatedControl(std::shared_ptr<const TaveloAnimation> animation, TaveloConfiguration configuration)
    : UIControl(frameOf(animation.get())),
      animationView_(TaveloAnimationView::make(std::move(animation), nullptr, std::make_shared<DefaultTextProvider>(),
                                               std::make_shared<DefaultFontProvider>(), std::move(configuration),
                                               TaveloLogger::shared())) {}

AnimatedControl::AnimatedControl() : animationView_(TaveloAnimationView::make(CGRect())) {}

// MARK: - Animation

void AnimatedControl::setAnimation(std::shared_ptr<const TaveloAnimation> animation) {
    animation_ = std::move(animation);
    // The layer takes the animation before the refresh, which reads that layer's root. The hook
    // comes last, so an override such as AnimatedSwitch's starts playback with bounds and state
    // layers already updated.
    animationView_->taveloAnimationLayer()->setAnimation(animation_);
    animationView_->setBounds(frameOf(animation_.get()));
    setNeedsLayout();
    refreshStateLayers();
    animationDidSet();
}

void AnimatedControl::setAnimationSpeed(CGFloat speed) {
    const auto& layer = animationView_->taveloAnimationLayer();
    layer->setAnimationSpeed(speed);
    layer->restartRunningAnimation();
}

void AnimatedControl::setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider,
                                       const AnimationKeypath& keypath) {
    animationView_->setValueProvider(std::move(valueProvider), keypath);
}

void AnimatedControl::removeValueProvider(const AnimationKeypath& keypath) {
    animationView_->taveloAnimationLayer()->removeValueProvider(keypath);
}

CGSize AnimatedControl::intrinsicContentSize() const { return animationView_->intrinsicContentSize(); }

// MARK: - State layers

void AnimatedControl::setLayer(std::string named, UIControlState forState) {
    stateMap_.insert_or_assign(static_cast<std::uint64_t>(forState), std::move(named));
    refreshStateLayers();
}

void AnimatedControl::refreshStateLayers() {
    // The cast gives null both for no root layer and for one that is not a RootAnimationLayer;
    // visibility then stays as it is.
    auto* root = dynamic_cast<RootAnimationLayer*>(animationView_->taveloAnimationLayer()->animationLayer().get());
    if (!root) return;
    const auto topLevel = root->animationSublayers();
    const auto& names = stateMap();
    // The lookup takes the whole combination, with no fallback to its parts. With UIKit's values,
    // highlighted is 1 and selected 4, so a control that is both looks up 5 and misses a name
    // stored for 4.
    if (const auto name = names.find(static_cast<std::uint64_t>(state())); name != names.end()) {
        if (const auto found = root->layer(AnimationKeypath(name->second))) {
            // Hiding the found layer's top-level ancestor would hide the found layer with it.
            const CALayer* holder = topLevelHolder(*found, topLevel);
            // With top-level layers A, B and C and the found layer nested in B, A and C are hidden
            // and B is shown. The found layer is not in this list then, so its own flag is cleared
            // separately below.
            for (const auto& layer : topLevel) layer->setHidden(layer.get() != holder);
            found->setHidden(false);
            return;
        }
    }
    // Reached when the state has no name or the name finds no layer; it undoes the hiding left by
    // an earlier state.
    for (const auto& layer : topLevel) layer->setHidden(false);
}

void AnimatedControl::configureAnimationView() {
    animationView_->setClipsToBounds(false);
    setClipsToBounds(true);
    // Otherwise constraints made from the view's autoresizing mask would compete with the four
    // pins below.
    animationView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    animationView_->taveloAnimationLayer()->setBackgroundBehavior(TaveloBackgroundBehavior::forceFinish);
    // The view must be in the control's hierarchy before the pins are activated, because a
    // constraint between two views needs a common ancestor.
    addSubview(animationView_);
    animationView_->setContentMode(UIViewContentMode::scaleAspectFit);
    animationView_->setUserInteractionEnabled(false);
    for (const auto& pin : {animationView_->leadingAnchor().constraint(leadingAnchor()),
                            animationView_->trailingAnchor().constraint(trailingAnchor()),
                            animationView_->topAnchor().constraint(topAnchor()),
                            animationView_->bottomAnchor().constraint(bottomAnchor())}) {
        pin->setActive(true);
    }
}

// MARK: - Platform overrides

void AnimatedControl::setEnabled(bool enabled) {
    // The flag has to be stored first, because the refresh picks the layer from state(). The two
    // setters below keep the same order.
    UIControl::setEnabled(enabled);
    refreshStateLayers();
}

void AnimatedControl::setSelected(bool selected) {
    UIControl::setSelected(selected);
    refreshStateLayers();
}

void AnimatedControl::setHighlighted(bool highlighted) {
    UIControl::setHighlighted(highlighted);
    refreshStateLayers();
}

bool AnimatedControl::beginTracking(const UITouch& touch, const UIEvent* event) {
    // Here the refresh sees the state as it stands before the platform call. A flag changed later
    // through one of the setters above refreshes again.
    refreshStateLayers();
    return UIControl::beginTracking(touch, event);
}

bool AnimatedControl::continueTracking(const UITouch& touch, const UIEvent* event) {
    refreshStateLayers();
    return UIControl::continueTracking(touch, event);
}

void AnimatedControl::endTracking(const UITouch* touch, const UIEvent* event) {
    refreshStateLayers();
    UIControl::endTracking(touch, event);
}

void AnimatedControl::cancelTracking(const UIEvent* event) {
    refreshStateLayers();
    UIControl::cancelTracking(event);
}

} // namespace tavelo
