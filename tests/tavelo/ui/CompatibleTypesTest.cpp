/*
 * Converts compatible keypaths, rendering engine options and background behaviours to the
 * library's own types, or from raw values, and compares the results. The expectations are plain
 * value comparisons, but the shared-configuration check replaces process-wide state, so it saves
 * the current configuration first and puts it back before it ends.
 */
#include "tavelo/ui/CompatibleAnimationKeypath.hpp"
#include "tavelo/ui/CompatibleBackgroundBehavior.hpp"
#include "tavelo/ui/CompatibleRenderingEngineOption.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

TEST(CompatibleAnimationKeypath, SplitsAtEveryDotAndKeepsEmptyKeys) {
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> keys;
    } cases[] = {
        {"two dots", "a.b.c", {"a", "b", "c"}},
        {"no dot", "a", {"a"}},
        {"a trailing dot", "a.", {"a", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompatibleAnimationKeypath(c.text).animationKeypath().keys(), c.keys) << c.name;
    }
    // Keys handed over as a vector are taken as they are: "a.b" stays one key, where the same text
    // given as a string would split into two.
    EXPECT_EQ(CompatibleAnimationKeypath(std::vector<std::string>{"a.b", "c"}).animationKeypath().keys(),
              (std::vector<std::string>{"a.b", "c"}));
}

TEST(CompatibleRenderingEngineOption, OneAndFourGiveEqualConfigurationsAndZeroTheSharedOneOfThatMoment) {
    EXPECT_EQ(generateTaveloConfiguration(CompatibleRenderingEngineOption::standard),
              generateTaveloConfiguration(CompatibleRenderingEngineOption::coreAnimation));
    EXPECT_EQ(generateTaveloConfiguration(CompatibleRenderingEngineOption::standard).renderingEngine,
              RenderingEngineOption::coreAnimation);
    EXPECT_EQ(generateTaveloConfiguration(CompatibleRenderingEngineOption::automatic).renderingEngine,
              RenderingEngineOption::automatic);
    EXPECT_EQ(generateTaveloConfiguration(CompatibleRenderingEngineOption::mainThread).renderingEngine,
              RenderingEngineOption::mainThread);
    EXPECT_EQ(generateTaveloConfiguration(CompatibleRenderingEngineOption::mainThread).decodingStrategy,
              DecodingStrategy::dictionaryBased);

    const TaveloConfiguration before = TaveloConfiguration::shared();
    // The legacy decoding strategy sets this apart from the dictionary-based configuration that
    // the main-thread option yields above, so a match below shows that the shared one was used.
    TaveloConfiguration::setShared(
        TaveloConfiguration(RenderingEngineOption::mainThread, DecodingStrategy::legacyCodable));
    const TaveloConfiguration copy = generateTaveloConfiguration(CompatibleRenderingEngineOption::sharedConfiguration);
    EXPECT_EQ(copy, TaveloConfiguration::shared());
    // The reset comes before the last check because the copy must still hold the legacy strategy
    // once the shared configuration has changed again. It also keeps the change from reaching
    // later tests in the process.
    TaveloConfiguration::setShared(before);
    EXPECT_EQ(copy.decodingStrategy, DecodingStrategy::legacyCodable);
}

TEST(CompatibleEnumerations, RawValuesZeroToFourAndNoOther) {
    for (std::int64_t raw = 0; raw <= 4; ++raw) {
        EXPECT_EQ(static_cast<std::int64_t>(*compatibleRenderingEngineOptionFromRaw(raw)), raw);
        EXPECT_EQ(static_cast<std::int64_t>(*compatibleBackgroundBehaviorFromRaw(raw)), raw);
    }
    // The nearest values outside 0 to 4 and the two extremes. The low 32 bits of INT64_MIN are all
    // zero, so a conversion that narrowed first would take it for 0.
    for (const std::int64_t raw : {std::int64_t{-1}, std::int64_t{5}, INT64_MIN, INT64_MAX}) {
        EXPECT_FALSE(compatibleRenderingEngineOptionFromRaw(raw)) << raw;
        EXPECT_FALSE(compatibleBackgroundBehaviorFromRaw(raw)) << raw;
    }
    EXPECT_EQ(taveloBackgroundBehavior(CompatibleBackgroundBehavior::pauseAndRestore),
              TaveloBackgroundBehavior::pauseAndRestore);
    EXPECT_EQ(compatibleBackgroundBehavior(TaveloBackgroundBehavior::forceFinish),
              CompatibleBackgroundBehavior::forceFinish);
}

} // namespace
} // namespace tavelo
