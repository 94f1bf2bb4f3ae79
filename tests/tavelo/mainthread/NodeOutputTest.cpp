/*
 * Checks how output nodes join their own paths to a parent's path and how they answer, frame by
 * frame, whether their output has changed. StubOutput supplies the upstream side: its path is
 * fixed and its change answer is a flag that the tests flip. Paths are compared as text where
 * their content matters, and as references where the point is whether the output was rebuilt or
 * merely handed on.
 */
#include "NodeTestSupport.hpp"

#include "platform/quartzcore/CATransform3D.hpp"
#include "tavelo/mainthread/GroupOutputNode.hpp"
#include "tavelo/mainthread/PassThroughOutputNode.hpp"
#include "tavelo/mainthread/PathOutputNode.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using testing::describe;

// Closed as documents close paths: back at the first point, then the close.
BezierPath square(CGFloat x, CGFloat y, CGFloat side) {
    BezierPath path;
    for (const CGPoint point :
         {CGPoint{x, y}, CGPoint{x + side, y}, CGPoint{x + side, y + side}, CGPoint{x, y + side}, CGPoint{x, y}}) {
        // The fifth vertex repeats the first, so the outline ends with a line back to the start
        // before the close. A square of side 10 thus measures 4 x 10 = 40.
        path.addVertex(CurveVertex::sharp(point));
    }
    path.setClosed(true);
    return path;
}

// An output whose change answer the test sets, with a fixed path.
class StubOutput final : public NodeOutput {
public:
    explicit StubOutput(CGPathRef path) : path_(std::move(path)) {}
    // The interface returns a reference, so the null parent has to be a member that lives as long
    // as the stub.
    const std::shared_ptr<NodeOutput>& parent() const noexcept override { return none_; }
    CGPathRef outputPath() const override { return path_; }
    bool isEnabled() const noexcept override { return true; }
    void setIsEnabled(bool) override {}
    // The frame is ignored: the answer stays the same for repeated queries until a test flips the
    // flag.
    bool outputChanged(CGFloat) override { return changed; }
    bool changed = false;

private:
    std::shared_ptr<NodeOutput> none_;
    CGPathRef path_;
};

TEST(PathOutputNode, BuildsOnceAndAnswersChangesOfItsFrame) {
    PathOutputNode output(nullptr);
    EXPECT_EQ(output.outputPath(), nullptr);
    // The second argument is the frame the replacement counts for. It makes queries for frame 12
    // answer true, and the one for frame 13 answer false.
    output.replacePaths(square(0, 0, 10), 12);
    EXPECT_EQ(output.totalLength(), 40);
    EXPECT_TRUE(output.outputChanged(12));
    const CGPathRef built = output.outputPath();
    EXPECT_EQ(describe(built), "M 0 0;L 10 0;L 10 10;L 0 10;L 0 0;Z;");
    EXPECT_TRUE(output.outputChanged(12)) << "the paths were replaced in this frame";
    EXPECT_EQ(output.outputPath(), built);
    EXPECT_FALSE(output.outputChanged(13));
    EXPECT_EQ(output.outputPath(), built) << "rebuilt without a change";
}

TEST(PathOutputNode, AddsItsPathsAfterTheParentsAndRebuildsOnceAFrame) {
    // The stub starts with its flag off and still contributes its path, which has to come first in
    // the joined output.
    auto parent = std::make_shared<StubOutput>(square(0, 0, 1).cgPath());
    PathOutputNode output(parent);
    output.replacePaths(square(5, 5, 1), 0);
    output.outputChanged(0);
    EXPECT_EQ(describe(output.outputPath()), "M 0 0;L 1 0;L 1 1;L 0 1;L 0 0;Z;M 5 5;L 6 5;L 6 6;L 5 6;L 5 5;Z;");

    parent->changed = true;
    // The output's own paths were replaced for frame 0, so a change in frame 1 can come only from
    // the parent.
    EXPECT_TRUE(output.outputChanged(1));
    const CGPathRef rebuilt = output.outputPath();
    EXPECT_EQ(output.lastPathBuildFrame(), std::optional<CGFloat>(1));
    EXPECT_TRUE(output.outputChanged(1)) << "a second downstream reader in the same frame";
    // The parent still answers true at this point, so an equal reference shows one rebuild per
    // frame rather than one per reader.
    EXPECT_EQ(output.outputPath(), rebuilt);
}

TEST(PathOutputNode, DisabledForwardsItsParent) {
    auto parent = std::make_shared<StubOutput>(square(0, 0, 1).cgPath());
    PathOutputNode output(parent);
    output.replacePaths(square(5, 5, 1), 0);
    output.setIsEnabled(false);
    parent->changed = true;
    EXPECT_TRUE(output.outputChanged(0));
    EXPECT_EQ(output.outputPath(), parent->outputPath());
    // The query repeats frame 0, the frame of the replacement, for which an enabled output would
    // answer true.
    parent->changed = false;
    EXPECT_FALSE(output.outputChanged(0)) << "its own paths of this frame count for nothing";
}

TEST(PathOutputNode, TakesAndAppendsCompounds) {
    PathOutputNode output(nullptr);
    output.replacePaths(square(0, 0, 10), 0);
    output.appendCompound(CompoundBezierPath(square(0, 0, 1)), 0);
    // The appended square adds 4 x 1 to the 40 already there.
    EXPECT_EQ(output.totalLength(), 44);
    // Taking the paths empties the output and counts as a change in the frame passed.
    const auto taken = output.takeAllPaths(3);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].length(), 4);
    EXPECT_TRUE(output.pathObjects().empty());
    EXPECT_EQ(output.totalLength(), 0);
    EXPECT_TRUE(output.outputChanged(3));
    // An empty text means a path without elements; a null path would read "none".
    EXPECT_EQ(describe(output.outputPath()), "");
}

TEST(GroupOutputNode, MovesOnlyTheGroupsOwnPath) {
    auto before = std::make_shared<StubOutput>(square(0, 0, 1).cgPath());
    auto content = std::make_shared<StubOutput>(square(2, 2, 1).cgPath());
    GroupOutputNode group(before, content);
    // Neither stub reports a change, so this first true comes from the group itself.
    EXPECT_TRUE(group.outputChanged(0));
    EXPECT_EQ(describe(group.outputPath()), "M 0 0;L 1 0;L 1 1;L 0 1;L 0 0;Z;M 2 2;L 3 2;L 3 3;L 2 3;L 2 2;Z;");
    const CGPathRef built = group.outputPath();
    EXPECT_FALSE(group.outputChanged(1));
    EXPECT_EQ(group.outputPath(), built);

    // The transform is set without a frame, yet the next query has to report it. Only the content
    // moves: its corner (2, 2) becomes (12, 22), while the parent's square stays at (0, 0).
    group.setTransform(CATransform3DMakeTranslation(10, 20, 0));
    EXPECT_TRUE(group.outputChanged(2));
    EXPECT_EQ(describe(group.outputPath()),
              "M 0 0;L 1 0;L 1 1;L 0 1;L 0 0;Z;M 12 22;L 13 22;L 13 23;L 12 23;L 12 22;Z;");

    content->changed = true;
    EXPECT_TRUE(group.outputChanged(3)) << "a change inside the group";
}

TEST(GroupOutputNode, WithoutContentPathYieldsTheParentsPath) {
    auto before = std::make_shared<StubOutput>(square(0, 0, 1).cgPath());
    auto content = std::make_shared<StubOutput>(nullptr);
    GroupOutputNode group(before, content);
    group.outputChanged(0);
    EXPECT_EQ(describe(group.outputPath()), describe(before->outputPath()));
    group.setIsEnabled(false);
    before->changed = true;
    EXPECT_TRUE(group.outputChanged(1));
    // Disabled, the group hands on the parent's very path; while enabled, above, only equal
    // content is required.
    EXPECT_EQ(group.outputPath(), before->outputPath());
}

TEST(PassThroughOutputNode, RenderChangeStaysUntilCleared) {
    auto parent = std::make_shared<StubOutput>(square(0, 0, 1).cgPath());
    PassThroughOutputNode output(parent);
    EXPECT_EQ(output.outputPath(), parent->outputPath());
    EXPECT_FALSE(output.renderChanged(0));
    parent->changed = true;
    // This query also sets the flag that renderChanged reads, which outlasts the parent's own
    // change until setHasUpdate(false) clears it.
    EXPECT_TRUE(output.outputChanged(1));
    parent->changed = false;
    EXPECT_FALSE(output.outputChanged(2)) << "answers the parent alone";
    EXPECT_TRUE(output.renderChanged(2)) << "the change flag stays set";
    output.setHasUpdate(false);
    EXPECT_FALSE(output.renderChanged(3));

    PassThroughOutputNode orphan(nullptr);
    EXPECT_EQ(orphan.outputPath(), nullptr);
    EXPECT_FALSE(orphan.outputChanged(0));
}

} // namespace
} // namespace tavelo
