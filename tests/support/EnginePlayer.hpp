#pragma once

#include "platform/coregraphics/CGImage.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace tavelo::test {

enum class Engine { coreAnimation, mainThread };

inline const char* engineName(Engine engine) {
    return engine == Engine::coreAnimation ? "coreAnimation" : "mainThread";
}

// One document played by one engine on a square screen, the animation fitted inside and centred
// (as `tavelo render --size` places it), shown paused at one frame after another.
class EnginePlayer {
public:
    EnginePlayer(Engine engine, const std::shared_ptr<const TaveloAnimation>& animation,
                 std::shared_ptr<AnimationImageProvider> imageProvider, CGFloat side)
        : frameDuration_(1 / animation->framerate), screen_(Screen::make(CGSize{side, side})) {
        if (engine == Engine::mainThread) {
            auto root = std::make_shared<MainThreadAnimationLayer>(
                animation, std::move(imageProvider), std::make_shared<DefaultTextProvider>(),
                std::make_shared<DefaultFontProvider>(), true, TaveloLogger::shared());
            root_ = root.get();
            layer_ = std::move(root);
        } else {
            auto root = CoreAnimationLayer::make(animation, std::move(imageProvider), std::make_shared<DefaultTextProvider>(),
                                                 std::make_shared<DefaultFontProvider>(), true,
                                                 CompatibilityTracker::Mode::track, TaveloLogger::shared());
            root->didSetUpAnimation = [this](const std::vector<CompatibilityIssue>& found) {
                issues_.insert(issues_.end(), found.begin(), found.end());
            };
            coreAnimationRoot_ = root;
            root_ = root.get();
            layer_ = std::move(root);
        }
        const CGSize size = animation->size();
        const CGFloat fit = std::min(side / size.width, side / size.height);
        layer_->setPosition(CGPoint{side / 2, side / 2});
        layer_->setTransform(CATransform3DMakeScale(fit, fit, 1));
        // Layers that draw into bitmaps draw at the pixels they cover, so that the frames show
        // the engines' drawing rather than the resampling of a bitmap.
        root_->setRenderScale(fit);
        server_.attach(layer_);
        screen_->context().setBitmapPool(server_.bitmapPool());
    }

    // Draws the frame (shown at once, not eased in from the last one) into the screen.
    Screen& show(CGFloat frame) {
        now_ += frameDuration_;
        CATransaction::begin();
        CATransaction::setDisableActions(true);
        root_->setCurrentFrame(frame);
        CATransaction::commit();
        server_.tick(now_);
        screen_->render(*layer_, now_);
        return *screen_;
    }

    // The engine's root layer.
    const CALayer& layer() const noexcept { return *layer_; }

    // What the Core Animation engine found it cannot express, once it has set up its animations.
    const std::vector<CompatibilityIssue>& issues() const noexcept { return issues_; }
    std::exception_ptr setUpError() const { return coreAnimationRoot_ ? coreAnimationRoot_->setUpError() : nullptr; }

    EnginePlayer(const EnginePlayer&) = delete;
    EnginePlayer& operator=(const EnginePlayer&) = delete;

private:
    double frameDuration_;
    double now_ = 0;
    std::unique_ptr<Screen> screen_;
    std::shared_ptr<CALayer> layer_;
    std::shared_ptr<CoreAnimationLayer> coreAnimationRoot_;
    RootAnimationLayer* root_ = nullptr;
    std::vector<CompatibilityIssue> issues_;
    CARenderServer server_;
};

} // namespace tavelo::test
