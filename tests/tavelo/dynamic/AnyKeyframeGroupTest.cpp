/*
 * Checks the wrapper that hides the value type of a KeyframeGroup: what untyped carries across and
 * what interpolator builds. In both tests a typed group goes through makeAnyKeyframeGroup, and the
 * result is compared with the typed original or with an expected value.
 */
#include "tavelo/dynamic/AnyKeyframeGroup.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <typeindex>

namespace tavelo {
namespace {

TEST(AnyKeyframeGroup, UntypedKeepsEverythingButTheValueType) {
    // The first keyframe fills in all four tangents and the second none, so both states of each
    // optional have to come across.
    auto group = std::make_shared<const KeyframeGroup<TaveloVector3D>>(
        std::vector<Keyframe<TaveloVector3D>>{
            Keyframe<TaveloVector3D>(TaveloVector3D(0, 0, 0), 0, false, TaveloVector2D(0.2, 0.3),
                                     TaveloVector2D(0.4, 0.5), TaveloVector3D(1, 2, 3), TaveloVector3D(4, 5, 6)),
            Keyframe<TaveloVector3D>(TaveloVector3D(10, 20, 30), 12, true, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt),
        },
        "wiggle(2, 5)");
    const std::shared_ptr<const AnyKeyframeGroup> erased = makeAnyKeyframeGroup(group);

    const KeyframeGroup<AnyValue> untyped = erased->untyped();
    // Asserted and not just expected, because the loop below indexes two keyframes.
    ASSERT_EQ(untyped.keyframes().size(), 2u);
    EXPECT_EQ(untyped.unsupportedAfterEffectsExpression(), std::optional<std::string>("wiggle(2, 5)"));
    for (std::size_t i = 0; i < 2; ++i) {
        const Keyframe<TaveloVector3D>& typed = group->keyframes()[i];
        const Keyframe<AnyValue>& boxed = untyped.keyframes()[i];
        EXPECT_EQ(std::get<TaveloVector3D>(boxed.value), typed.value);
        EXPECT_EQ(boxed.time, typed.time);
        EXPECT_EQ(boxed.isHold, typed.isHold);
        EXPECT_EQ(boxed.inTangent(), typed.inTangent());
        EXPECT_EQ(boxed.outTangent(), typed.outTangent());
        EXPECT_EQ(boxed.spatialInTangent(), typed.spatialInTangent());
        EXPECT_EQ(boxed.spatialOutTangent(), typed.spatialOutTangent());
    }
}

TEST(AnyKeyframeGroup, InterpolatorIsNewAndEvaluatesTheGroup) {
    auto group = std::make_shared<const KeyframeGroup<TaveloVector1D>>(std::vector<Keyframe<TaveloVector1D>>{
        Keyframe<TaveloVector1D>(TaveloVector1D(0), 0, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
        Keyframe<TaveloVector1D>(TaveloVector1D(10), 10, false, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt),
    });
    const std::shared_ptr<const AnyKeyframeGroup> erased = makeAnyKeyframeGroup(group);
    const std::shared_ptr<AnyValueProvider> provider = erased->interpolator();
    EXPECT_EQ(provider->valueType(), std::type_index(typeid(TaveloVector1D)));
    // Halfway in time between 0 at time 0 and 10 at time 10, with no tangents to bend the curve,
    // the value is 5.
    EXPECT_EQ(std::get<TaveloVector1D>(provider->value(5)).value, 5);
    // Each call has to build a provider of its own. The first one is still held here, so the new
    // one cannot reuse its address and pass for it.
    EXPECT_NE(erased->interpolator(), provider);
}

} // namespace
} // namespace tavelo
