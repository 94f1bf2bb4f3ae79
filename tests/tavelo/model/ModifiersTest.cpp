/*
 * Runs the modifier and group items through tables of small JSON documents, each read by the keyed
 * decoder and by the dictionary decoder. A table row gives a name, a document, the keyed
 * expectation and then the dictionary expectation, while a row built with same holds one
 * expectation for both. An expectation is either a check on the decoded object or a failure. The
 * rows with two different expectations pin where the decoders part ways, so a change to one
 * decoder must not be copied blindly into the other.
 */
#include "ModelTestSupport.hpp"
#include "tavelo/model/Group.hpp"
#include "tavelo/model/Merge.hpp"
#include "tavelo/model/Repeater.hpp"
#include "tavelo/model/RoundedCorners.hpp"
#include "tavelo/model/ShapeTransform.hpp"
#include "tavelo/model/Trim.hpp"

namespace tavelo {
namespace {

using testing::Case;
using testing::Check;
using testing::constantValue;
using testing::Failure;
using testing::same;
using testing::Via;
using Kind = DecodingError::Kind;

// A keyed failure is compared by kind alone, whereas a dictionary failure names a class and a
// number, which the tables spell out row by row.
const Failure keyNotFound = Failure::keyed(Kind::keyNotFound);
const Failure typeMismatch = Failure::keyed(Kind::typeMismatch);
const Failure dataCorrupted = Failure::keyed(Kind::dataCorrupted);

// An item with an unrecognised code stays in the keyed list as an unknown item but is dropped from
// the dictionary list. A recognised item that fails is not dropped: a merge without its mode fails
// the whole group, and the dictionary failure names Merge rather than Group.
TEST(Group, KeysInBothDecoders) {
    testing::run<Group>({
        same<Group>("empty", "{'ty':'gr','it':[]}", Check<Group>([](const Group& group) { EXPECT_TRUE(group.items.empty()); })),
        {"unrecognised item", "{'ty':'gr','it':[{'ty':'zz'}]}", Check<Group>([](const Group& group) {
             // ASSERT leaves the check here on a wrong size, so the next line never indexes an
             // empty list.
             ASSERT_EQ(group.items.size(), 1u);
             EXPECT_EQ(group.items[0]->type, ShapeType::unknown);
         }),
         Check<Group>([](const Group& group) { EXPECT_TRUE(group.items.empty()); })},
        {"no items", "{'ty':'gr'}", keyNotFound, Failure::dictionary("Group", 22)},
        {"items not objects", "{'ty':'gr','it':[1]}", typeMismatch, Failure::dictionary("Group", 22)},
        {"an item that fails", "{'ty':'gr','it':[{'ty':'mm'}]}", keyNotFound, Failure::dictionary("Merge", 32)},
    });
}

// Captures the expected mode by value, because the returned check runs after this call has ended.
Check<Merge> mergeMode(MergeMode expected) {
    return [expected](const Merge& merge) { EXPECT_EQ(merge.mode, expected); };
}

// Modes 0 and 5 decode, while their outer neighbours -1 and 6 are corrupt data in both decoders.
// The dictionary failure also tells a number out of range (34) from a value that is missing or not
// a number (32).
TEST(Merge, KeysInBothDecoders) {
    testing::run<Merge>({
        same<Merge>("mm 0", "{'ty':'mm','mm':0}", mergeMode(MergeMode::none)),
        same<Merge>("mm 5", "{'ty':'mm','mm':5}", mergeMode(MergeMode::exclude)),
        {"mm 6", "{'ty':'mm','mm':6}", dataCorrupted, Failure::dictionary("Merge", 34)},
        {"mm -1", "{'ty':'mm','mm':-1}", dataCorrupted, Failure::dictionary("Merge", 34)},
        {"mm text", "{'ty':'mm','mm':'1'}", typeMismatch, Failure::dictionary("Merge", 32)},
        {"no mm", "{'ty':'mm'}", keyNotFound, Failure::dictionary("Merge", 32)},
    });
}

// The radius must be an object holding 'k': a bare 6 is a type mismatch and is not taken as a
// constant.
TEST(RoundedCorners, KeysInBothDecoders) {
    testing::run<RoundedCorners>({
        same<RoundedCorners>("radius", "{'ty':'rd','r':{'k':6}}", Check<RoundedCorners>([](const RoundedCorners& item) {
                                 EXPECT_EQ(constantValue(item.radius), TaveloVector1D(6));
                             })),
        {"no radius", "{'ty':'rd'}", keyNotFound, Failure::dictionary("RoundedCorners", 25)},
        {"radius a number", "{'ty':'rd','r':6}", typeMismatch, Failure::dictionary("RoundedCorners", 25)},
    });
}

Check<Trim> trimType(TrimType expected) {
    return [expected](const Trim& trim) { EXPECT_EQ(trim.trimType, expected); };
}

// The key 'm' is optional, and leaving it out means the same as 2, individually; 0 is not a
// default but corrupt data. A null 'm' splits the decoders: the keyed one treats it as absent, the
// dictionary one fails as it does for text. Start, end and offset are each required.
TEST(Trim, KeysInBothDecoders) {
    const std::string keys = "'s':{'k':0},'e':{'k':100},'o':{'k':0}";
    // The extra text is pasted straight after the offset, so it must be empty or begin with a
    // comma: ",'m':1" gives a document ending in 'o':{'k':0},'m':1}.
    auto trim = [&](const std::string& extra) { return "{'ty':'tm'," + keys + extra + "}"; };
    testing::run<Trim>({
        same<Trim>("without m", trim(""), trimType(TrimType::individually)),
        same<Trim>("m 1", trim(",'m':1"), trimType(TrimType::simultaneously)),
        same<Trim>("m 2", trim(",'m':2"), trimType(TrimType::individually)),
        {"m 0", trim(",'m':0"), dataCorrupted, Failure::dictionary("Trim", 39)},
        {"m text", trim(",'m':'1'"), typeMismatch, Failure::dictionary("Trim", 37)},
        {"m null", trim(",'m':null"), Check<Trim>(trimType(TrimType::individually)), Failure::dictionary("Trim", 37)},
        {"no start", "{'ty':'tm','e':{'k':100},'o':{'k':0}}", keyNotFound, Failure::dictionary("Trim", 31)},
        {"no end", "{'ty':'tm','s':{'k':0},'o':{'k':0}}", keyNotFound, Failure::dictionary("Trim", 33)},
        {"no offset", "{'ty':'tm','s':{'k':0},'e':{'k':100}}", keyNotFound, Failure::dictionary("Trim", 35)},
    });
}

// Holds for a transform with no keys of its own. Scale and opacity rest at 100, all the others at
// 0.
void expectNeutral(const ShapeTransform& transform) {
    EXPECT_EQ(constantValue(transform.anchor), TaveloVector3D(0, 0, 0));
    EXPECT_EQ(constantValue(transform.position), TaveloVector3D(0, 0, 0));
    EXPECT_EQ(constantValue(transform.scale), TaveloVector3D(100, 100, 100));
    EXPECT_EQ(constantValue(transform.rotationX), TaveloVector1D(0));
    EXPECT_EQ(constantValue(transform.rotationY), TaveloVector1D(0));
    EXPECT_EQ(constantValue(transform.rotationZ), TaveloVector1D(0));
    EXPECT_EQ(constantValue(transform.opacity), TaveloVector1D(100));
    EXPECT_EQ(constantValue(transform.skew), TaveloVector1D(0));
    EXPECT_EQ(constantValue(transform.skewAxis), TaveloVector1D(0));
}

Check<ShapeTransform> rotationZ(double expected) {
    return [expected](const ShapeTransform& transform) {
        EXPECT_EQ(constantValue(transform.rotationZ), TaveloVector1D(expected));
    };
}

// The keyed decoder fails on the first broken property, while the dictionary decoder passes over
// it and goes on. With a broken 'r' it falls through to 'rz' and gives 90, although a valid 'r'
// would have won. With a broken opacity it keeps 100 and still reads the scale.
TEST(ShapeTransform, KeysInBothDecoders) {
    testing::run<ShapeTransform>({
        same<ShapeTransform>("defaults", "{'ty':'tr'}", Check<ShapeTransform>(expectNeutral)),
        same<ShapeTransform>("r wins over rz", "{'ty':'tr','r':{'k':45},'rz':{'k':90}}", rotationZ(45)),
        same<ShapeTransform>("rz alone", "{'ty':'tr','rz':{'k':90}}", rotationZ(90)),
        {"broken r", "{'ty':'tr','r':{'x':1},'rz':{'k':90}}", keyNotFound, rotationZ(90)},
        {"broken opacity", "{'ty':'tr','o':{'k':'half'},'s':{'k':[50,50]}}", typeMismatch,
         Check<ShapeTransform>([](const ShapeTransform& transform) {
             EXPECT_EQ(constantValue(transform.opacity), TaveloVector1D(100));
             // A two-number array gets 0 as its third component, so [50,50] reads as (50, 50, 0),
             // unlike the default scale, whose third component is 100.
             EXPECT_EQ(constantValue(transform.scale), TaveloVector3D(50, 50, 0));
         })},
        {"anchor a number", "{'ty':'tr','a':3}", typeMismatch, Check<ShapeTransform>(expectNeutral)},
    });
}

// Reads the fields back through the transform interface. The position is held as one property
// here, so the separate X and Y accessors answer null.
TEST(ShapeTransform, TransformModelAnswersItsFields) {
    const auto transform = testing::decode<ShapeTransform>(Via::keyed, "{'ty':'tr','a':{'k':[1,2]},'sk':{'k':5}}");
    const TransformModel& model = *transform;
    EXPECT_EQ(model.transformAnchorPoint(), transform->anchor);
    EXPECT_EQ(model.transformPosition(), transform->position);
    EXPECT_EQ(model.transformPositionX(), nullptr);
    EXPECT_EQ(model.transformPositionY(), nullptr);
    EXPECT_EQ(model.transformSkew(), transform->skew);
    EXPECT_EQ(static_cast<const OpacityAnimationModel&>(*transform).opacityKeyframes(), transform->opacity);
}

// Either 'r' or 'rz' is accepted on input, but output uses 'rz' alone. Both decoders must then get
// 45 back from the encoded text, so the change of key loses nothing.
TEST(ShapeTransform, EncodesTheZRotationUnderRz) {
    const auto transform = testing::decode<ShapeTransform>(Via::dictionary, "{'ty':'tr','r':{'k':45}}");
    const std::string text = testing::encoded(*transform);
    // The searched text includes both quotes, so the key "rz" does not match it.
    EXPECT_EQ(text.find(R"("r":)"), std::string::npos) << text;
    for (const Via via : {Via::keyed, Via::dictionary}) rotationZ(45)(*testing::decode<ShapeTransform>(via, text));
}

// The copy transform 'tr' is required but may be empty, in which case its properties take their
// defaults. As in the shape transform, 'r' wins over 'rz'. A bare number for the copies leaves the
// dictionary decoder at its default of 0, while an object that does not decode, such as {'x':1},
// fails inside KeyframeGroup.
TEST(Repeater, KeysInBothDecoders) {
    testing::run<Repeater>({
        same<Repeater>("empty copy transform", "{'ty':'rp','tr':{}}", Check<Repeater>([](const Repeater& repeater) {
                           // The document has no 'c' or 'o' either, so copies and offset are also
                           // shown to be optional, both starting at 0.
                           EXPECT_EQ(constantValue(repeater.copies), TaveloVector1D(0));
                           EXPECT_EQ(constantValue(repeater.offset), TaveloVector1D(0));
                           EXPECT_EQ(constantValue(repeater.startOpacity), TaveloVector1D(100));
                           EXPECT_EQ(constantValue(repeater.endOpacity), TaveloVector1D(100));
                           EXPECT_EQ(constantValue(repeater.rotationX), TaveloVector1D(0));
                           EXPECT_EQ(constantValue(repeater.rotationY), TaveloVector1D(0));
                           EXPECT_EQ(constantValue(repeater.rotationZ), TaveloVector1D(0));
                           EXPECT_EQ(constantValue(repeater.position), TaveloVector3D(0, 0, 0));
                           EXPECT_EQ(constantValue(repeater.anchorPoint), TaveloVector3D(0, 0, 0));
                           EXPECT_EQ(constantValue(repeater.scale), TaveloVector3D(100, 100, 100));
                       })),
        same<Repeater>("r wins over rz", "{'ty':'rp','c':{'k':4},'tr':{'r':{'k':10},'rz':{'k':20}}}",
                       Check<Repeater>([](const Repeater& repeater) {
                           EXPECT_EQ(constantValue(repeater.copies), TaveloVector1D(4));
                           EXPECT_EQ(constantValue(repeater.rotationZ), TaveloVector1D(10));
                       })),
        {"copies a bare number", "{'ty':'rp','c':4,'tr':{}}", typeMismatch,
         Check<Repeater>([](const Repeater& repeater) { EXPECT_EQ(constantValue(repeater.copies), TaveloVector1D(0)); })},
        // Unlike the group transform, a broken property fails the repeater in both decoders.
        {"broken start opacity", "{'ty':'rp','tr':{'so':{'x':1}}}", keyNotFound,
         Failure::dictionary("KeyframeGroup", 166)},
        {"broken rotation", "{'ty':'rp','tr':{'r':{'k':'x'}}}", typeMismatch,
         Failure::dictionary("KeyframeGroup", 166)},
        {"no copy transform", "{'ty':'rp'}", keyNotFound, Failure::dictionary("Repeater", 61)},
        {"copy transform not an object", "{'ty':'rp','tr':[]}", typeMismatch, Failure::dictionary("Repeater", 61)},
    });
}

} // namespace
} // namespace tavelo
