// Decodes arbitrary bytes as an animation document, builds the Core Animation engine's layer tree
// of what decodes (recording compatibility issues), and shows a few frames on a small screen.
// Gradient data, text documents and fonts come straight from the document: nothing may crash,
// hang or read outside its data.
#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/model/LayerModel.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo;
    const ScopedLayerIndexGenerator indices([] { return std::int64_t{7}; });
    // Assertion failures of odd documents are expected; printing them only slows the search.
    static const bool silenced = [] {
        TaveloLogger::setShared(TaveloLogger::make(
            [](TaveloLogger::ConditionProducer, TaveloLogger::MessageProducer, std::string_view, unsigned) {},
            [](TaveloLogger::MessageProducer, std::string_view, unsigned) {},
            [](TaveloLogger::MessageProducer, std::string_view, unsigned) {}, [](TaveloLogger::MessageProducer) {}));
        return true;
    }();
    (void)silenced;
    std::shared_ptr<const TaveloAnimation> animation;
    try {
        animation = TaveloAnimation::from(std::span(data, size), DecodingStrategy::dictionaryBased);
    } catch (const JSONParseError&) {
        return 0;
    } catch (const InitializableError&) {
        return 0;
    } catch (const DecodingError&) {
        return 0;
    }
    std::shared_ptr<CoreAnimationLayer> root;
    try {
        root = CoreAnimationLayer::make(animation, nullptr, nullptr, std::make_shared<DefaultFontProvider>(), true,
                                        CompatibilityTracker::Mode::track, TaveloLogger::shared());
    } catch (const CoreAnimationLayer::InvalidAnimationError&) {
        return 0;
    }
    CARenderServer server;
    server.attach(root);
    const auto screen = Screen::make(CGSize{32, 32}, 1);
    double now = 0;
    for (const CGFloat frame : {animation->startFrame, (animation->startFrame + animation->endFrame) / 2}) {
        now += 1;
        root->setCurrentFrame(frame);
        server.tick(now);
        screen->render(*root, now);
    }
    return 0;
}
