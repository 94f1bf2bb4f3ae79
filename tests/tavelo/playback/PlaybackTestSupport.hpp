#pragma once

#include "support/Fixtures.hpp"
#include "support/PlaybackDriver.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo::test {

// A red square from frame 0 to 60 at 30 frames a second, with three markers.
inline constexpr std::string_view kSquare = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":16,"h":16,
  "markers":[{"cm":"a","tm":10,"dr":10},{"cm":"b","tm":30,"dr":10},{"cm":"Reduced Motion","tm":50,"dr":5}],
  "layers":[{"ind":1,"ty":1,"nm":"Solid","sc":"#ff0000","sw":16,"sh":16,"ip":0,"op":60,"st":0,"ks":{}}]})";

// The same square from frame 10 to 70.
inline constexpr std::string_view kLateSquare = R"({"v":"5.7.4","fr":30,"ip":10,"op":70,"w":16,"h":16,
  "layers":[{"ind":1,"ty":1,"nm":"Solid","sc":"#ff0000","sw":16,"sh":16,"ip":10,"op":70,"st":0,"ks":{}}]})";

// A stroke whose dash length has two keyframes: Core Animation finds it only while it adds the
// stroke's animations, at the first display.
inline constexpr std::string_view kKeyframedDashes = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":32,"h":32,
  "layers":[{"ind":1,"ty":4,"nm":"Shape","ip":0,"op":60,"st":0,"ks":{},"shapes":[
    {"ty":"rc","nm":"Box","p":{"k":[16,16]},"s":{"k":[20,20]},"r":{"k":0}},
    {"ty":"st","nm":"Stroke","o":{"k":100},"w":{"k":2},"c":{"k":[0,0,1,1]},"lc":1,"lj":1,
     "d":[{"n":"d","nm":"dash","v":{"k":[{"t":0,"s":[2],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},
                                          {"t":60,"s":[8]}]}},
          {"n":"g","nm":"gap","v":{"k":2}}]}]}]})";

enum class Engine { coreAnimation, mainThread };

inline const char* engineName(Engine engine) {
    return engine == Engine::coreAnimation ? "coreAnimation" : "mainThread";
}

inline RenderingEngineOption optionOf(Engine engine) {
    return engine == Engine::coreAnimation ? RenderingEngineOption::coreAnimation : RenderingEngineOption::mainThread;
}

// What a layer told its own logger.
struct LayerLog {
    std::vector<std::string> warnings;
    std::vector<std::string> failures;
    std::vector<std::string> infos;

    std::shared_ptr<TaveloLogger> logger() {
        return TaveloLogger::make(
            [this](TaveloLogger::ConditionProducer condition, TaveloLogger::MessageProducer message, std::string_view,
                   unsigned) {
                if (!condition()) failures.push_back(message());
            },
            [this](TaveloLogger::MessageProducer message, std::string_view, unsigned) {
                failures.push_back(message());
            },
            [this](TaveloLogger::MessageProducer message, std::string_view, unsigned) {
                warnings.push_back(message());
            },
            [this](TaveloLogger::MessageProducer message) { infos.push_back(message()); });
    }
};

inline TaveloConfiguration configurationFor(RenderingEngineOption option,
                                            ReducedMotionOption motion = ReducedMotionOption::standardMotion()) {
    return TaveloConfiguration(option, DecodingStrategy::dictionaryBased, CGColorSpaceCreateDeviceRGB(),
                               std::move(motion));
}

// One animation layer on a render server, played frame by frame at 60 refreshes a second.
class Player {
public:
    Player(std::shared_ptr<const TaveloAnimation> animation, TaveloConfiguration configuration)
        : layer(makeLayer(std::move(animation), std::move(configuration))), driver(layer) {}
    Player(std::string_view document, Engine engine)
        : Player(decodeDocument(document), configurationFor(optionOf(engine))) {}

    // Shows refreshes until `done` holds, at most `limit` of them; whether it came to hold.
    template <class Done>
    bool advanceUntil(Done&& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) driver.advance();
        return done();
    }

    LayerLog log;
    std::shared_ptr<TaveloAnimationLayer> layer;
    testing::PlaybackDriver driver;

private:
    std::shared_ptr<TaveloAnimationLayer> makeLayer(std::shared_ptr<const TaveloAnimation> animation,
                                                    TaveloConfiguration configuration) {
        // Animations added while the layer is built begin where the driver's clock starts.
        MediaClock::set(100);
        return TaveloAnimationLayer::make(
            std::move(animation), fixtureImages(), std::make_shared<DefaultTextProvider>(),
            std::make_shared<DefaultFontProvider>(), std::move(configuration), log.logger());
    }

public:
    static std::shared_ptr<AnimationImageProvider> fixtureImages() {
        return std::make_shared<FilepathImageProvider>(std::string(TAVELO_SOURCE_DIR) + "/fixtures");
    }
};

// A completion block that counts its calls and keeps the last flag.
struct CompletionRecord {
    int calls = 0;
    std::optional<bool> finished;

    TaveloAnimationLayer::Completion block() {
        return [this](bool flag) {
            ++calls;
            finished = flag;
        };
    }
};

} // namespace tavelo::test
