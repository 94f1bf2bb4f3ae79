#include "tavelo/core/ConstantKeyframeCache.hpp"

#include "ModelTestSupport.hpp"
#include "tavelo/model/DecodingStrategy.hpp"
#include "tavelo/model/LayerModel.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/model/Transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

namespace tavelo {
namespace {

using testing::json;

std::shared_ptr<const TaveloAnimation> decoded(const std::string& text, DecodingStrategy strategy) {
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), strategy);
}

// Null layers whose transforms hold `ks` each.
std::string layersWithTransforms(const std::vector<std::string>& transforms) {
    std::string out = "{'v':'5.7.4','fr':30,'ip':0,'op':60,'w':100,'h':100,'layers':[";
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        if (i) out += ',';
        out += "{'ty':3,'ind':" + std::to_string(i + 1) + ",'ip':0,'op':60,'st':0,'ks':" + transforms[i] + "}";
    }
    return json(out + "]}");
}

const Transform& transformOf(const TaveloAnimation& animation, std::size_t layer) {
    return *animation.layers.at(layer)->transform;
}

class ConstantKeyframeCacheTest : public ::testing::TestWithParam<DecodingStrategy> {};

TEST_P(ConstantKeyframeCacheTest, EqualConstantsOfOneDocumentShareOneGroup) {
    const auto animation = decoded(layersWithTransforms({
                                       "{'o':{'k':50},'r':{'k':0},'s':{'k':[100,100,100]}}",
                                       "{'o':{'k':50},'r':{'k':-0.0},'s':{'k':[100,100,100]},'a':{'k':[100,100,100]}}",
                                       "{'o':{'k':50,'x':'time'},'r':{'k':[{'t':0,'s':[0]},{'t':10,'s':[0]}]}}",
                                       "{'o':{'k':50},'a':{'k':[50,0,0]}}",
                                   }),
                                   GetParam());
    const Transform& first = transformOf(*animation, 0);
    const Transform& second = transformOf(*animation, 1);
    const Transform& third = transformOf(*animation, 2);
    EXPECT_EQ(first.opacity, second.opacity);
    EXPECT_EQ(first.scale, second.scale);
    EXPECT_EQ(first.scale, second.anchorPoint);
    // Defaults filled in for absent properties are constants too.
    EXPECT_EQ(first.rotationX, second.rotationY);
    EXPECT_EQ(first.rotationX, first.rotationZ);
    // Bits differ: 0 and -0 stay apart.
    EXPECT_NE(first.rotationZ, second.rotationZ);
    ASSERT_FALSE(second.rotationZ->keyframes().empty());
    EXPECT_TRUE(std::signbit(second.rotationZ->keyframes().front().value.value));
    // A constant with an expression keeps it in a group of its own; keyframes are never shared.
    EXPECT_NE(first.opacity, third.opacity);
    EXPECT_EQ(third.opacity->unsupportedAfterEffectsExpression(), "time");
    EXPECT_EQ(first.opacity->unsupportedAfterEffectsExpression(), std::nullopt);
    EXPECT_EQ(third.rotationZ->keyframes().size(), 2u);
    // A value of another type with the same leading number keeps its own type.
    ASSERT_FALSE(transformOf(*animation, 3).anchorPoint->keyframes().empty());
    EXPECT_EQ(transformOf(*animation, 3).anchorPoint->keyframes().front().value, TaveloVector3D(50, 0, 0));
}

TEST_P(ConstantKeyframeCacheTest, ValuesMeetingInOneSlotKeepTheirOwnGroups) {
    // More distinct constants than the cache has slots, each twice, so that values evict each
    // other; every layer must still read its own.
    std::vector<std::string> transforms;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) transforms.push_back("{'o':{'k':" + std::to_string(i) + "}}");
    }
    const auto animation = decoded(layersWithTransforms(transforms), GetParam());
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        ASSERT_FALSE(transformOf(*animation, i).opacity->keyframes().empty()) << i;
        EXPECT_EQ(transformOf(*animation, i).opacity->keyframes().front().value.value, static_cast<double>(i % 300)) << i;
    }
}

TEST_P(ConstantKeyframeCacheTest, KeyframesKeepTheirOwnTangents) {
    // Eases that differ in a single number or only in which tangents they have, more of them than
    // the cache has slots, each twice.
    std::vector<std::string> transforms;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 100; ++i) {
            const std::string x = std::to_string(i / 1000.0);
            transforms.push_back("{'r':{'k':[{'t':0,'s':[0],'o':{'x':[" + x + "],'y':[0]}},{'t':10,'s':[90]}]}}");
            transforms.push_back("{'r':{'k':[{'t':0,'s':[0],'i':{'x':[" + x + "],'y':[0]}},{'t':10,'s':[90]}]}}");
        }
    }
    const auto animation = decoded(layersWithTransforms(transforms), GetParam());
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        const auto keyframes = transformOf(*animation, i).rotationZ->keyframes();
        ASSERT_EQ(keyframes.size(), 2u) << i;
        const TaveloVector2D ease((i / 2 % 100) / 1000.0, 0);
        // A record's "i" belongs to the next keyframe.
        const bool out = i % 2 == 0;
        EXPECT_EQ(keyframes[0].outTangent(), out ? std::optional(ease) : std::nullopt) << i;
        EXPECT_EQ(keyframes[1].inTangent(), out ? std::nullopt : std::optional(ease)) << i;
        EXPECT_EQ(keyframes[0].inTangent(), std::nullopt) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(BothStrategies, ConstantKeyframeCacheTest,
                         ::testing::Values(DecodingStrategy::legacyCodable, DecodingStrategy::dictionaryBased));

TEST(ConstantKeyframeCache, SharesOnlyWhileCurrent) {
    // A value no property defaults to: defaults are shared by the thread's documents.
    const auto constant = [] { return keptKeyframes(KeyframeGroup<TaveloVector1D>(TaveloVector1D(12.5))); };
    EXPECT_NE(constant(), constant());
    {
        const ConstantKeyframeCache outer;
        const auto shared = constant();
        EXPECT_EQ(shared, constant());
        {
            const ConstantKeyframeCache inner;
            EXPECT_NE(shared, constant());
        }
        EXPECT_EQ(shared, constant());
    }
    EXPECT_NE(constant(), constant());
}

TEST(ConstantKeyframeCache, DefaultsAreSharedByEveryDocumentOfAThread) {
    EXPECT_EQ(constantKeyframes(TaveloVector3D(100, 100, 100)), constantKeyframes(TaveloVector3D(100, 100, 100)));
    EXPECT_NE(constantKeyframes(TaveloVector1D(0)), constantKeyframes(TaveloVector1D(-0.0)));
    // Layers without a transform share the neutral one. A document's own constant equal to a
    // default shares the default's group; its other constants are its own.
    const std::string text = json("{'v':'5.7.4','fr':30,'ip':0,'op':60,'w':100,'h':100,'layers':["
                                  "{'ty':3,'ind':1,'ip':0,'op':60,'st':0},"
                                  "{'ty':3,'ind':2,'ip':0,'op':60,'st':0,'ks':{'o':{'k':100},'r':{'k':45}}}]}");
    for (const DecodingStrategy strategy : {DecodingStrategy::legacyCodable, DecodingStrategy::dictionaryBased}) {
        const auto first = decoded(text, strategy);
        const auto second = decoded(text, strategy);
        EXPECT_EQ(first->layers.at(0)->transform, second->layers.at(0)->transform);
        EXPECT_EQ(transformOf(*first, 1).scale, transformOf(*second, 1).scale);
        EXPECT_EQ(transformOf(*first, 1).opacity, constantKeyframes(TaveloVector1D(100)));
        EXPECT_NE(transformOf(*first, 1).rotationZ, transformOf(*second, 1).rotationZ);
    }
    // On a thread that has decoded nothing yet, a default meets the document's equal constant.
    for (const DecodingStrategy strategy : {DecodingStrategy::legacyCodable, DecodingStrategy::dictionaryBased}) {
        std::thread([strategy] {
            const auto animation = decoded(layersWithTransforms({"{'o':{'k':100}}", "{'r':{'k':5}}"}), strategy);
            EXPECT_EQ(transformOf(*animation, 0).opacity, transformOf(*animation, 1).opacity);
        }).join();
    }
}

} // namespace
} // namespace tavelo
