/*
 * Runs path modifiers over small node chains: trims that cut lines to a range of their length, and
 * rounded corners laid on a rectangle. Nodes are linked by handing each one its predecessor, and
 * the modifier also receives the path outputs of the shapes before it, which it changes in place.
 * Calling refreshTree on the last node works through the chain, so the tests call it first and
 * then read the shapes' own outputs.
 */
#include "NodeTestSupport.hpp"

#include "tavelo/dynamic/FloatValueProvider.hpp"
#include "tavelo/mainthread/RectangleNode.hpp"
#include "tavelo/mainthread/RoundedCornersNode.hpp"
#include "tavelo/mainthread/ShapeNode.hpp"
#include "tavelo/mainthread/TrimPathNode.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace tavelo {
namespace {

using testing::describe;
using testing::item;

// A straight open line from (x0, y) to (x0 + length, y).
std::shared_ptr<const Shape> line(CGFloat x0, CGFloat y, CGFloat length) {
    // All tangents are zero, so the segment is straight and its length is exactly the `length`
    // passed in.
    std::ostringstream json;
    json << "{'ty': 'sh', 'nm': 'Line', 'ks': {'k': {'c': false, 'v': [[" << x0 << ", " << y << "], [" << x0 + length
         << ", " << y << "]], 'i': [[0, 0], [0, 0]], 'o': [[0, 0], [0, 0]]}}}";
    return item<Shape>(json.str());
}

// Start and end are percentages and the offset is in degrees, with 360 for the whole length: an
// offset of 90 moves the range by 25 %.
std::shared_ptr<const Trim> trim(double start, double end, double offset, int mode) {
    return item<Trim>("{'ty': 'tm', 'nm': 'Trim', 's': {'k': " + std::to_string(start) +
                      "}, 'e': {'k': " + std::to_string(end) + "}, 'o': {'k': " + std::to_string(offset) +
                      "}, 'm': " + std::to_string(mode) + "}");
}

// Lines one after another in a chain, then the trim, which is walked once.
struct Trimmed {
    // In chain order, so an index here matches the index in the lengths passed to build().
    std::vector<std::shared_ptr<ShapeNode>> lines;
    std::shared_ptr<TrimPathNode> node;
};

Trimmed build(const std::vector<CGFloat>& lengths, const Trim& trimItem) {
    Trimmed result;
    std::shared_ptr<AnimatorNode> previous;
    std::vector<std::shared_ptr<PathOutputNode>> paths;
    CGFloat y = 0;
    for (const CGFloat length : lengths) {
        // Each line starts at x 0, so an x coordinate is also the distance along that line. The
        // growing y merely keeps the lines apart.
        auto node = std::make_shared<ShapeNode>(previous, *line(0, y, length));
        y += 10;
        // This is the same output object the line node keeps, which is why a cut made by the trim
        // can be read back through the line.
        paths.push_back(node->pathOutput());
        result.lines.push_back(node);
        previous = node;
    }
    result.node = std::make_shared<TrimPathNode>(previous, trimItem, paths);
    return result;
}

// What remains of one line: its length, and where its first piece starts and ends on x.
struct Remaining {
    CGFloat length;
    // Both x fields are -1 when nothing of the line is left.
    CGFloat fromX;
    CGFloat toX;
};

std::vector<Remaining> remaining(const Trimmed& trimmed) {
    std::vector<Remaining> result;
    for (const auto& node : trimmed.lines) {
        const auto& output = *node->pathOutput();
        Remaining r{output.totalLength(), -1, -1};
        // Either level can be empty after a cut, and front() on an empty list would be undefined,
        // so both are checked first.
        if (!output.pathObjects().empty() && !output.pathObjects()[0].paths().empty()) {
            // Further pieces of the same line would show in the length but not in these two
            // positions.
            const auto& elements = output.pathObjects()[0].paths()[0].elements();
            r.fromX = elements.front().vertex.point.x;
            r.toX = elements.back().vertex.point.x;
        }
        result.push_back(r);
    }
    return result;
}

TEST(TrimPathNode, KeepsTheRangeOfTheLength) {
    constexpr int kSimultaneously = 1;
    constexpr int kIndividually = 2;
    struct Case {
        const char* name;
        std::vector<CGFloat> lengths;
        double start, end, offset;
        int mode;
        std::vector<Remaining> expected;
    };
    // Simultaneous mode takes the range of each line by itself: 25 to 75 % of a 50 long line is
    // 12.5 to 37.5. Individual mode lays the lines end to end: the same range of two 100 long
    // lines is 50 to 150, which keeps 50 to 100 of the first and 0 to 50 of the second. Likewise
    // 60 to 90 % is 120 to 180, or 20 to 80 on the second line.
    const Case cases[] = {
        {"whole range, any offset", {100}, 0, 100, 37, kIndividually, {{100, 0, 100}}},
        {"empty range", {100, 50}, 30, 30, 0, kIndividually, {{0, -1, -1}, {0, -1, -1}}},
        {"start after end swaps", {100}, 80, 20, 0, kIndividually, {{60, 20, 80}}},
        {"simultaneously each its own fraction",
         {100, 50},
         25,
         75,
         0,
         kSimultaneously,
         {{50, 25, 75}, {25, 12.5, 37.5}}},
        {"individually along both", {100, 100}, 25, 75, 0, kIndividually, {{50, 50, 100}, {50, 0, 50}}},
        {"offset a quarter turn", {100}, 0, 50, 90, kIndividually, {{50, 25, 75}}},
        {"negative offset", {100}, 50, 100, -90, kIndividually, {{50, 25, 75}}},
        {"range on the second line only", {100, 100}, 60, 90, 0, kIndividually, {{0, -1, -1}, {60, 20, 80}}},
        // The end at 100 % wraps to position 0, which counts as the end of the last line.
        {"range to the end", {100, 100}, 50, 100, 0, kIndividually, {{0, -1, -1}, {100, 0, 100}}},
    };
    for (const Case& c : cases) {
        const Trimmed trimmed = build(c.lengths, *trim(c.start, c.end, c.offset, c.mode));
        trimmed.node->refreshTree(0, true);
        const std::vector<Remaining> got = remaining(trimmed);
        // Stops the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].length, c.expected[i].length, 1e-6) << c.name << " line " << i;
            EXPECT_NEAR(got[i].fromX, c.expected[i].fromX, 1e-6) << c.name << " line " << i;
            EXPECT_NEAR(got[i].toX, c.expected[i].toX, 1e-6) << c.name << " line " << i;
        }
    }
}

TEST(TrimPathNode, RangeThatIsNotANumberKeepsNothing) {
    for (const char* key : {"Start", "End"}) {
        // Untouched, this trim would keep a length of 50, so an empty result can be put down to
        // the bad bound.
        const Trimmed trimmed = build({100}, *trim(0, 50, 0, 2));
        // JSON has no way to write NaN, so it comes in through a provider. The lookup result is
        // used unchecked, so the key must be the exact property name.
        trimmed.node->keypathProperties().find(key)->second->replaceProvider(
            std::make_shared<FloatValueProvider>(std::numeric_limits<double>::quiet_NaN()));
        trimmed.node->refreshTree(0, true);
        EXPECT_TRUE(trimmed.lines[0]->pathOutput()->pathObjects().empty()) << key;
        EXPECT_EQ(trimmed.lines[0]->pathOutput()->totalLength(), 0) << key;
    }
}

// An animated trim rebuilds the full paths before each cut, so cuts never compound.
TEST(TrimPathNode, ChangingRangeTrimsTheFullPathEveryFrame) {
    const Trimmed trimmed = build({100}, *item<Trim>("{'ty': 'tm', 'nm': 'Trim', 's': {'k': 0}, 'o': {'k': 0}, 'm': 2, "
                                                     "'e': {'k': [{'t': 0, 's': [50]}, {'t': 10, 's': [100]}]}}"));
    trimmed.node->refreshTree(0, true);
    EXPECT_NEAR(remaining(trimmed)[0].length, 50, 1e-6);
    // The end runs from 50 to 100 over ten frames, so frame 5 gives 75 and frame 6 gives 80.
    // Cutting the path already trimmed at frame 0 would leave 75 % of 50, which is 37.5.
    trimmed.node->refreshTree(5, false);
    EXPECT_NEAR(remaining(trimmed)[0].length, 75, 1e-6);
    trimmed.node->refreshTree(6, false);
    EXPECT_NEAR(remaining(trimmed)[0].length, 80, 1e-6);
    // Past the last keyframe nothing is rebuilt and the trimmed path stays.
    trimmed.node->refreshTree(20, false);
    trimmed.node->refreshTree(21, false);
    // Frame 20 still counts as an update, since the end moves from 80 to 100; frame 21 finds
    // nothing new and leaves the stored frame alone.
    EXPECT_EQ(trimmed.lines[0]->pathOutput()->lastUpdateFrame(), std::optional<CGFloat>(20));
    EXPECT_NEAR(remaining(trimmed)[0].length, 100, 1e-6);
}

// Has no predecessor, so it starts its chain, and has a radius of 0, so any rounding comes from
// the modifier.
std::shared_ptr<RectangleNode> box() {
    return std::make_shared<RectangleNode>(
        nullptr,
        *item<Rectangle>("{'ty': 'rc', 'nm': 'Box', 'p': {'k': [0, 0]}, 's': {'k': [100, 60]}, 'r': {'k': 0}}"));
}

TEST(RoundedCornersNode, RadiusZeroLeavesThePathAndTenRoundsIt) {
    const BezierPath rectangle = BezierPath::rectangle({0, 0}, {100, 60}, 0, PathDirection::clockwise);
    for (const double radius : {0.0, 10.0}) {
        auto rect = box();
        auto corners = std::make_shared<RoundedCornersNode>(
            rect, *item<RoundedCorners>("{'ty': 'rd', 'nm': 'Round', 'r': {'k': " + std::to_string(radius) + "}}"),
            std::vector<std::shared_ptr<PathOutputNode>>{rect->pathOutput()});
        corners->refreshTree(0, true);
        ASSERT_TRUE(corners->outputNode()->outputChanged(0));
        // With radius 0 the plain rectangle is expected, not the result of rounding by 0.
        const BezierPath expected = radius == 0 ? rectangle : rectangle.roundCorners(radius);
        EXPECT_EQ(describe(corners->outputNode()->outputPath()), describe(*expected.cgPath())) << radius;
        // Reads the rectangle's own output, which shows that the rounded path was put back there
        // and not just passed on by the modifier.
        EXPECT_NEAR(rect->pathOutput()->totalLength(), expected.length(), 1e-9) << radius;
    }
}

TEST(RoundedCornersNode, AnimatedRadiusRoundsTheFreshPathEveryFrame) {
    const BezierPath rectangle = BezierPath::rectangle({0, 0}, {100, 60}, 0, PathDirection::clockwise);
    auto rect = box();
    auto corners = std::make_shared<RoundedCornersNode>(
        rect,
        *item<RoundedCorners>("{'ty': 'rd', 'nm': 'Round', 'r': {'k': [{'t': 0, 's': [0]}, {'t': 10, 's': [10]}]}}"),
        std::vector<std::shared_ptr<PathOutputNode>>{rect->pathOutput()});
    corners->refreshTree(0, true);
    // The radius grows from 0 to 10 over frames 0 to 10, so it equals the frame number. Two frames
    // in a row are needed: rounding the path left by frame 4 again would not give the result
    // expected for frame 5.
    for (const CGFloat frame : {4.0, 5.0}) {
        corners->refreshTree(frame, false);
        // The result is dropped, but the order matters to the pattern used here: the output is
        // asked for changes at this frame before its path is read.
        corners->outputNode()->outputChanged(frame);
        EXPECT_EQ(describe(corners->outputNode()->outputPath()), describe(*rectangle.roundCorners(frame).cgPath()))
            << frame;
    }
    // The list covers the modifier and its property; the rectangle before it in the chain does not
    // appear.
    EXPECT_EQ(corners->allKeypaths(), (std::vector<std::string>{"Round", "Round.Radius"}));
}

} // namespace
} // namespace tavelo
