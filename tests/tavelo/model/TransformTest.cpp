/*
 * Checks how a transform is put together from overlapping keys, and that encoding and decoding it
 * again preserves it. Position is either one combined value or a separate x and y, and rotation
 * can come from either of two keys, so most rows are about which source wins and what replaces an
 * unusable one. Reusable checks describe the possible outcomes; the table applies them per
 * decoder, and the later tests call them directly on a transform.
 */
#include "tavelo/model/Transform.hpp"

#include "ModelTestSupport.hpp"

namespace tavelo {
namespace {

using testing::Check;
using testing::constantValue;
using testing::Failure;
using testing::same;
using testing::Via;
using Kind = DecodingError::Kind;

// Absent keys are filled with constant keyframes, so most fields can be read without a null test.
// The exceptions are the separate positions and `rotation`, which stay null. Scale and opacity are
// neutral at 100, not at 1.
void expectNeutral(const Transform& transform) {
    EXPECT_EQ(constantValue(transform.anchorPoint), TaveloVector3D(0, 0, 0));
    EXPECT_EQ(constantValue(transform.position), TaveloVector3D(0, 0, 0));
    EXPECT_EQ(transform.positionX, nullptr);
    EXPECT_EQ(transform.positionY, nullptr);
    EXPECT_EQ(constantValue(transform.scale), TaveloVector3D(100, 100, 100));
    EXPECT_EQ(constantValue(transform.rotationX), TaveloVector1D(0));
    EXPECT_EQ(constantValue(transform.rotationY), TaveloVector1D(0));
    EXPECT_EQ(constantValue(transform.rotationZ), TaveloVector1D(0));
    EXPECT_EQ(constantValue(transform.opacity), TaveloVector1D(100));
    EXPECT_EQ(transform.rotation, nullptr);
}

Check<Transform> rotationZ(double expected) {
    return [expected](const Transform& transform) {
        EXPECT_EQ(constantValue(transform.rotationZ), TaveloVector1D(expected));
    };
}

// A split position leaves the combined one null, so code that reads `position` must be ready for
// that.
Check<Transform> split(double x, double y) {
    return [x, y](const Transform& transform) {
        EXPECT_EQ(transform.position, nullptr);
        EXPECT_EQ(constantValue(transform.positionX), TaveloVector1D(x));
        EXPECT_EQ(constantValue(transform.positionY), TaveloVector1D(y));
    };
}

// This is the fallback when a split is incomplete or 'p' is unusable: the combined position at the
// origin, with no separate parts.
Check<Transform> defaultPosition = [](const Transform& transform) {
    EXPECT_EQ(constantValue(transform.position), TaveloVector3D(0, 0, 0));
    EXPECT_EQ(transform.positionX, nullptr);
    EXPECT_EQ(transform.positionY, nullptr);
};

TEST(Transform, KeysInBothDecoders) {
    // 'px' and 'py' together beat 'p', but 'px' alone is ignored. The keyed decoder forgives a
    // broken 'p' and uses the default, while the dictionary decoder fails. For anchor, opacity and
    // 'rz' it is the other way round: the keyed decoder fails and the dictionary decoder keeps the
    // default. Broken 'px' next to a good 'py' fails in both.
    testing::run<Transform>({
        same<Transform>("empty", "{}", Check<Transform>(expectNeutral)),
        same<Transform>("combined position", "{'p':{'k':[3,4,5]}}", Check<Transform>([](const Transform& transform) {
                            EXPECT_EQ(constantValue(transform.position), TaveloVector3D(3, 4, 5));
                            EXPECT_EQ(transform.positionX, nullptr);
                        })),
        // Which rotation key wins differs between the decoders.
        {"r and rz", "{'r':{'k':45},'rz':{'k':90}}", rotationZ(90), rotationZ(45)},
        same<Transform>("r alone", "{'r':{'k':45}}", rotationZ(45)),
        same<Transform>("split inside p", "{'p':{'s':true,'x':{'k':10},'y':{'k':20}}}", split(10, 20)),
        same<Transform>("px and py", "{'px':{'k':10},'py':{'k':20},'p':{'k':[1,1]}}", split(10, 20)),
        same<Transform>("only px", "{'px':{'k':10}}", defaultPosition),
        same<Transform>("p a number", "{'p':5}", defaultPosition),
        {"p with text values", "{'p':{'k':'abc'}}", defaultPosition, Failure::dictionary("KeyframeGroup", 166)},
        {"split with a broken x", "{'p':{'x':{'k':'a'},'y':{'k':20}}}", defaultPosition,
         Failure::dictionary("KeyframeGroup", 166)},
        {"broken px", "{'px':{'k':'a'},'py':{'k':20}}", Failure::keyed(Kind::typeMismatch),
         Failure::dictionary("KeyframeGroup", 166)},
        {"broken opacity", "{'o':{'k':'x'},'s':{'k':[50,50]}}", Failure::keyed(Kind::typeMismatch),
         Check<Transform>([](const Transform& transform) {
             EXPECT_EQ(constantValue(transform.opacity), TaveloVector1D(100));
             // The failed opacity doesn't stop the scale from being read. Its two numbers give z
             // as 0, not the default of 100.
             EXPECT_EQ(constantValue(transform.scale), TaveloVector3D(50, 50, 0));
         })},
        {"broken anchor", "{'a':{'x':1}}", Failure::keyed(Kind::keyNotFound), Check<Transform>(expectNeutral)},
        {"broken rz", "{'rz':{'k':'x'}}", Failure::keyed(Kind::typeMismatch), rotationZ(0)},
    });
}

TEST(Transform, DefaultTransformIsNeutral) { expectNeutral(*Transform::defaultTransform()); }

TEST(Transform, TransformModelAnswersItsFields) {
    const auto transform = testing::decode<Transform>(Via::keyed, "{'px':{'k':1},'py':{'k':2}}");
    // The accessor must hand out the very same keyframe group, so pointers are compared, not
    // values.
    EXPECT_EQ(transform->transformPositionX(), transform->positionX);
    EXPECT_EQ(transform->transformPosition(), nullptr);
    EXPECT_EQ(transform->transformSkew(), nullptr);
    EXPECT_EQ(transform->transformSkewAxis(), nullptr);
    EXPECT_EQ(transform->opacityKeyframes(), transform->opacity);
}

TEST(Transform, EncodingWritesRotationUnderRzAndKeepsASplitPosition) {
    for (const Via via : {Via::keyed, Via::dictionary}) {
        // The input uses 'r' and a split nested in 'p', the two spellings that the encoder doesn't
        // write back.
        const auto transform = testing::decode<Transform>(via, "{'r':{'k':30},'p':{'x':{'k':10},'y':{'k':20}}}");
        const std::string text = testing::encoded(*transform);
        // The closing quote and colon keep these searches from matching "rz" or "px". Writing 'r'
        // beside 'rz' would be ambiguous, since the decoders prefer different ones.
        EXPECT_EQ(text.find(R"("r":)"), std::string::npos) << text;
        EXPECT_EQ(text.find(R"("p":)"), std::string::npos) << text;
        for (const Via again : {Via::keyed, Via::dictionary}) {
            const auto decoded = testing::decode<Transform>(again, text);
            split(10, 20)(*decoded);
            rotationZ(30)(*decoded);
        }
    }
}

} // namespace
} // namespace tavelo
