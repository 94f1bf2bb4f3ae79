#pragma once

#include "platform/uikit/UIControl.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/playback/TaveloAnimationView.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace tavelo {

// A control whose look is an animation. It hosts one TaveloAnimationView pinned to its four
// edges; the view takes no touches, so they reach the control's tracking. It plays nothing by
// itself (AnimatedButton and AnimatedSwitch do).
//
// States map to layer names (keypath texts) by the raw value of the whole state, as state()
// reports the combination. Whenever a flag changes, tracking begins, continues or ends, or a new
// animation is set, the layers are refreshed: when the current state has a name that resolves
// to a layer, every other top-level layer of the animation is hidden and the found one shown (a
// nested layer keeps its top-level ancestor shown, so that it can be seen); otherwise every
// top-level layer is shown. Names resolve on the main-thread engine only: the Core Animation root
// finds no layer by keypath (it says so through the logger), so every layer stays shown.
//
// Made through `make`; creation finishes once the control is owned (finishCreation()), so that a
// subclass's overrides take part. A subclass reuses it as make<Subclass>(...), its constructors
// taking this class's arguments. Main thread only.
class AnimatedControl : public UIControl {
public:
    // The view gets the animation, no image provider (the main bundle's images), new default text
    // and font providers, the configuration and the shared logger; the control's frame is
    // (0, 0, width, height) of the animation, zero without one. `animation` reads none all the same.
    template <class Control = AnimatedControl>
    static std::shared_ptr<Control> make(std::shared_ptr<const TaveloAnimation> animation,
                                         TaveloConfiguration configuration = TaveloConfiguration::shared()) {
        return finish(UIView::make<Control>(std::move(animation), std::move(configuration)));
    }
    // The plain form: a view of the view's frame form without an animation, a zero frame.
    template <class Control = AnimatedControl>
    static std::shared_ptr<Control> make() {
        return finish(UIView::make<Control>());
    }

    const std::shared_ptr<TaveloAnimationView>& animationView() const noexcept { return animationView_; }

    // Runs after a new animation is set; nothing here.
    virtual void animationDidSet() {}
    // The animation last set through setAnimation; none after creation.
    virtual const std::shared_ptr<const TaveloAnimation>& animation() const { return animation_; }
    // Sets it on the view's animation layer, sizes the view's bounds to it (zero without one),
    // asks for layout, refreshes the state layers, then animationDidSet().
    virtual void setAnimation(std::shared_ptr<const TaveloAnimation> animation);
    virtual CGFloat animationSpeed() const { return animationView_->animationSpeed(); }
    // Stores the speed on the view's animation layer, which restarts a running playback, then
    // restarts it once more.
    virtual void setAnimationSpeed(CGFloat speed);
    // Maps the state to the layer name, replacing an earlier one, then refreshes.
    virtual void setLayer(std::string named, UIControlState forState);
    virtual void setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, const AnimationKeypath& keypath);
    virtual void removeValueProvider(const AnimationKeypath& keypath);
    // Layer names by the raw value of a state.
    virtual const std::unordered_map<std::uint64_t, std::string>& stateMap() const { return stateMap_; }
    virtual void setStateMap(std::unordered_map<std::uint64_t, std::string> stateMap) {
        stateMap_ = std::move(stateMap);
    }
    virtual void refreshStateLayers();
    // Unclipped view inside the clipping control, laid out by constraints, finishing its playback
    // in the background, fitting its content, taking no touches, pinned to the four edges.
    virtual void configureAnimationView();

    // Each setter stores the flag, then refreshes.
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    // The view's.
    CGSize intrinsicContentSize() const override;

    // Each refreshes first, then does what the platform control does.
    bool beginTracking(const UITouch& touch, const UIEvent* event) override;
    bool continueTracking(const UITouch& touch, const UIEvent* event) override;
    void endTracking(const UITouch* touch, const UIEvent* event) override;
    void cancelTracking(const UIEvent* event) override;

protected:
    AnimatedControl(std::shared_ptr<const TaveloAnimation> animation, TaveloConfiguration configuration);
    AnimatedControl();

    // The steps of creation that need the owned control: configureAnimationView() here. A
    // subclass that overrides it calls it first.
    virtual void finishCreation() { configureAnimationView(); }

private:
    template <class Control>
    static std::shared_ptr<Control> finish(std::shared_ptr<Control> control) {
        static_cast<AnimatedControl&>(*control).finishCreation();
        return control;
    }

    std::shared_ptr<TaveloAnimationView> animationView_;
    std::shared_ptr<const TaveloAnimation> animation_;
    std::unordered_map<std::uint64_t, std::string> stateMap_;
};

} // namespace tavelo
