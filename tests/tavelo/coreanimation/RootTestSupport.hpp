/*
 * Builds a root layer from a decoded animation and renders it to an image at chosen frames without
 * a real display. RootRenderer ties the root, a render server and a screen to one clock of its
 * own, and gathers the compatibility issues reported during setup.
 */
#pragma once

#include "support/Fixtures.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo::test {

inline std::shared_ptr<CoreAnimationLayer> makeRoot(std::shared_ptr<const TaveloAnimation> animation,
                                                    CompatibilityTracker::Mode mode = CompatibilityTracker::Mode::track) {
    return CoreAnimationLayer::make(std::move(animation),
                                    std::make_shared<FilepathImageProvider>(std::string(TAVELO_SOURCE_DIR) + "/fixtures"),
                                    nullptr, nullptr, true, mode, TaveloLogger::shared());
}

// A root on a render server and a screen of the animation's size, shown paused at frames.
class RootRenderer {
public:
    // screen_ is sized from root_, so root_ must stay declared before it. The setup callback
    // captures this, so the renderer must stay at its address while the root can still call it.
    explicit RootRenderer(std::shared_ptr<CoreAnimationLayer> root, CGFloat scale = 2)
        : root_(std::move(root)), screen_(Screen::make(root_->animation()->size(), scale)) {
        // The position places the layer's centre: a width of 16 gives 8, which fills the screen
        // from its corner.
        root_->setPosition(CGPoint{root_->bounds().size.width / 2, root_->bounds().size.height / 2});
        root_->didSetUpAnimation = [this](const std::vector<CompatibilityIssue>& found) {
            issues.insert(issues.end(), found.begin(), found.end());
        };
        server_.attach(root_);
    }

    CGImageRef frame(CGFloat frame) {
        now_ += 1;
        // The frame is set before the tick so that the tick sees it, and the screen renders at
        // that same time.
        root_->setCurrentFrame(frame);
        server_.tick(now_);
        screen_->render(*root_, now_);
        return screen_->image();
    }

    CoreAnimationLayer& root() { return *root_; }
    CARenderServer& server() { return server_; }
    double now() const { return now_; }

    std::vector<CompatibilityIssue> issues;

private:
    std::shared_ptr<CoreAnimationLayer> root_;
    std::unique_ptr<Screen> screen_;
    CARenderServer server_;
    double now_ = 0;
};

} // namespace tavelo::test
