#pragma once

#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <memory>
#include <sstream>
#include <string>

namespace tavelo::test {

// An empty document over frames start...end at `framerate`.
inline std::shared_ptr<const TaveloAnimation> makeAnimation(double start, double end, double framerate) {
    std::ostringstream json;
    json.precision(17);
    json << R"({"v":"5.7.0","ip":)" << start << R"(,"op":)" << end << R"(,"fr":)" << framerate
         << R"(,"w":100,"h":100,"layers":[]})";
    const std::string text = json.str();
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

// A root context over `animation` playing its whole range at `speed`, with its own tracker and
// store; both log through the shared logger of the moment (a LogCapture, in tests that read it).
inline LayerAnimationContext makeContext(std::shared_ptr<const TaveloAnimation> animation,
                                         CompatibilityTracker::Mode mode = CompatibilityTracker::Mode::track,
                                         float speed = 1) {
    LayerAnimationContext context;
    context.startFrame = animation->startFrame;
    context.endFrame = animation->endFrame;
    context.animation = std::move(animation);
    context.timingConfiguration.speed = speed;
    context.valueProviderStore = std::make_shared<ValueProviderStore>(TaveloLogger::shared());
    context.compatibilityTracker = std::make_shared<CompatibilityTracker>(mode, TaveloLogger::shared());
    context.logger = TaveloLogger::shared();
    context.loggingState = std::make_shared<LoggingState>();
    return context;
}

// Keyframes given as they are, which the library's providers cannot vend empty.
class KeyframesProvider final : public ValueProvider<TaveloVector1D> {
public:
    explicit KeyframesProvider(std::vector<Keyframe<TaveloVector1D>> keyframes) : keyframes_(std::move(keyframes)) {}
    ValueProviderStorage<TaveloVector1D> storage() const override {
        return KeyframesStorage<TaveloVector1D>{keyframes_};
    }
    bool hasUpdate(CGFloat) const override { return false; }

private:
    std::vector<Keyframe<TaveloVector1D>> keyframes_;
};

// Records info messages too, which LogCapture drops.
struct InfoCapture {
    std::vector<std::string> infos;
    std::vector<std::string> warnings;
    std::shared_ptr<TaveloLogger> logger = TaveloLogger::make(
        [](TaveloLogger::ConditionProducer, TaveloLogger::MessageProducer, std::string_view, unsigned) {},
        [](TaveloLogger::MessageProducer, std::string_view, unsigned) {},
        [this](TaveloLogger::MessageProducer message, std::string_view, unsigned) { warnings.push_back(message()); },
        [this](TaveloLogger::MessageProducer message) { infos.push_back(message()); });
};

} // namespace tavelo::test
