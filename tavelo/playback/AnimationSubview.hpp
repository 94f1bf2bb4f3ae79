#pragma once

#include "platform/uikit/UIView.hpp"

namespace tavelo {

// A plain view that an animation view places over one of its animation's layers
// (TaveloAnimationView::addSubview with a keypath). Made with UIView::make<AnimationSubview>.
class AnimationSubview : public UIView {
protected:
    explicit AnimationSubview(const CGRect& frame = CGRect()) : UIView(frame) {}
};

} // namespace tavelo
