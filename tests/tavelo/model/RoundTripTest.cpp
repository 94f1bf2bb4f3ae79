/*
 * Checks that encoding is stable and does not depend on the decoder used. One template does the
 * work for shape items, layer transforms, masks, markers, effects, styles and dashes. The encoded
 * text is compared, not the objects, so a key that is dropped in the first decoding would go
 * unnoticed here; the tests of single items cover the values.
 */
#include "ModelTestSupport.hpp"
#include "ShapeSamples.hpp"
#include "tavelo/model/DashElement.hpp"
#include "tavelo/model/Ellipse.hpp"
#include "tavelo/model/Group.hpp"
#include "tavelo/model/LayerEffect.hpp"
#include "tavelo/model/LayerStyle.hpp"
#include "tavelo/model/Marker.hpp"
#include "tavelo/model/Mask.hpp"
#include "tavelo/model/Transform.hpp"

namespace tavelo {
namespace {

using testing::Via;

// decode → encode → decode by every pair of decoders: the second encoding equals the first, and
// both decoders agree on a valid document.
template <typename T>
void expectRoundTrip(const std::string& document) {
    // Puts the document into the failure message, since many documents share the expectations
    // below.
    SCOPED_TRACE(document);
    const std::string keyed = testing::encoded(*testing::decode<T>(Via::keyed, document));
    const std::string dictionary = testing::encoded(*testing::decode<T>(Via::dictionary, document));
    EXPECT_EQ(keyed, dictionary);
    // Comparing with the first encoding, not the input, leaves room for defaults and key order to
    // be normalised once.
    for (const Via via : {Via::keyed, Via::dictionary}) {
        EXPECT_EQ(testing::encoded(*testing::decode<T>(via, keyed)), keyed) << via;
    }
}

// Covers three forms of keyframe: one with an end value and tangents, one with 'h' set and no end
// value, and a last one with only a value and a time.
const std::string kAnimated =
    "{'k':[{'s':[0,0],'e':[10,5],'t':0,'o':{'x':0.3,'y':0},'i':{'x':0.7,'y':1},'to':[1,0,0],'ti':[0,1,0]},"
    "{'s':[10,5],'t':12,'h':1},{'s':[20,0],'t':30}]}";

TEST(RoundTrip, EveryShapeItemInAGroup) {
    for (const auto& sample : testing::kShapeSamples) {
        expectRoundTrip<Group>("{'ty':'gr','it':[" + std::string(sample.json) + "]}");
    }
    expectRoundTrip<Group>("{'ty':'gr','it':[{'ty':'el','p':" + kAnimated + ",'s':{'k':[4,4]}}]}");
}

// Covers an empty transform, one with a single animated position, and one with the position split
// into 'px' and 'py'.
TEST(RoundTrip, Transform) {
    expectRoundTrip<Transform>("{}");
    expectRoundTrip<Transform>("{'a':{'k':[1,2,0]},'p':" + kAnimated +
                               ",'s':{'k':[50,60,100]},'rx':{'k':5},'ry':{'k':6},'r':{'k':7},'o':{'k':80}}");
    expectRoundTrip<Transform>("{'px':{'k':10},'py':{'k':[{'s':[0],'t':0},{'s':[5],'t':10}]}}");
}

TEST(RoundTrip, MaskAndMarker) {
    expectRoundTrip<Mask>(
        "{'mode':'s','inv':true,'o':{'k':50},'x':{'k':2},"
        "'pt':{'k':{'c':true,'v':[[0,0],[10,0],[10,10]],'i':[[0,0],[1,1],[0,0]],'o':[[0,0],[0,0],[-1,2]]}}}");
    expectRoundTrip<Marker>("{'cm':'loop','tm':12.5,'dr':30}");
}

// Includes effect value type 9999 without a value and an effect without 'ef', so that sparse input
// also has to survive the trip.
TEST(RoundTrip, EffectsAndStyles) {
    expectRoundTrip<LayerEffect>("{'ty':25,'nm':'Drop Shadow','ef':[{'ty':0,'nm':'Opacity','v':{'k':50}},"
                                 "{'ty':1,'nm':'Direction','v':{'k':135}},{'ty':2,'nm':'Color','v':{'k':[1,0,0]}},"
                                 "{'ty':9999,'nm':'Other'}]}");
    expectRoundTrip<LayerEffect>("{'ty':7,'nm':'x'}");
    expectRoundTrip<LayerStyle>("{'ty':2,'nm':'style'}");
    expectRoundTrip<DropShadowStyle>(
        "{'ty':1,'nm':'shadow','o':{'k':75},'c':{'k':[0,0,0]},'a':{'k':135},'s':{'k':5},'d':{'k':4}}");
}

TEST(Encoding, BaseKeysComeFirstThenTheItemsOwn) {
    for (const Via via : {Via::keyed, Via::dictionary}) {
        const std::string text = testing::encoded(*testing::decode<Ellipse>(via, testing::kEllipseSample));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The sample has no 'hd' or 'd', and their defaults, false and 1, are still written.
        EXPECT_EQ(text.rfind(R"({"nm":"oval","ty":"el","hd":false,"d":1,"p":)", 0), 0u) << text;
    }
}

TEST(RoundTrip, DashElement) { expectRoundTrip<DashElement>("{'n':'g','v':{'k':3}}"); }

} // namespace
} // namespace tavelo
