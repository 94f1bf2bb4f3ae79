/*
 * Sets up a whole animation's root layer and renders it to images at chosen frames. makeRoot
 * builds the layer, and RootRenderer places it on a screen of matching size and scale. For each
 * picture it sets the frame, displays the root and the layers below it, and then renders.
 */
#pragma once

#include "support/Fixtures.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tavelo::test {

inline std::shared_ptr<MainThreadAnimationLayer> makeRoot(
    std::shared_ptr<const TaveloAnimation> animation, std::shared_ptr<AnimationImageProvider> imageProvider = nullptr) {
    // Without a provider of their own, tests load images from the fixtures folder of the source
    // tree.
    if (!imageProvider) {
        imageProvider = std::make_shared<FilepathImageProvider>(std::string(TAVELO_SOURCE_DIR) + "/fixtures");
    }
    return std::make_shared<MainThreadAnimationLayer>(animation, std::move(imageProvider), nullptr, nullptr, true,
                                                      TaveloLogger::shared());
}

// A root shown at frames on a screen of the animation's size.
class RootRenderer {
public:
    explicit RootRenderer(std::shared_ptr<MainThreadAnimationLayer> root, CGFloat scale = 2)
        : root_(std::move(root)), screen_(Screen::make(root_->bounds().size, scale)) {
        // The default anchor is the layer's centre, so this position puts its top left corner on
        // the screen's origin.
        root_->setPosition(CGPoint{root_->bounds().size.width / 2, root_->bounds().size.height / 2});
        root_->setRenderScale(scale);
    }

    CGImageRef frame(CGFloat frame) {
        CATransaction::begin();
        // Without this, setting the frame could start an implicit animation instead of taking
        // effect at once.
        CATransaction::setDisableActions(true);
        root_->setCurrentFrame(frame);
        CATransaction::commit();
        return show();
    }

    // The root displayed as it stands, then every layer that asked to draw itself.
    CGImageRef show() {
        root_->display();
        displayAll(*root_);
        screen_->render(*root_, 0);
        return screen_->image();
    }

    MainThreadAnimationLayer& root() { return *root_; }

private:
    static void displayAll(CALayer& layer) {
        layer.displayIfNeeded();
        if (layer.mask()) displayAll(*layer.mask());
        for (const auto& sublayer : layer.sublayers()) displayAll(*sublayer);
    }

    // Must stay declared before screen_, whose initialiser reads the bounds through root_ after
    // the parameter has been moved from.
    std::shared_ptr<MainThreadAnimationLayer> root_;
    std::unique_ptr<Screen> screen_;
};

} // namespace tavelo::test
