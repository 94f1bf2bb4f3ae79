/*
 * Exercises TaveloConfiguration as a value: its defaults, the order of its constructor arguments,
 * equality and hashing, and the copy behind shared() and setShared(). Two pieces of global state
 * are involved, that shared configuration and the system's reduce-motion setting. Tests that
 * change either run on a fixture that saves the configuration before the body and resets both
 * afterwards, so the defaults hold again for the next test. The raw-value and comparison tests
 * build their own objects and need no fixture.
 */
#include "tavelo/api/TaveloConfiguration.hpp"

#include "platform/uikit/UIAccessibility.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tavelo {
namespace {

// Restores the shared configuration and the system setting a test changed.
class ConfigurationTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has ended the body early. The setting is switched off, not put back
    // to an earlier value, so the tests count on it starting off.
    void TearDown() override {
        TaveloConfiguration::setShared(saved);
        UIAccessibilitySetReduceMotionEnabled(false);
    }
    // Initialised when googletest constructs a new fixture for each test, before the body runs, so
    // it holds the configuration from before any change.
    TaveloConfiguration saved = TaveloConfiguration::shared();
};

// Reports the mode it was built with, whatever the system setting. It holds no identity: the id
// passed beside it to ReducedMotionOption::dynamic decides equality.
struct FixedProvider final : ReducedMotionOptionProvider {
    explicit FixedProvider(ReducedMotionMode m) : mode(m) {}
    ReducedMotionMode currentReducedMotionMode() const override { return mode; }
    ReducedMotionMode mode;
};

TEST_F(ConfigurationTest, DefaultsOfTheSharedValue) {
    const TaveloConfiguration shared = TaveloConfiguration::shared();
    EXPECT_EQ(shared.renderingEngine, RenderingEngineOption::automatic);
    EXPECT_EQ(shared.decodingStrategy, DecodingStrategy::dictionaryBased);
    EXPECT_EQ(shared.reducedMotionOption, ReducedMotionOption::systemReducedMotionToggle());
    ASSERT_TRUE(shared.colorSpace);
    EXPECT_EQ(shared.colorSpace->name(), CGColorSpace::deviceRGB);
    // Built with no arguments: equal, though with a colour space object of its own.
    const TaveloConfiguration fresh;
    EXPECT_NE(fresh.colorSpace, shared.colorSpace);
    EXPECT_EQ(fresh, shared);
    // Equal values must hash alike, so the hash can't depend on the address of the colour space,
    // which differs here.
    EXPECT_EQ(std::hash<TaveloConfiguration>{}(fresh), std::hash<TaveloConfiguration>{}(shared));
}

TEST_F(ConfigurationTest, InitialiserOrderPutsTheColourSpaceBeforeReducedMotion) {
    // Each argument differs from its default, so one that was dropped or landed in the wrong field
    // would show below.
    const TaveloConfiguration c(RenderingEngineOption::coreAnimation, DecodingStrategy::legacyCodable,
                                CGColorSpace::named(CGColorSpace::sRGB), ReducedMotionOption::reducedMotion());
    EXPECT_EQ(c.renderingEngine, RenderingEngineOption::coreAnimation);
    EXPECT_EQ(c.decodingStrategy, DecodingStrategy::legacyCodable);
    EXPECT_EQ(c.colorSpace->name(), CGColorSpace::sRGB);
    EXPECT_EQ(c.reducedMotionOption, ReducedMotionOption::reducedMotion());
}

TEST_F(ConfigurationTest, AssignedSharedValueReachesLaterReaders) {
    // Taken before the write and expected to keep automatic: shared() hands out an independent
    // value, not a view of the stored one.
    TaveloConfiguration copy = TaveloConfiguration::shared();
    TaveloConfiguration changed;
    changed.renderingEngine = RenderingEngineOption::mainThread;
    TaveloConfiguration::setShared(changed);
    EXPECT_EQ(TaveloConfiguration::shared().renderingEngine, RenderingEngineOption::mainThread);
    EXPECT_EQ(copy.renderingEngine, RenderingEngineOption::automatic);
}

TEST(RenderingEngineOption, RawValues) {
    EXPECT_EQ(RenderingEngineOption::automatic.rawValue(), "Automatic");
    EXPECT_EQ(RenderingEngineOption::mainThread.description(), "Main Thread");
    EXPECT_EQ(RenderingEngineOption::coreAnimation.rawValue(), "Core Animation");
    EXPECT_EQ(rawValue(RenderingEngine::mainThread), "Main Thread");
    EXPECT_EQ(rawValue(RenderingEngine::coreAnimation), "Core Animation");

    EXPECT_EQ(RenderingEngineOption::fromRaw("Automatic"), RenderingEngineOption::automatic);
    EXPECT_EQ(RenderingEngineOption::fromRaw("Main Thread"), RenderingEngineOption::specific(RenderingEngine::mainThread));
    EXPECT_EQ(RenderingEngineOption::fromRaw("Core Animation"), RenderingEngineOption::coreAnimation);
    // Raw text is matched exactly: another case, a missing space or an empty text gives nullopt
    // and doesn't fall back to automatic.
    EXPECT_EQ(RenderingEngineOption::fromRaw("automatic"), std::nullopt);
    EXPECT_EQ(RenderingEngineOption::fromRaw("MainThread"), std::nullopt);
    EXPECT_EQ(RenderingEngineOption::fromRaw(""), std::nullopt);
    // Automatic leaves the engine open and is not an engine itself, so this parser refuses a text
    // that RenderingEngineOption accepts.
    EXPECT_EQ(renderingEngineFromRaw("Automatic"), std::nullopt);
    EXPECT_EQ(renderingEngineFromRaw("Main Thread"), RenderingEngine::mainThread);
    EXPECT_EQ(renderingEngineFromRaw("core animation"), std::nullopt);
}

struct ConfigurationPair {
    std::string name;
    TaveloConfiguration a;
    TaveloConfiguration b;
    bool equal;
};

TEST(TaveloConfiguration, EqualityAndHashing) {
    const auto withEngine = [](RenderingEngineOption engine) { return TaveloConfiguration(engine); };
    // Reduced motion is the last argument, so the earlier defaults are spelt out. Each call makes
    // a new colour space, hence equal pairs also need spaces compared by content.
    const auto withMotion = [](ReducedMotionOption option) {
        return TaveloConfiguration(RenderingEngineOption::automatic, DecodingStrategy::dictionaryBased,
                                   CGColorSpaceCreateDeviceRGB(), std::move(option));
    };
    const auto withSpace = [](CGColorSpaceRef space) {
        return TaveloConfiguration(RenderingEngineOption::automatic, DecodingStrategy::dictionaryBased, std::move(space));
    };
    // Each call makes its own provider, so two options with id 7 share only the id; they must be
    // equal even when their providers report different modes.
    const auto dynamic = [](ReducedMotionMode mode, int id) {
        return ReducedMotionOption::dynamic(std::make_shared<FixedProvider>(mode), AnyHashable(id));
    };
    // The first row dereferences the result of fromRaw while the table is being built, so that
    // text has to parse.
    const ConfigurationPair cases[] = {
        {"specific engine equals one from its raw text", withEngine(RenderingEngineOption::specific(RenderingEngine::mainThread)),
         withEngine(*RenderingEngineOption::fromRaw("Main Thread")), true},
        {"the shorthand equals both", withEngine(RenderingEngineOption::mainThread),
         withEngine(RenderingEngineOption::specific(RenderingEngine::mainThread)), true},
        {"engines differ", withEngine(RenderingEngineOption::mainThread), withEngine(RenderingEngineOption::coreAnimation),
         false},
        {"automatic is not an engine", withEngine(RenderingEngineOption::automatic),
         withEngine(RenderingEngineOption::coreAnimation), false},
        {"decoding strategies differ", TaveloConfiguration(RenderingEngineOption::automatic, DecodingStrategy::legacyCodable),
         TaveloConfiguration(), false},
        {"two system toggles are equal", withMotion(ReducedMotionOption::systemReducedMotionToggle()),
         withMotion(ReducedMotionOption::systemReducedMotionToggle()), true},
        {"specific modes equal", withMotion(ReducedMotionOption::reducedMotion()),
         withMotion(ReducedMotionOption::specific(ReducedMotionMode::reducedMotion)), true},
        {"specific modes differ", withMotion(ReducedMotionOption::reducedMotion()),
         withMotion(ReducedMotionOption::standardMotion()), false},
        {"dynamic against specific, though they report one mode", withMotion(dynamic(ReducedMotionMode::reducedMotion, 1)),
         withMotion(ReducedMotionOption::reducedMotion()), false},
        {"dynamic with equal ids and different providers", withMotion(dynamic(ReducedMotionMode::reducedMotion, 7)),
         withMotion(dynamic(ReducedMotionMode::standardMotion, 7)), true},
        {"dynamic with different ids", withMotion(dynamic(ReducedMotionMode::reducedMotion, 7)),
         withMotion(dynamic(ReducedMotionMode::reducedMotion, 8)), false},
        {"ids of different types", withMotion(dynamic(ReducedMotionMode::reducedMotion, 7)),
         withMotion(ReducedMotionOption::dynamic(std::make_shared<FixedProvider>(ReducedMotionMode::reducedMotion),
                                                 AnyHashable(std::string("7")))),
         false},
        {"two device RGB spaces", withSpace(CGColorSpaceCreateDeviceRGB()), withSpace(CGColorSpaceCreateDeviceRGB()), true},
        {"device RGB and sRGB", withSpace(CGColorSpaceCreateDeviceRGB()), withSpace(CGColorSpace::named(CGColorSpace::sRGB)),
         false},
        {"device RGB and gray", withSpace(CGColorSpaceCreateDeviceRGB()), withSpace(CGColorSpaceCreateDeviceGray()), false},
    };
    for (const ConfigurationPair& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        // Unequal values may collide, so hashes are compared only for equal pairs.
        if (c.equal) {
            EXPECT_EQ(std::hash<TaveloConfiguration>{}(c.a), std::hash<TaveloConfiguration>{}(c.b));
        }
    }
}

TEST_F(ConfigurationTest, SystemToggleFollowsTheSettingOnEveryRead) {
    // Made once while the setting is off and read again after each change: a mode stored at
    // construction would fail the second read.
    const ReducedMotionOption toggle = ReducedMotionOption::systemReducedMotionToggle();
    EXPECT_EQ(toggle.currentReducedMotionMode(), ReducedMotionMode::standardMotion);
    UIAccessibilitySetReduceMotionEnabled(true);
    EXPECT_EQ(toggle.currentReducedMotionMode(), ReducedMotionMode::reducedMotion);
    // Both report reduced motion now, and still they are different options.
    EXPECT_FALSE(toggle == ReducedMotionOption::reducedMotion());
    UIAccessibilitySetReduceMotionEnabled(false);
    EXPECT_EQ(toggle.currentReducedMotionMode(), ReducedMotionMode::standardMotion);
    // The setting is off again at this point, and a specific mode ignores it.
    EXPECT_EQ(ReducedMotionOption::reducedMotion().currentReducedMotionMode(), ReducedMotionMode::reducedMotion);
}

TEST_F(ConfigurationTest, SharedValueIsSafeToReadAndWriteFromManyThreads) {
    // Each write holds a colour space of its own: a torn copy would release one twice (the
    // sanitizer build catches that) or mix an engine with another write's colour space.
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &mismatches] {
            for (int i = 0; i < kRounds; ++i) {
                // Each thread alternates between 1000 writes and 1000 reads. Threads 0 and 2 write
                // at even i, switching between main thread (i = 0, 4, 8) and Core Animation (i =
                // 2, 6, 10). Threads 1 and 3 write at odd i, where i % 4 is never 0, so they write
                // only Core Animation.
                if ((i + t) % 2 == 0) {
                    const bool main = i % 4 == 0;
                    TaveloConfiguration::setShared(TaveloConfiguration(
                        main ? RenderingEngineOption::mainThread : RenderingEngineOption::coreAnimation,
                        DecodingStrategy::dictionaryBased,
                        main ? CGColorSpaceCreateDeviceRGB() : CGColorSpace::named(CGColorSpace::sRGB)));
                } else {
                    const TaveloConfiguration read = TaveloConfiguration::shared();
                    const bool main = read.renderingEngine == RenderingEngineOption::mainThread;
                    // The starting configuration, which no thread writes, can still be there on
                    // early reads. It pairs automatic with device RGB, and as automatic is not
                    // mainThread, the check below would expect sRGB and count a mismatch.
                    if (read.renderingEngine.isAutomatic()) continue;
                    if (read.colorSpace->name() != (main ? CGColorSpace::deviceRGB : CGColorSpace::sRGB)) ++mismatches;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace tavelo
