/*
 * Checks how text animators become the values that text is drawn with. The first tests look at the
 * parsed properties, their names and the transform built from them. The next ones chain output
 * nodes, where a value that is not set is looked up in the output before. The last ones refresh
 * animator nodes and see which values they write to their outputs. An output's own neutral values
 * differ from those an animator writes: tracking, for example, is 0 on an untouched output but 1
 * after an animator without tracking.
 */
#include "NodeTestSupport.hpp"

#include "platform/coregraphics/CGColorSpace.hpp"
#include "tavelo/core/CATransform3DExtension.hpp"
#include "tavelo/mainthread/TextAnimatorNode.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tavelo {
namespace {

using testing::item;

std::shared_ptr<TextAnimatorNodeProperties> propertiesOf(std::string_view json) {
    return std::make_shared<TextAnimatorNodeProperties>(*item<TextAnimator>(json));
}

// Keeps the order in which the map gives its entries, so the tests below check the order of the
// names as well.
std::vector<std::string> names(const NodePropertyMap& properties) {
    std::vector<std::string> result;
    for (const auto& [name, property] : properties.keypathProperties()) result.push_back(name);
    return result;
}

TEST(TextAnimatorNodeProperties, ListsWhatTheAnimatorHasUnderItsNames) {
    const auto all = propertiesOf(
        "{'nm':'All','a':{'a':{'k':[1,2,0]},'p':{'k':[3,4,0]},'s':{'k':[50,50,100]},'sk':{'k':10},'sa':{'k':20},"
        "'rx':{'k':1},'ry':{'k':2},'r':{'k':3},'o':{'k':40},'sc':{'k':[1,0,0,1]},'fc':{'k':[0,1,0,1]},"
        "'sw':{'k':2},'t':{'k':5}},'s':{'s':{'k':1},'e':{'k':3},'r':2}}");
    EXPECT_EQ(all->keypathName(), "All");
    EXPECT_EQ(names(*all), (std::vector<std::string>{"Anchor", "Position", "Scale", "Skew", "Skew Axis", "Rotation X",
                                                     "Rotation Y", "Rotation Z", "Rotation", "Opacity", "Stroke Color",
                                                     "Fill Color", "Stroke Width", "Tracking", "Start", "End",
                                                     "SelectedRangeOpacity"}));
    // One rotation under two names, refreshed twice.
    const auto properties = all->keypathProperties();
    ASSERT_NE(properties.find("Rotation"), properties.end());
    EXPECT_EQ(properties.find("Rotation")->second, all->rotationZ);
    // Counts the refreshed properties: the rotation is in the list twice, which makes 17 entries
    // for 16 distinct ones.
    EXPECT_EQ(all->properties().size(), 17u);
    EXPECT_EQ(all->textRangeUnit, TextRangeUnit::index);
    // The range opacity reads the opacity keyframes through an interpolator of its own.
    ASSERT_NE(all->selectedRangeOpacity, nullptr);
    EXPECT_NE(all->selectedRangeOpacity, all->opacity);
    // Separate providers keep one property's reads from disturbing the other's interpolation
    // state.
    EXPECT_NE(all->selectedRangeOpacity->valueProvider(), all->opacity->valueProvider());
    // The container holds the percentage as written, 40; it becomes 0.4 only in the output node.
    EXPECT_EQ(all->selectedRangeOpacity->typedContainer().outputValue().value, 40);

    const auto fillOnly = propertiesOf("{'nm':'Fill','a':{'fc':{'k':[1,0,0,1]}},'s':{}}");
    EXPECT_EQ(names(*fillOnly), (std::vector<std::string>{"Fill Color"}));
    // Properties the animator does not have are left null, so code that uses them has to check
    // first. Without an opacity there is no range opacity either.
    EXPECT_EQ(fillOnly->rotationZ, nullptr);
    EXPECT_EQ(fillOnly->selectedRangeOpacity, nullptr);
    EXPECT_EQ(fillOnly->textRangeUnit, std::nullopt);
}

TEST(TextAnimatorNodeProperties, TheTransformTakesDefaultsForWhatIsAbsent) {
    // A skew of 30 degrees enters the matrix with its sign turned: m21 is tan(-30 degrees), about
    // -0.577.
    const CGFloat tan30 = std::tan(-30 * std::numbers::pi / 180);
    struct Case {
        const char* groups;
        CATransform3D expected;
    };
    // Scale is a percentage, so [200, 50, 100] scales by 2, 0.5 and 1. The anchor moves the text
    // the opposite way: [3, 4] becomes a translation by (-3, -4). An axis of 0 is not the same as
    // no axis, since with it the skew takes effect.
    const Case cases[] = {
        {"", CATransform3DIdentity},
        // A skew without its axis, or an axis without a skew, skews nothing.
        {"'sk':{'k':30}", CATransform3DIdentity},
        {"'sa':{'k':30}", CATransform3DIdentity},
        {"'sk':{'k':30},'sa':{'k':0}", makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 0, 30, 0)},
        {"'p':{'k':[5,6,0]}", CATransform3DMakeTranslation(5, 6, 0)},
        {"'a':{'k':[3,4,0]}", CATransform3DMakeTranslation(-3, -4, 0)},
        {"'s':{'k':[200,50,100]}", CATransform3DMakeScale(2, 0.5, 1)},
        {"'r':{'k':90}", makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 90, std::nullopt, std::nullopt)},
    };
    for (const Case& c : cases) {
        const auto properties = propertiesOf(std::string("{'nm':'T','a':{") + c.groups + "},'s':{}}");
        EXPECT_EQ(properties->caTransform(), c.expected) << c.groups;
    }
    EXPECT_NEAR(propertiesOf("{'nm':'T','a':{'sk':{'k':30},'sa':{'k':0}},'s':{}}")->caTransform().m21, tan30, 1e-12);
}

CGColorRef rgb(CGFloat r, CGFloat g, CGFloat b) {
    const CGFloat components[] = {r, g, b, 1};
    return CGColor::create(CGColorSpaceCreateDeviceRGB(), components);
}

TEST(TextOutputNode, ValuesFallBackAlongTheChainExceptTheRange) {
    auto first = std::make_shared<TextOutputNode>(nullptr);
    auto second = std::make_shared<TextOutputNode>(first);
    const TextOutputNode& last = *second;
    // Nothing set anywhere: the neutral values.
    EXPECT_EQ(last.xform(), CATransform3DIdentity);
    EXPECT_EQ(last.opacity(), 1);
    EXPECT_EQ(last.strokeColor(), nullptr);
    EXPECT_EQ(last.fillColor(), nullptr);
    EXPECT_EQ(last.tracking(), 0);
    EXPECT_EQ(last.strokeWidth(), 0);

    const CGColorRef red = rgb(1, 0, 0);
    first->setXform(CATransform3DMakeTranslation(1, 2, 0));
    first->setOpacity(0.5);
    first->setStrokeColor(red);
    first->setFillColor(red);
    first->setTracking(3);
    first->setStrokeWidth(4);
    // The range belongs to the output it is set on, so these three values must not show up in the
    // second output, unlike the ones set above.
    first->setStart(1);
    first->setEnd(2);
    first->setSelectedRangeOpacity(0.3);
    EXPECT_EQ(last.xform(), CATransform3DMakeTranslation(1, 2, 0));
    EXPECT_EQ(last.opacity(), 0.5);
    EXPECT_EQ(last.strokeColor(), red);
    EXPECT_EQ(last.fillColor(), red);
    EXPECT_EQ(last.tracking(), 3);
    EXPECT_EQ(last.strokeWidth(), 4);
    EXPECT_EQ(last.start(), std::nullopt);
    EXPECT_EQ(last.end(), std::nullopt);
    EXPECT_EQ(last.selectedRangeOpacity(), std::nullopt);

    const CGColorRef blue = rgb(0, 0, 1);
    // A value set on the second output hides the first one's, while the stroke colour, which it
    // has not set, still comes from the first.
    second->setFillColor(blue);
    second->setTracking(7);
    EXPECT_EQ(last.fillColor(), blue);
    EXPECT_EQ(last.tracking(), 7);
    EXPECT_EQ(last.strokeColor(), red);

    EXPECT_EQ(last.outputPath(), nullptr);
    // Asked twice for the same frame, the output reports a change both times, so asking does not
    // use the change up.
    EXPECT_TRUE(second->outputChanged(0));
    EXPECT_TRUE(second->outputChanged(0));
}

// Runs `work` on a thread whose stack holds `bytes`, so that deep calls overflow it in any build.
void onSmallStack(std::size_t bytes, void (*work)(void*), void* argument) {
    // Lives on the caller's stack, which is fine because the thread is joined before this function
    // returns.
    struct Call {
        void (*work)(void*);
        void* argument;
    } call{work, argument};
    pthread_attr_t attributes;
    // A failed ASSERT leaves just this helper and not the calling test, which then goes on to its
    // own checks.
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    // Captures nothing, so that it converts to the plain function pointer pthread_create takes;
    // work and its argument travel through the void pointer.
    const auto run = [](void* c) -> void* {
        static_cast<Call*>(c)->work(static_cast<Call*>(c)->argument);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &call), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(TextOutputNode, ALongChainIsReadAndReleasedWithoutDeepCalls) {
    // 100000 outputs on a 1 MiB stack: a nested call per output does not fit.
    struct Chain {
        // Holds the one outside reference to the chain, so resetting it releases all the outputs.
        std::shared_ptr<TextOutputNode> last = std::make_shared<TextOutputNode>(nullptr);
        CGFloat tracking = 0;
    } chain;
    chain.last->setTracking(9);
    // Adds 99999 outputs to the first. On a 1 MiB stack that leaves about 10 bytes for each
    // output, too little for even one call frame apiece.
    for (int i = 1; i < 100000; ++i) chain.last = std::make_shared<TextOutputNode>(chain.last);
    onSmallStack(1 << 20, [](void* c) {
        auto& chain = *static_cast<Chain*>(c);
        // Tracking is set on the first output alone, so this read has to walk the whole chain to
        // find 9.
        chain.tracking = chain.last->tracking();
        // The release happens on this thread too, so that destroying the chain is held to the same
        // small stack.
        chain.last.reset();
    }, &chain);
    EXPECT_EQ(chain.tracking, 9);
    EXPECT_EQ(chain.last, nullptr);
}

TEST(TextAnimatorNode, TheOutputTakesTheAnimatorsValuesOrFixedOnes) {
    struct Case {
        const char* animator;
        CGFloat tracking;
        CGFloat strokeWidth;
        bool fill;
        bool stroke;
        std::optional<CGFloat> start;
        std::optional<CGFloat> end;
        std::optional<CGFloat> selectedRangeOpacity;
    };
    // An animator without values still writes tracking 1 and stroke width 0. Its opacity of 40
    // goes to the range opacity as 0.4 and never to the output's opacity, which stays 1 in each
    // case. A start of 2.7 is passed on without rounding.
    const Case cases[] = {
        {"'a':{},'s':{}", 1, 0, false, false, std::nullopt, std::nullopt, std::nullopt},
        {"'a':{'t':{'k':5},'sw':{'k':2},'fc':{'k':[1,0,0,1]},'o':{'k':40}},'s':{}", 5, 2, true, false, std::nullopt,
         std::nullopt, 0.4},
        {"'a':{'sc':{'k':[0,0,1,1]}},'s':{'s':{'k':2.7},'e':{'k':5}}", 1, 0, false, true, 2.7, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        auto output = std::make_shared<TextOutputNode>(nullptr);
        // The node has no parent animator, so nothing but its own properties can reach the output.
        TextAnimatorNode node(output, propertiesOf(std::string("{'nm':'N',") + c.animator + "}"), nullptr);
        node.refreshTree(0, true);
        EXPECT_EQ(output->opacity(), 1) << c.animator;
        EXPECT_EQ(output->tracking(), c.tracking) << c.animator;
        EXPECT_EQ(output->strokeWidth(), c.strokeWidth) << c.animator;
        EXPECT_EQ(output->fillColor() != nullptr, c.fill) << c.animator;
        EXPECT_EQ(output->strokeColor() != nullptr, c.stroke) << c.animator;
        EXPECT_EQ(output->start(), c.start) << c.animator;
        EXPECT_EQ(output->end(), c.end) << c.animator;
        // Both must be present or both absent before the values are read below.
        ASSERT_EQ(output->selectedRangeOpacity().has_value(), c.selectedRangeOpacity.has_value()) << c.animator;
        if (c.selectedRangeOpacity) {
            EXPECT_DOUBLE_EQ(*output->selectedRangeOpacity(), *c.selectedRangeOpacity) << c.animator;
        }
    }
}

TEST(TextAnimatorNode, ARebuiltOutputTakesOnlyItsColoursFromTheAnimatorBefore) {
    auto firstOutput = std::make_shared<TextOutputNode>(nullptr);
    auto first = std::make_shared<TextAnimatorNode>(
        firstOutput, propertiesOf("{'nm':'First','a':{'sw':{'k':5},'t':{'k':7},'r':{'k':45},'fc':{'k':[1,0,0,1]}},'s':{}}"),
        nullptr);
    auto output = std::make_shared<TextOutputNode>(firstOutput);
    // There are two chains side by side: this node follows first, and its output follows
    // firstOutput.
    TextAnimatorNode second(output, propertiesOf("{'nm':'Second','a':{},'s':{}}"), first);
    // Forced, the output walk rebuilds both outputs.
    second.refreshTree(0, true);
    // Proves that the first output was filled, so the values below differ because they were
    // written anew and not because there was nothing to take over.
    ASSERT_EQ(firstOutput->strokeWidth(), 5);
    EXPECT_EQ(output->strokeWidth(), 0);
    EXPECT_EQ(output->tracking(), 1);
    EXPECT_EQ(output->xform(), CATransform3DIdentity);
    // This animator has no fill colour, so the lookup falls through to the first output. Tracking
    // and stroke width were written as 1 and 0, which hides the first one's 7 and 5.
    EXPECT_EQ(output->fillColor(), firstOutput->fillColor());
}

} // namespace
} // namespace tavelo
