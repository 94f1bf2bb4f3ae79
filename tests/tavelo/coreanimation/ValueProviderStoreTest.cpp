/*
 * Pins down how keypath patterns match and how a ValueProviderStore registers, looks up and
 * removes providers by them. setValueProvider keeps a provider under a pattern; customKeyframes
 * matches a concrete keypath against the stored patterns, converts the chosen provider's values to
 * the property's type, and returns nothing when no usable keyframes result. The lookup tests use
 * the store held by the context from test::makeContext, because the same context also carries the
 * compatibility tracker and the keypath recorder that a lookup reports to. Where a failure is
 * expected, a LogCapture is created first so that it collects the messages.
 */
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"

#include "AnimationFixtures.hpp"
#include "support/LogCapture.hpp"
#include "tavelo/dynamic/FloatValueProvider.hpp"
#include "tavelo/dynamic/PointValueProvider.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using Mode = CompatibilityTracker::Mode;

// Makes a new provider of one constant on each call, so a test can tell by pointer which
// registration the store kept.
std::shared_ptr<AnyValueProvider> floatProvider(CGFloat value) { return std::make_shared<FloatValueProvider>(value); }

// A single * needs at least one character and stays inside one key: "Layer*" rejects a bare
// "Layer", and "*" cannot cover "Group.Shape 1". Matching is case sensitive and must cover the
// whole keypath.
TEST(KeypathMatchTest, MatchingTable) {
    struct Case {
        const char* pattern;
        const char* keypath;
        bool matches;
    };
    // The ** rows show that it can cross dots and can also stand for nothing. What follows it is
    // therefore matched as a plain suffix, not as a whole key: "**.Color" accepts "Stroke 1.Stroke
    // Color", and "A.**.C" accepts both "A.C" and "A.BC". A trailing ** still needs a further key,
    // so "A.**" rejects "A".
    const Case cases[] = {
        {"**.Color", "Layer 1.Fill 1.Color", true},
        {"**.Color", "Color", true},
        {"**.Color", "Layer 1.Stroke 1.Stroke Color", true},
        {"Layer 1.*.Fill 1.Color", "Layer 1.Shape 1.Fill 1.Color", true},
        {"Layer 1.*.Fill 1.Color", "Layer 1.Group.Shape 1.Fill 1.Color", false},
        {"Layer*.Transform.Opacity", "Layer 1.Transform.Opacity", true},
        {"Layer*.Transform.Opacity", "Layer.Transform.Opacity", false},
        {"A.**.C", "A.C", true},
        {"A.**.C", "A.B.C", true},
        {"A.**.C", "A.BC", true},
        {"A.**", "A.B.C", true},
        {"A.**", "A", false},
        {"layer 1.Transform.Opacity", "Layer 1.Transform.Opacity", false},
        // Keys are not escaped: the parentheses are a group of the expression.
        {"Shape (1).Color", "Shape (1).Color", false},
        {"Shape (1).Color", "Shape 1.Color", true},
        // An expression that does not compile is no match.
        {"Shape (1.Color", "Shape (1.Color", false},
        {"[", "[", false},
    };
    for (const Case& c : cases) {
        // The arguments are not interchangeable: the concrete keypath comes first and the pattern
        // second.
        EXPECT_EQ(matches(AnimationKeypath(c.keypath), AnimationKeypath(c.pattern)), c.matches)
            << c.pattern << " against " << c.keypath;
    }
}

// A hostile key cannot make matching run without bound: the expression engine stops at its
// limits and that is no match.
TEST(KeypathMatchTest, CatastrophicBacktrackingStopsAtTheLimit) {
    // The nested repetition can split the 64 letters in exponentially many ways, and the final "!"
    // makes each of them fail, so a plain backtracking search would try them all.
    const AnimationKeypath pattern(std::vector<std::string>{"(a+)+"});
    const AnimationKeypath text(std::vector<std::string>{std::string(64, 'a') + "!"});
    EXPECT_FALSE(matches(text, pattern));
    // The second limit concerns the expression itself: 100000 nested groups have to be rejected
    // without exhausting the stack, whatever the text is.
    const AnimationKeypath deep(std::vector<std::string>{std::string(100000, '(') + std::string(100000, ')')});
    EXPECT_FALSE(matches(text, deep));
}

TEST(ValueProviderStoreTest, RegistrationReplacesAnEqualKeypathOnly) {
    ValueProviderStore store(TaveloLogger::shared());
    const auto first = floatProvider(1);
    const auto second = floatProvider(2);
    store.setValueProvider(first, "**.Color");
    store.setValueProvider(second, "**.Color");
    ASSERT_EQ(store.valueProviders().size(), 1u);
    EXPECT_EQ(store.valueProviders()[0].valueProvider, second);

    store.setValueProvider(first, "Layer 1.Fill 1.Color");
    // Registering an existing keypath again moves it to the end of the list instead of updating it
    // in place. The order matters because a lookup takes the last match, so the newest
    // registration has to come last.
    store.setValueProvider(second, "**.Color");
    ASSERT_EQ(store.valueProviders().size(), 2u);
    EXPECT_EQ(store.valueProviders()[0].keypath, AnimationKeypath("Layer 1.Fill 1.Color"));
    EXPECT_EQ(store.valueProviders()[1].keypath, AnimationKeypath("**.Color"));
}

// Both problems are reported at registration, before any lookup, and neither keeps the provider
// out of the store. The failures are compared as a list, so their order has to follow the order of
// the two calls.
TEST(ValueProviderStoreTest, UnsupportedKeysAndClosuresAreAssertedAndStored) {
    testing::LogCapture log;
    ValueProviderStore store(TaveloLogger::shared());
    // Only the last key is judged: "Scale X" is not among the supported names, although "Scale"
    // is.
    store.setValueProvider(floatProvider(1), "Layer 1.Transform.Scale X");
    store.setValueProvider(std::make_shared<FloatValueProvider>([](CGFloat) { return CGFloat(1); }),
                           "Layer 1.Transform.Opacity");
    EXPECT_EQ(store.valueProviders().size(), 2u);
    EXPECT_EQ(log.failures,
              (std::vector<std::string>{
                  "The Core Animation rendering engine currently doesn't support customizing \"Scale X\" properties. "
                  "Supported properties are: Color, Opacity, Scale, Position, Rotation, Stroke Width, Colors, Stroke "
                  "Color.",
                  std::string(CompatibilityMessage::valueProviderClosure)}));
}

// The argument is the pattern and the stored keypaths are the text it is matched against, the
// reverse of a lookup.
TEST(ValueProviderStoreTest, RemovalByPattern) {
    ValueProviderStore store(TaveloLogger::shared());
    store.setValueProvider(floatProvider(1), "Layer 1.Fill 1.Color");
    store.setValueProvider(floatProvider(2), "**.Fill 1.Color");
    store.setValueProvider(floatProvider(3), "Layer 1.Transform.Opacity");

    // The stored "**.Fill 1.Color" survives: as a pattern it would match the argument, but here it
    // is plain text that the argument does not match.
    store.removeValueProviders("Layer 1.Fill 1.Color");
    ASSERT_EQ(store.valueProviders().size(), 2u);
    EXPECT_EQ(store.valueProviders()[0].keypath, AnimationKeypath("**.Fill 1.Color"));

    store.setValueProvider(floatProvider(1), "Layer 1.Fill 1.Color");
    // Two entries go at once, "**.Fill 1.Color" and the one just added again, since both end in
    // ".Color".
    store.removeValueProviders("**.Color");
    ASSERT_EQ(store.valueProviders().size(), 1u);
    EXPECT_EQ(store.valueProviders()[0].keypath, AnimationKeypath("Layer 1.Transform.Opacity"));
}

// The first two patterns match the keypath and the third does not, so the value 50 of the second
// wins over the earlier 20 and the later 70. Opacity is given in percent and converted to a
// fraction, hence 0.5.
TEST(ValueProviderStoreTest, TheLastMatchingProviderGivesConvertedKeyframes) {
    auto context = test::makeContext(test::makeAnimation(0, 60, 30));
    auto& store = *context.valueProviderStore;
    store.setValueProvider(floatProvider(20), "Layer.**.Opacity");
    store.setValueProvider(floatProvider(50), "**.Opacity");
    store.setValueProvider(floatProvider(70), "Other.Transform.Opacity");

    const auto keyframes =
        store.customKeyframes(CustomizableProperty<CGFloat>::opacity(), "Layer.Transform.Opacity", context);
    ASSERT_TRUE(keyframes);
    ASSERT_EQ(keyframes->keyframes().size(), 1u);
    const Keyframe<CGFloat>& keyframe = keyframes->keyframes()[0];
    EXPECT_EQ(keyframe.value, 0.5);
    EXPECT_EQ(keyframe.time, 0);
    EXPECT_TRUE(keyframe.isHold);
    EXPECT_FALSE(keyframe.hasTangents());

    // No stored pattern ends in Rotation, so the lookup gives nothing; the keypath decides this,
    // not the property passed with it.
    EXPECT_FALSE(store.customKeyframes(CustomizableProperty<CGFloat>::opacity(), "Layer.Transform.Rotation", context));
}

// Conversion may replace only the value of a keyframe: 0 and 100 percent become 0 and 1, while the
// times 5 and 25, the hold flag and the tangents have to come through unchanged. withValue builds
// the expected keyframes from the originals for that comparison.
TEST(ValueProviderStoreTest, KeyframesKeepTheirTimingAndTangents) {
    auto context = test::makeContext(test::makeAnimation(0, 60, 30));
    const std::vector<Keyframe<TaveloVector1D>> keyframes = {
        Keyframe<TaveloVector1D>(TaveloVector1D(0), 5, false, TaveloVector2D(0.1, 0.2), TaveloVector2D(0.3, 0.4),
                                 TaveloVector3D(1, 2, 3), TaveloVector3D(4, 5, 6)),
        Keyframe<TaveloVector1D>(TaveloVector1D(100), 25, true, {}, {}, {}, {})};
    context.valueProviderStore->setValueProvider(std::make_shared<test::KeyframesProvider>(keyframes), "**.Opacity");
    const auto converted =
        context.valueProviderStore->customKeyframes(CustomizableProperty<CGFloat>::opacity(), "L.Opacity", context);
    ASSERT_TRUE(converted);
    ASSERT_EQ(converted->keyframes().size(), 2u);
    EXPECT_EQ(converted->keyframes()[0], keyframes[0].withValue(CGFloat(0)));
    EXPECT_EQ(converted->keyframes()[1], keyframes[1].withValue(CGFloat(1)));
}

// The library's providers never vend an empty list, but nothing stops another provider: it is
// taken as no provider, since nothing can be built from no keyframes.
TEST(ValueProviderStoreTest, AProviderWithoutKeyframesIsNoProvider) {
    auto context = test::makeContext(test::makeAnimation(0, 60, 30));
    context.valueProviderStore->setValueProvider(
        std::make_shared<test::KeyframesProvider>(std::vector<Keyframe<TaveloVector1D>>{}), "**.Opacity");
    EXPECT_FALSE(
        context.valueProviderStore->customKeyframes(CustomizableProperty<CGFloat>::opacity(), "L.Opacity", context));
}

// The float provider vends a one-dimensional vector, which cannot become a CGPoint. The lookup
// reports the mismatch and returns nothing, so the caller can keep the animation of the document.
TEST(ValueProviderStoreTest, AValueThatDoesNotConvertLeavesTheDocumentAnimation) {
    testing::LogCapture log;
    auto context = test::makeContext(test::makeAnimation(0, 60, 30));
    context.valueProviderStore->setValueProvider(floatProvider(3), "**.Position");
    EXPECT_FALSE(context.valueProviderStore->customKeyframes(CustomizableProperty<CGPoint>::position(),
                                                             "L.Transform.Position", context));
    EXPECT_EQ(log.failures, std::vector<std::string>{"Could not convert value of type TaveloVector1D from "
                                                     "FloatValueProvider to expected type CGPoint"});
}

// A closure provider gives no keyframes, and the tracker's mode decides how that surfaces: when
// tracking, the lookup records an issue under the context's keypath "L" and returns nothing; when
// aborting, it throws. The LogCapture is needed as well, since registering a closure reports a
// failure of its own.
TEST(ValueProviderStoreTest, ClosureProvidersAreACompatibilityIssue) {
    testing::LogCapture log;
    auto tracked = test::makeContext(test::makeAnimation(0, 60, 30)).addingKeypathComponent("L");
    const auto closure = std::make_shared<PointValueProvider>([](CGFloat) { return CGPoint{1, 2}; });
    tracked.valueProviderStore->setValueProvider(closure, "**.Position");
    EXPECT_FALSE(tracked.valueProviderStore->customKeyframes(CustomizableProperty<CGPoint>::position(),
                                                             "L.Transform.Position", tracked));
    EXPECT_EQ(tracked.compatibilityTracker->issues(),
              (std::vector<CompatibilityIssue>{
                  {"The Core Animation rendering engine doesn't support Value Providers that vend a closure, because "
                   "that would require calling the closure on the main thread once per frame.",
                   "L"}}));

    // Needs a context of its own, since the mode is given when the context is made; only the
    // lookup is expected to throw, not the registration before it.
    auto aborting = test::makeContext(test::makeAnimation(0, 60, 30), Mode::abort).addingKeypathComponent("L");
    aborting.valueProviderStore->setValueProvider(closure, "**.Position");
    EXPECT_THROW(aborting.valueProviderStore->customKeyframes(CustomizableProperty<CGPoint>::position(),
                                                              "L.Transform.Position", aborting),
                 CompatibilityTracker::Error);
}

// The store is empty here, so both lookups find nothing and are still recorded, in call order.
// Recording must not depend on a provider matching.
TEST(ValueProviderStoreTest, RecordsEveryKeypathLookedUp) {
    auto context = test::makeContext(test::makeAnimation(0, 60, 30));
    std::vector<std::string> recorded;
    context.recordHierarchyKeypath = [&](const std::string& keypath) { recorded.push_back(keypath); };
    context.valueProviderStore->customKeyframes(CustomizableProperty<CGFloat>::opacity(), "A.Transform.Opacity",
                                                context);
    context.valueProviderStore->customKeyframes(CustomizableProperty<CGFloat>::rotation(), "A.Transform.Rotation",
                                                context);
    EXPECT_EQ(recorded, (std::vector<std::string>{"A.Transform.Opacity", "A.Transform.Rotation"}));
}

} // namespace
} // namespace tavelo
