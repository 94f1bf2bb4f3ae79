/*
 * Reports compatibility issues through animation contexts and checks what the tracker behind them
 * does in track mode, where it collects them, and in abort mode, where it throws the issue as an
 * error. A context made by addingKeypathComponent shares the tracker of the one it came from, so
 * an issue reported through a nested context can be read from the outer one. The path built up in
 * the context goes into the issue. The last tests cover the single keyframe check, which reports
 * by the same route, and the exact message texts.
 */
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"

#include "AnimationFixtures.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using Mode = CompatibilityTracker::Mode;

TEST(CompatibilityTrackerTest, TrackModeRecordsIssuesInOrderWithLineFeedsAsSpaces) {
    auto context = test::makeContext(test::makeAnimation(0, 60, 30)).addingKeypathComponent("L1");
    context.reportCompatibilityIssue("first line\nsecond line");
    // The derived context lives only for this statement, yet its issue lands behind the first one,
    // since both contexts point to one tracker. Its component is joined to the path with a dot.
    context.addingKeypathComponent("Transform").reportCompatibilityIssue("one line");

    const auto& issues = context.compatibilityTracker->issues();
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0], (CompatibilityIssue{"first line second line", "L1"}));
    EXPECT_EQ(issues[1], (CompatibilityIssue{"one line", "L1.Transform"}));
    EXPECT_EQ(issues[0].description(), "[L1] first line second line");
    EXPECT_EQ(issues[1].description(), "[L1.Transform] one line");

    // takeIssues hands over the list and leaves the tracker empty, so it has to come after the
    // checks that read `issues`.
    EXPECT_EQ(context.compatibilityTracker->takeIssues().size(), 2u);
    EXPECT_TRUE(context.compatibilityTracker->issues().empty());
}

TEST(CompatibilityTrackerTest, AbortModeThrowsTheIssueAndRecordsNothing) {
    auto context = test::makeContext(test::makeAnimation(0, 60, 30), Mode::abort).addingKeypathComponent("L1");
    try {
        context.reportCompatibilityIssue("a\nb");
        // Reached only if the report returns: the error has to come out of
        // reportCompatibilityIssue itself.
        FAIL() << "no error";
    } catch (const CompatibilityTracker::Error& error) {
        EXPECT_EQ(error.encounteredCompatibilityIssue(), (CompatibilityIssue{"a b", "L1"}));
        EXPECT_STREQ(error.what(), "[L1] a b");
    }
    // The issue travels in the error alone, its line feed already turned into a space there.
    EXPECT_TRUE(context.compatibilityTracker->issues().empty());
}

TEST(CompatibilityTrackerTest, AnEmptyContextIsAssertedAndStillReported) {
    // The capture must exist before makeContext, which hands the shared logger of that moment to
    // the tracker; made later, it would miss the assertion.
    testing::LogCapture log;
    auto context = test::makeContext(test::makeAnimation(0, 60, 30));
    context.reportCompatibilityIssue("m");
    EXPECT_EQ(log.failures, std::vector<std::string>{"Compatibility issue context is unexpectedly empty"});
    EXPECT_EQ(context.compatibilityTracker->issues(), (std::vector<CompatibilityIssue>{{"m", ""}}));
}

TEST(CompatibilityTrackerTest, SingleKeyframeCheck) {
    auto context = test::makeContext(test::makeAnimation(0, 60, 30)).addingKeypathComponent("Stroke");
    // A group built from one value passes without a report, so the single issue counted further
    // down can only come from the two keyframes.
    assertSingleKeyframe(KeyframeGroup<TaveloVector1D>(TaveloVector1D(1)), CompatibilityMessage::strokeDashPattern,
                         context);
    EXPECT_TRUE(context.compatibilityTracker->issues().empty());

    KeyframeGroup<TaveloVector1D> two({Keyframe<TaveloVector1D>(TaveloVector1D(1), 0, false, {}, {}, {}, {}),
                                       Keyframe<TaveloVector1D>(TaveloVector1D(2), 10, false, {}, {}, {}, {})});
    assertSingleKeyframe(two, CompatibilityMessage::strokeDashPattern, context);
    ASSERT_EQ(context.compatibilityTracker->issues().size(), 1u);
    // The message is built with a line feed before "for", as the table below shows; here it has
    // passed through the tracker and reads as one line.
    EXPECT_EQ(context.compatibilityTracker->issues()[0].message,
              "The Core Animation rendering engine does not support animating multiple keyframes for stroke "
              "dashPattern values, due to limitations of Core Animation.");
}

// The texts are part of the interface: callers and logs match them.
TEST(CompatibilityTrackerTest, MessageTable) {
    // On the left the texts as the library gives them, on the right the literals they must equal.
    // Line feeds stay in these, as no tracker has handled them. Where a text is built from
    // arguments, the order counts: 12 layers come before 300 frames.
    const std::pair<std::string, std::string_view> table[] = {
        {std::string(CompatibilityMessage::complexTimeRemapping),
         "LayerAnimationContext.time(forFrame:) does not support complex time remapping"},
        {CompatibilityMessage::manyTimeRemappingLayers(12, 300),
         "This animation has a very large number of layers with time remapping (12 layers over 300 frames) so will "
         "perform poorly with the Core Animation rendering engine."},
        {CompatibilityMessage::multipleKeyframes(CompatibilityMessage::repeaterCopies),
         "The Core Animation rendering engine does not support animating multiple keyframes\nfor repeater copies "
         "values, due to limitations of Core Animation."},
        {CompatibilityMessage::multipleKeyframes(CompatibilityMessage::textLayerText),
         "The Core Animation rendering engine does not support animating multiple keyframes\nfor text layer text "
         "values, due to limitations of Core Animation."},
        {std::string(CompatibilityMessage::textAnimators),
         "The Core Animation rendering engine currently doesn't support text animators."},
        {std::string(CompatibilityMessage::animatedTextColorOverrides),
         "The Core Animation rendering engine currently doesn't support animated text color overrides."},
        {std::string(CompatibilityMessage::valueProviderClosure),
         "The Core Animation rendering engine doesn't support Value Providers that vend a closure,\nbecause that "
         "would require calling the closure on the main thread once per frame."},
        {std::string(CompatibilityMessage::transformPosition),
         "`Transform` values must provide either `position` or `positionX` / `positionY` keyframes"},
        {CompatibilityMessage::unexpectedShapeType("Fill"), "Unexpected shape type Fill"},
        {std::string(CompatibilityMessage::roundedCornersCombinedShapes),
         "Rounded corners support is not currently implemented for combined shape items"},
        {std::string(CompatibilityMessage::roundedCornersPolygons),
         "Rounded corners support is currently not implemented for polygon items"},
        {std::string(CompatibilityMessage::shapeItemLayerPath),
         "`ShapeItemLayer` must contain exactly one `ShapeItem` that draws a `GPPath`"},
        {std::string(CompatibilityMessage::trimsOnFills),
         "The Core Animation rendering engine doesn't currently support applying\ntrims to filled shapes (only "
         "stroked shapes)."},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every text that differs.
    for (const auto& [actual, expected] : table) EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace tavelo
