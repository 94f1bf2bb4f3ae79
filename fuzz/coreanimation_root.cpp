// Reads arbitrary bytes as an animation document, builds the Core Animation engine's root of
// those that decode, and shows a few paused frames on a small screen. Nothing may crash, hang or
// read outside its data (parents, mattes, masks, precomposition nesting, time stretch and
// remapping, frame rates and ranges come straight from the document).
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo;
    std::shared_ptr<const TaveloAnimation> animation;
    try {
        animation = TaveloAnimation::from(std::span(data, size), DecodingStrategy::dictionaryBased);
    } catch (const std::exception&) {
        return 0;
    }
    std::shared_ptr<CoreAnimationLayer> root;
    try {
        root = CoreAnimationLayer::make(animation, nullptr, nullptr, nullptr, true, CompatibilityTracker::Mode::track,
                                        TaveloLogger::shared());
    } catch (const std::exception&) {
        return 0;
    }
    const auto screen = Screen::make(CGSize{32, 32});
    const double side = std::max(animation->width, animation->height);
    const double fit = side > 0 && std::isfinite(side) ? 32 / side : 1;
    root->setPosition(CGPoint{16, 16});
    root->setTransform(CATransform3DMakeScale(fit, fit, 1));
    CARenderServer server;
    server.attach(root);
    const double frames[] = {animation->startFrame, (animation->startFrame + animation->endFrame) / 2, animation->endFrame};
    double now = 0;
    for (const double frame : frames) {
        now += 1;
        root->setCurrentFrame(frame);
        server.tick(now);
        screen->render(*root, now);
    }
    return 0;
}
