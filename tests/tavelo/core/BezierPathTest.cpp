/*
 * Checks path decoding, encoding, measuring, drawing, splitting and trimming mostly on a square
 * whose sides are 10 long, so expected points and lengths can be worked out by hand. JSON text
 * goes through one of two decoders into a path, the path's lengths are measured on demand, and
 * trims turn ranges of length into new paths. The curve tests exercise single cubics first, and
 * the trim tests then build on the same splitting and measuring. Later tests cover the stored
 * lengths: how they travel with copies, what they hold after a cut, and what happens when several
 * threads ask for them at once.
 */
#include "tavelo/core/BezierPath.hpp"
#include "tavelo/core/CompoundBezierPath.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include "support/CubicReference.hpp"

#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/JSONDocument.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <latch>
#include <numbers>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace tavelo {
namespace {

// A square of side 10 from (0, 0), clockwise in layer coordinates, without "c".
constexpr std::string_view kSquare =
    R"({"v": [[0, 0], [10, 0], [10, 10], [0, 10]], "i": [[0, 0], [0, 0], [0, 0], [0, 0]], "o": [[0, 0], [0, 0], [0, 0], [0, 0]]})";

// Goes through the keyed decoder, which reports bad input as DecodingError. The parsed document is
// a temporary that lives until the end of the return expression, so decoding must finish within
// it.
BezierPath keyedPath(std::string_view json) { return Decoder(JSONDocument::parse(json).root()).decode<BezierPath>(); }
// Goes through the constructor that takes a JSON value and reports bad input as
// InitializableError, carrying a file name and a line. The tests compare it with keyedPath on the
// same text.
BezierPath dictionaryPath(std::string_view json) { return BezierPath(JSONDocument::parse(json).root()); }

BezierPath square() { return dictionaryPath(kSquare); }

// Both checks are non-fatal, so a wrong x does not hide a wrong y. The small default tolerance
// leaves room for rounding in computed cut points.
void expectNear(CGPoint actual, CGPoint expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(BezierPathDecoding, BothDecodersBuildTheSamePath) {
    // Drops the opening brace of kSquare and puts a new one with "c" in front, so the open and
    // closed cases share exactly the same vertex data.
    const std::string open = R"({"c": false, )" + std::string(kSquare.substr(1));
    const std::string curved =
        R"([{"c": true, "v": [[0, 0], [10, 0]], "i": [[0, 2], [-3, 0]], "o": [[3, 0], [0, 4]]}])";
    const struct {
        std::string json;
        // A closed path gets one element more than "v" has entries: 4 vertices give 5 and 2 give
        // 3. An open path keeps its 4, and an empty closed one stays at 0 because there is no
        // first vertex to return to.
        std::size_t elements;
        bool closed;
    } cases[] = {
        {std::string(kSquare), 5, true}, // without "c": closed, with a closing vertex
        {open, 4, false},
        {curved, 3, true}, // the first entry of an array
        {R"({"v": [], "i": [], "o": []})", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const BezierPath keyed = keyedPath(c.json);
        const BezierPath dictionary = dictionaryPath(c.json);
        EXPECT_EQ(keyed, dictionary);
        EXPECT_EQ(keyed.elements().size(), c.elements);
        EXPECT_EQ(keyed.closed(), c.closed);
    }
    const BezierPath path = dictionaryPath(curved);
    // Tangents are absolute; the closing vertex returns through the first vertex's inTangent.
    ASSERT_GE(path.elements().size(), 3u);
    ASSERT_FALSE(path.elementLengths().empty());
    // The JSON tangents are offsets from their vertex: (10, 0) with in (-3, 0) and out (0, 4)
    // becomes (7, 0) and (10, 4).
    EXPECT_EQ(path.elements()[1].vertex, (CurveVertex{{10, 0}, {7, 0}, {10, 4}}));
    // The closing vertex takes the first vertex's in offset (0, 2), but its out tangent rests on
    // the point itself instead of at (3, 0), since no curve leaves it.
    EXPECT_EQ(path.elements()[2].vertex, (CurveVertex{{0, 0}, {0, 2}, {0, 0}}));
    // An element's length is that of the curve arriving at it, so the first element of a decoded
    // path has none.
    EXPECT_EQ(path.elementLengths()[0], 0);
    // Only the keyed decoder reads past an array whose other entries are not objects.
    const std::string mixed = curved.substr(0, curved.size() - 1) + ", 5]";
    EXPECT_EQ(keyedPath(mixed), path);
    EXPECT_THROW(dictionaryPath(mixed), InitializableError);
}

TEST(BezierPathDecoding, Failures) {
    const struct {
        std::string json;
        // The exact line is part of the expected error, so moving the checks in the decoder means
        // updating this table. The rows separate a count mismatch, a value of the wrong kind, each
        // missing key and a malformed point.
        unsigned line; // dictionary decoder, file "BezierPath"
        // Rows that leave this out expect the error from the path decoder itself. The row with a
        // one-number point names another file, because there the point conversion is what fails.
        std::string_view file = "BezierPath";
    } cases[] = {
        {R"({"v": [[0, 0], [1, 1], [2, 2]], "i": [[0, 0], [0, 0]], "o": [[0, 0], [0, 0], [0, 0]]})", 430},
        {"5", 420},
        {"[]", 420},
        {R"({"i": [], "o": []})", 423},
        {R"({"v": [], "o": []})", 424},
        {R"({"v": [], "i": [], "o": {}})", 425},
        {R"({"v": [[0]], "i": [[0, 0]], "o": [[0, 0]]})", 25, "CGPointExtension"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_THROW(keyedPath(c.json), DecodingError);
        try {
            dictionaryPath(c.json);
            // Reached only when decoding returns normally; without it, an input that was wrongly
            // accepted would pass unnoticed.
            ADD_FAILURE() << "expected a failure";
        } catch (const InitializableError& error) {
            EXPECT_EQ(error, InitializableError::invalidInput(c.file, c.line));
        }
    }
    // The loop has already required this input to throw, so here only the content of the error is
    // examined. Three vertices against two in tangents is reported at the key "v", not at "i".
    try {
        keyedPath(cases[0].json);
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.context().debugDescription, "Vertex data does not match In Tangents and Out Tangents");
        EXPECT_EQ(describe(error.context().codingPath), "v");
    }
}

// The keyed decoder's non-throwing probe agrees with its decode on every input.
TEST(BezierPathDecoding, KeyedProbeAgreesWithDecoding) {
    const std::string inputs[] = {
        std::string(kSquare),
        R"({"c": false, "v": [[0, 0, 9]], "i": [[0, 0]], "o": [[1, 1]]})",
        R"([{"v": [[1, 2]], "i": [[0, 0]], "o": [[0, 0]]}, 7])",
        R"({"c": null, "v": [], "i": [], "o": []})",
        R"({"c": 1, "v": [], "i": [], "o": []})",
        R"({"v": [[0]], "i": [[0, 0]], "o": [[0, 0]]})",
        R"({"v": [["a", 0]], "i": [[0, 0]], "o": [[0, 0]]})",
        R"({"v": [[0, 0]], "i": [], "o": [[0, 0]]})",
        R"({"v": [[0, 0]], "i": null, "o": [[0, 0]]})",
        R"({"v": {}, "i": [], "o": []})",
        R"([{"s": [1], "t": 0}])",
        R"([])",
        R"([3])",
        R"(5)",
    };
    for (const std::string& json : inputs) {
        SCOPED_TRACE(json);
        // Kept in a named variable because both the decoder and the probe read from its root.
        const JSONDocument document = JSONDocument::parse(json);
        // Stays empty when decoding throws. The comparison below therefore demands an empty probe
        // for rejected input and an equal path for accepted input.
        std::optional<BezierPath> decoded;
        try {
            decoded = Decoder(document.root()).decode<BezierPath>();
        } catch (const DecodingError&) {
        }
        EXPECT_EQ(Decodable<BezierPath>::probe(document.root()), decoded);
    }
}

TEST(BezierPathEncoding, DecodedPathsRoundTrip) {
    // Written without spaces and in the order c, v, i, o, because the encoder's output is compared
    // as text. Fractions and negative numbers check that making tangents absolute and then
    // relative again gives back the same digits.
    const std::string json =
        R"({"c":true,"v":[[0,0],[10,0.5],[-4.25,8]],"i":[[0,2],[-3,0],[1,1]],"o":[[3,0],[0,4],[0.5,-2]]})";
    const BezierPath closed = dictionaryPath(json);
    // Decoding adds a fourth, closing element to these three vertices. The encoder has to leave it
    // out again, or each round trip would lengthen the path.
    EXPECT_EQ(JSONEncoder::encode(closed), json);
    const std::string open = R"({"c":false,"v":[[0,0],[10,0]],"i":[[0,0],[0,0]],"o":[[0,0],[0,0]]})";
    EXPECT_EQ(JSONEncoder::encode(dictionaryPath(open)), open);
    // A default path is open and says so, whereas JSON with empty arrays and no "c" decodes as
    // closed.
    EXPECT_EQ(JSONEncoder::encode(BezierPath()), R"({"c":false,"v":[],"i":[],"o":[]})");
}

TEST(BezierPathEncoding, ClosedPathsWithoutAClosingVertexKeepTheirLastVertex) {
    // Rounded corners make a closed path whose last vertex is a real one.
    const BezierPath rounded = square().roundCorners(2);
    ASSERT_EQ(rounded.elements().size(), 8u);
    const BezierPath again = dictionaryPath(JSONEncoder::encode(rounded));
    // Decoding appends a closing vertex to the 8 that were written, hence 9. Had the encoder
    // dropped the last vertex merely because the path is closed, a real corner point would be lost
    // and the count would be 8.
    ASSERT_EQ(again.elements().size(), 9u);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(again.elements()[k].vertex, rounded.elements()[k].vertex);
}

TEST(BezierPath, SquareMeasuresAndDrawsItsSides) {
    const BezierPath path = square();
    EXPECT_EQ(path.length(), 40);
    const CGMutablePathRef drawn = path.cgPath();
    const std::vector<CGPathElement>& elements = drawn->elements();
    // One move, four lines and one close. The fourth line runs to the closing vertex, so the last
    // side is drawn explicitly before the subpath is closed.
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_EQ(elements[0].type, CGPathElementType::moveToPoint);
    for (std::size_t k = 1; k <= 4; ++k) EXPECT_EQ(elements[k].type, CGPathElementType::addLineToPoint);
    EXPECT_EQ(elements[5].type, CGPathElementType::closeSubpath);
}

TEST(BezierPath, CurvesDrawAsCubicsAndMeasureWith25Chords) {
    // A quarter circle of radius 100.
    const CGFloat k = 100 * 0.5522847498;
    BezierPath path;
    path.addVertex({{100, 0}, {100, 0}, {100, k}});
    path.addVertex({{0, 100}, {k, 100}, {0, 100}});
    // A quarter of the circumference 2π · 100 is 50π, about 157.08.
    EXPECT_NEAR(path.length(), std::numbers::pi * 50, 0.05);
    EXPECT_LT(path.length(), std::numbers::pi * 50); // chords are shorter than the arc
    const CGMutablePathRef drawn = path.cgPath();
    // The path was left open, so there is just the move and one curve, with no closing element.
    ASSERT_EQ(drawn->elements().size(), 2u);
    EXPECT_EQ(drawn->elements()[1].type, CGPathElementType::addCurveToPoint);
    EXPECT_EQ(drawn->elements()[1].points[0], (CGPoint{100, k}));
    // An empty closed path still closes (the drawing path ignores it).
    BezierPath empty;
    empty.setClosed(true);
    EXPECT_TRUE(empty.cgPath()->isEmpty());
}

// Lengths as the one-chord-at-a-time measure gave them: any faster loop must keep them.
TEST(CurveVertex, CurveLengthsKeepTheirValues) {
    // The lengths are hexadecimal literals so that they hold exact binary values. The S-curve
    // shows the effect of the sample count: one chord gives the straight distance 100, seven about
    // 103.22 and a hundred about 103.57. The straight side from (1, 2) to (4, 6) is a 3-4-5
    // triangle, hence 5.
    const struct {
        CurveVertex from, to;
        int samples;
        CGFloat length;
        const char* what;
    } cases[] = {
        {{{0, 0}, {0, 0}, {30, -20}}, {{100, 0}, {70, 20}, {100, 0}}, kCurveLengthSamples, 0x1.9e2a93e15615ap+6, "an S-curve"},
        {{{0, 0}, {0, 0}, {100, 100}}, {{0, 100}, {100, 0}, {0, 100}}, kCurveLengthSamples, 0x1.6d2be7a19d2d4p+7, "a loop"},
        {{{0, 0}, {0, 0}, {100, 0}}, {{0, 0}, {-100, 0}, {0, 0}}, kCurveLengthSamples, 0x1.ccccccccccccdp+6, "a closed cusp"},
        {{{10, 10}, {10, 10}, {10, 10}}, {{20, 40}, {0, 40}, {20, 40}}, kCurveLengthSamples, 0x1.2c5fe4973075cp+5, "only the end tangent"},
        {{{-3.25, 7.5}, {0, 0}, {12.125, -1.75}}, {{-40.5, 19.0625}, {-33.3, 2.2}, {0, 0}}, kCurveLengthSamples, 0x1.9759b10025371p+5, "fractional, negative"},
        {{{0, 0}, {0, 0}, {10, 10}}, {{30, 30}, {20, 20}, {30, 30}}, kCurveLengthSamples, 0x1.5369480174811p+5, "collinear tangents"},
        {{{1e5, -2e5}, {0, 0}, {1e5 + 3, -2e5 + 4}}, {{1e5 + 1, -2e5 + 9}, {1e5 - 2, -2e5 + 5}, {0, 0}}, kCurveLengthSamples, 0x1.3414479a3daa6p+3, "small, far from the origin"},
        {{{-1e7, 3e6}, {0, 0}, {4e7, 9e6}}, {{2e7, -5e6}, {-3e7, 1e7}, {0, 0}}, kCurveLengthSamples, 0x1.8255599c2b385p+25, "large"},
        {{{0.001, 0.002}, {0, 0}, {0.004, -0.001}}, {{0.005, 0.003}, {0.002, 0.006}, {0, 0}}, kCurveLengthSamples, 0x1.90c3f57c3d016p-8, "tiny"},
        {CurveVertex::sharp({1, 2}), CurveVertex::sharp({4, 6}), kCurveLengthSamples, 5, "a straight side"},
        {{{0, 0}, {0, 0}, {30, -20}}, {{100, 0}, {70, 20}, {100, 0}}, 1, 0x1.9p+6, "one chord"},
        {{{0, 0}, {0, 0}, {30, -20}}, {{100, 0}, {70, 20}, {100, 0}}, 7, 0x1.9ce0a150c2eacp+6, "seven chords"},
        {{{0, 0}, {0, 0}, {30, -20}}, {{100, 0}, {70, 20}, {100, 0}}, 100, 0x1.9e44ee60e425ap+6, "a hundred chords"},
    };
    for (const auto& c : cases) {
        // The tolerance is relative, since the lengths run from thousandths to tens of millions; a
        // fixed one would be too loose for the tiny curve or too strict for the large one.
        EXPECT_NEAR(c.from.curveLength(c.to, c.samples), c.length, c.length * 1e-12) << c.what;
    }
}

TEST(CurveVertex, SplitCurve) {
    const CurveVertex a = CurveVertex::sharp({0, 0});
    const CurveVertex b = CurveVertex::sharp({10, 0});
    // Halving a straight side leaves both outer vertices as they were, because their tangents have
    // no extent to shorten.
    const CurveSplit half = a.splitCurve(b, 0.5);
    EXPECT_EQ(half.trimPoint, CurveVertex::sharp({5, 0}));
    EXPECT_EQ(half.start, a);
    EXPECT_EQ(half.end, b);

    const CurveVertex c{{0, 0}, {0, 0}, {0, 10}};
    const CurveVertex d{{10, 10}, {0, 10}, {10, 10}};
    // Positions outside 0 to 1 are held at the ends: -1 cuts at c and 2 cuts at d. The curve is
    // not extended beyond its end points, and the cut vertex keeps the tangents of the end it
    // falls on.
    const CurveSplit before = c.splitCurve(d, -1);
    EXPECT_EQ(before.trimPoint, (CurveVertex{{0, 0}, {0, 0}, {0, 10}}));
    const CurveSplit after = c.splitCurve(d, 2);
    EXPECT_EQ(after.trimPoint, (CurveVertex{{10, 10}, {0, 10}, {10, 10}}));
    // The two halves of a curve measure what the whole does.
    const CurveSplit mid = c.splitCurve(d, 0.3);
    const CGFloat whole = c.curveLength(d, kCurveLengthSamples);
    // Each part is measured with the full number of samples, so together they use twice as many
    // chords as the whole. The sums differ slightly for that reason, and the check allows 0.01.
    const CGFloat parts = mid.start.curveLength(mid.trimPoint, kCurveLengthSamples) +
                          mid.trimPoint.curveLength(mid.end, kCurveLengthSamples);
    EXPECT_NEAR(parts, whole, 0.01);
}

TEST(CurveVertex, TrimCurveFindsTheLength) {
    const CurveVertex c{{0, 0}, {0, 0}, {0, 10}};
    const CurveVertex d{{10, 10}, {0, 10}, {10, 10}};
    const CGFloat whole = c.curveLength(d, kCurveLengthSamples);
    // Length along a cubic is not proportional to the curve parameter, so the cut has to be
    // searched for. The piece before it must measure 5 to within 1.0, the same figure that is
    // passed as the last argument.
    const CurveSplit split = c.trimCurve(d, 5, whole, 3, 1.0);
    EXPECT_NEAR(split.start.curveLength(split.trimPoint, kCurveLengthSamples), 5, 1.0);
    // A curve without length is cut at its vertex, never at NaN.
    const CurveVertex p = CurveVertex::sharp({3, 4});
    // The curve length passed in is 0, so turning the wanted length 1 into a fraction of it would
    // divide by zero. The point and a tangent are both checked, as a NaN position would spoil
    // either.
    const CurveSplit degenerate = p.trimCurve(p, 1, 0, 3, 1.0);
    EXPECT_EQ(degenerate.trimPoint.point, (CGPoint{3, 4}));
    EXPECT_FALSE(std::isnan(degenerate.trimPoint.inTangent.x));
}

TEST(BezierPathTrim, WholeEmptyAndWrappedRanges) {
    const BezierPath path = square();
    // The arguments are start, end and offset, all in units of length. The full range gives back
    // the whole path, including its closing vertex, as a single piece.
    ASSERT_EQ(path.trim(0, 40, 0), std::vector<BezierPath>{path});
    EXPECT_TRUE(path.trim(12, 12, 0).empty());
    EXPECT_TRUE(BezierPath().trim(0, 1, 0).empty());

    // From 5 along the top side to 25: 5 units to (10, 0), 10 down the right side, then 5 back
    // along the bottom to (5, 10). The cut piece is open although the square is closed.
    const std::vector<BezierPath> middle = path.trim(5, 25, 0);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_FALSE(middle[0].closed());
    EXPECT_NEAR(middle[0].length(), 20, 1e-9);
    // front() and back() are undefined on an empty container, so a fatal check comes before them.
    ASSERT_FALSE(middle[0].elements().empty());
    expectNear(middle[0].elements().front().vertex.point, {5, 0});
    expectNear(middle[0].elements().back().vertex.point, {5, 10});

    // Offset 30 moves (0, 20) to (30, 50): the part from the first point comes first.
    const std::vector<BezierPath> wrapped = path.trim(0, 20, 30);
    ASSERT_EQ(wrapped.size(), 2u);
    ASSERT_FALSE(wrapped[0].elements().empty());
    ASSERT_FALSE(wrapped[1].elements().empty());
    expectNear(wrapped[0].elements().front().vertex.point, {0, 0});
    expectNear(wrapped[0].elements().back().vertex.point, {10, 0});
    expectNear(wrapped[1].elements().front().vertex.point, {0, 10});
    expectNear(wrapped[1].elements().back().vertex.point, {0, 0});
    EXPECT_NEAR(wrapped[0].length() + wrapped[1].length(), 20, 1e-9);
    EXPECT_FALSE(wrapped[0].closed());
    // Negative offsets wrap the other way.
    EXPECT_EQ(path.trim(0, 20, -10).size(), 2u);
}

// Adds the vertices as given and leaves the path open. A shape that should return to its start,
// such as the circle below, has to repeat its first vertex.
BezierPath pathThrough(std::initializer_list<CurveVertex> vertices) {
    BezierPath path;
    for (const CurveVertex& vertex : vertices) path.addVertex(vertex);
    return path;
}

// Curved trims cut each curve where the trim falls and hand the cut tangents on to the pieces:
// every piece lies on the original curve, and together they are as long as the range.
TEST(BezierPathTrim, CurvedTrimsStayOnTheCurve) {
    const CGFloat k = 100 * 0.5522847498;
    // A circle of radius 100 about the origin, clockwise from (100, 0), and an S-curve of two
    // S-shaped cubics.
    const BezierPath circle = pathThrough({{{100, 0}, {100, -k}, {100, k}},
                                           {{0, 100}, {k, 100}, {-k, 100}},
                                           {{-100, 0}, {-100, k}, {-100, -k}},
                                           {{0, -100}, {-k, -100}, {k, -100}},
                                           {{100, 0}, {100, -k}, {100, k}}});
    const BezierPath sCurve = pathThrough({{{0, 0}, {0, 0}, {40, -60}},
                                           {{100, 0}, {60, 60}, {140, -60}},
                                           {{200, 0}, {160, 60}, {200, 0}}});
    // An offset that carries the range over the end costs one more piece: 0.2 to 0.6 moved by 0.55
    // is 0.75 to 1.15, that is 0.75 to 1 and 0 to 0.15. A start after the end wraps as well, so
    // 0.6 to 0.2 gives 0.6 to 1 and 0 to 0.2.
    const struct {
        const char* what;
        const BezierPath& path;
        CGFloat from, to, offset; // fractions of the length
        std::size_t pieces;
    } cases[] = {
        {"circle, within one quarter", circle, 0.05, 0.07, 0, 1},
        {"circle, across one vertex", circle, 0.1, 0.4, 0, 1},
        {"circle, across three vertices", circle, 0.3, 0.95, 0, 1},
        {"circle, offset", circle, 0, 0.5, 0.125, 1},
        {"circle, offset past the end", circle, 0.2, 0.6, 0.55, 2},
        {"circle, from after to", circle, 0.6, 0.2, 0, 2},
        {"S-curve, across the middle vertex", sCurve, 0.1, 0.9, 0, 1},
        {"S-curve, within the first cubic", sCurve, 0.3, 0.45, 0, 1},
        {"S-curve, within the second cubic", sCurve, 0.52, 0.7, 0, 1},
        {"S-curve, offset past the end", sCurve, 0.2, 0.5, 0.6, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CGFloat length = c.path.length();
        // Taken from the untrimmed path, so that the pieces are compared with the source curves
        // and not with each other.
        const std::vector<test::Cubic> original = test::segments(c.path);
        const std::vector<BezierPath> pieces = c.path.trim(c.from * length, c.to * length, c.offset * length);
        ASSERT_EQ(pieces.size(), c.pieces);
        CGFloat trimmed = 0;
        for (const BezierPath& piece : pieces) {
            trimmed += piece.length();
            for (const test::Cubic& cubic : test::segments(piece)) {
                // Samples nine evenly spaced parameters from 0 to 1, both ends included. Checking
                // only the cut points would miss a piece whose ends are right but whose tangents
                // were not shortened, since it would bulge away between them.
                for (int i = 0; i <= 8; ++i) {
                    const CGPoint p = cubic.at(i / 8.0);
                    CGFloat nearest = INFINITY;
                    // A piece may cross several source curves, so a point counts as on the path
                    // when it is close to the nearest one.
                    for (const test::Cubic& curve : original) nearest = std::min(nearest, curve.distanceTo(p));
                    ASSERT_LT(nearest, 1e-3) << "at " << p.x << ", " << p.y;
                }
            }
        }
        // Each cut lands within the trim's accuracy of a point of length.
        const CGFloat fraction = c.to > c.from ? c.to - c.from : 1 + c.to - c.from;
        EXPECT_NEAR(trimmed, fraction * length, 2.0);
    }
}

TEST(BezierPathTrim, PathsWithoutLengthGiveNothing) {
    // Three equal vertices make a path that has elements but a total length of 0, which is a
    // different case from the empty path.
    BezierPath dot;
    dot.addVertex(CurveVertex::sharp({1, 1}));
    dot.addVertex(CurveVertex::sharp({1, 1}));
    dot.addVertex(CurveVertex::sharp({1, 1}));
    EXPECT_TRUE(dot.trim(0, 1, 0).empty());
    EXPECT_TRUE(dot.trim(0, 0.5, 0.25).empty());
    const CompoundBezierPath compound(std::vector<BezierPath>{dot, dot});
    // Fractions are turned into lengths differently in the two modes, so both meet the zero total.
    // The loop asks only that whatever comes back has no NaN in x.
    for (bool simultaneously : {true, false}) {
        const CompoundBezierPath trimmed = compound.trim(0.25, 0.5, 0, simultaneously);
        for (const BezierPath& piece : trimmed.paths()) {
            for (const PathElement& element : piece.elements()) EXPECT_FALSE(std::isnan(element.vertex.point.x));
        }
    }
}

TEST(BezierPathTrim, TrimPathAtLengthsContinuesFromTheLastRange) {
    const BezierPath path = square();
    // The first range is 8 units of the top side. The second starts halfway down the right side,
    // at (10, 5), passes two corners and ends at (0, 5): 5 + 10 + 5 = 20, with two cut points and
    // two corners making 4 elements.
    const PathLengthRange ranges[] = {{2, 10}, {15, 35}};
    const std::vector<BezierPath> pieces = path.trimPathAtLengths(ranges);
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_FALSE(pieces[0].elements().empty());
    ASSERT_EQ(pieces[1].elements().size(), 4u);
    expectNear(pieces[0].elements().front().vertex.point, {2, 0});
    expectNear(pieces[0].elements().back().vertex.point, {10, 0});
    EXPECT_NEAR(pieces[0].length(), 8, 1e-9);
    expectNear(pieces[1].elements().front().vertex.point, {10, 5});
    expectNear(pieces[1].elements().back().vertex.point, {0, 5});
    EXPECT_NEAR(pieces[1].length(), 20, 1e-9);
    ASSERT_EQ(pieces[1].elements().size(), 4u);
}

// Copies the lengths out of the span, so the result may outlive the path. That lets callers pass a
// temporary.
std::vector<CGFloat> lengthsOf(const BezierPath& path) {
    const std::span<const CGFloat> lengths = path.elementLengths();
    return {lengths.begin(), lengths.end()};
}

// A piece cut where the range before it ended: it keeps the lengths it was cut with, which its
// vertices alone do not give (its first element carries the side that reaches it).
BezierPath pieceAfterAdjacentRange() {
    // The second range covers the right and bottom sides. Its piece has the vertices (10, 10) and
    // (0, 10) with lengths {10, 10}, where measuring those two points afresh would give {0, 10}.
    const PathLengthRange ranges[] = {{0, 10}, {10, 30}};
    return square().trimPathAtLengths(ranges).at(1);
}

// Lengths are measured on the first query; copies, moves and assignments carry whatever was
// measured, and equality looks at the vertices alone.
TEST(BezierPathLengths, CopiesAgreeWithTheirOriginalBeforeAndAfterTheFirstQuery) {
    const BezierPath curved = dictionaryPath(
        R"({"c": true, "v": [[0, 0], [10, 0], [10, 10]], "i": [[0, 2], [-3, 0], [0, 0]], "o": [[3, 0], [0, 4], [1, 1]]})");
    // Measured before it grows, so a list of lengths already exists when the vertex arrives. The
    // added side from the closing vertex (0, 0) to (0, 30) must show up as a sixth length of 30.
    BezierPath extended = square();
    (void)extended.length();
    extended.addVertex(CurveVertex::sharp({0, 30}));
    BezierPath extendedPiece = pieceAfterAdjacentRange();
    extendedPiece.addVertex(CurveVertex::sharp({0, 0}));
    const struct {
        const char* what;
        BezierPath path;
        std::vector<CGFloat> lengths;
    } cases[] = {
        {"a decoded square", square(), {0, 10, 10, 10, 10}},
        {"a cut piece", pieceAfterAdjacentRange(), {10, 10}},
        {"a vertex added after measuring", extended, {0, 10, 10, 10, 10, 30}},
        {"a vertex added to a cut piece", extendedPiece, {10, 10, 10}},
        {"an empty path", BezierPath(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BezierPath& original = c.path;
        const BezierPath before = original;
        BezierPath moved = BezierPath(original);
        // The target already holds lengths of a different shape, so keeping them after the
        // assignment would show up in the comparisons below.
        BezierPath assigned = curved;
        (void)assigned.length();
        assigned = original;
        BezierPath moveAssigned = square();
        (void)moveAssigned.length();
        moveAssigned = BezierPath(original);

        // The copies above are made before this query and "after" is made following it, so both
        // states of the stored lengths are copied.
        const std::vector<CGFloat> lengths = lengthsOf(original);
        ASSERT_EQ(lengths.size(), c.lengths.size());
        CGFloat total = 0;
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            EXPECT_EQ(lengths[k], c.lengths[k]) << k;
            total += lengths[k];
        }
        EXPECT_EQ(original.length(), total);
        const BezierPath after = original;
        const BezierPath* const copies[] = {&before, &moved, &assigned, &moveAssigned, &after};
        for (const BezierPath* copy : copies) {
            EXPECT_EQ(*copy, original);
            EXPECT_EQ(lengthsOf(*copy), lengths);
            EXPECT_EQ(copy->length(), original.length());
        }
    }
    // The cut piece's vertices make another path's lengths; equal all the same.
    const BezierPath piece = pieceAfterAdjacentRange();
    BezierPath sameVertices;
    for (const PathElement& element : piece.elements()) sameVertices.addVertex(element.vertex);
    EXPECT_EQ(sameVertices, piece);
    EXPECT_EQ(sameVertices.length(), 10);
    EXPECT_EQ(piece.length(), 20);
}

// Threads that share a decoded path may all ask first; they all get its lengths (run under the
// thread sanitizer too).
TEST(BezierPathLengths, ConcurrentFirstQueriesAgree) {
    constexpr int kThreads = 8;
    constexpr int kPaths = 20;
    const BezierPath expected = square().roundCorners(3);
    const CGFloat length = BezierPath(expected).length();
    const std::vector<CGFloat> lengths = lengthsOf(BezierPath(expected));
    for (int round = 0; round < kPaths; ++round) {
        // A new path for each round, because only the first query has anything to race for; once
        // measured, a path would make the remaining rounds pointless.
        const BezierPath shared = square().roundCorners(3);
        // Holds each thread until all 8 have arrived, so the queries start close together and not
        // in the order of creation.
        std::latch start(kThreads);
        // Sized up front and written at index t alone, so the threads share no slot and need no
        // lock for their results.
        std::vector<CGFloat> totals(kThreads);
        std::vector<std::vector<CGFloat>> measured(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The index is captured by value because the loop changes it while threads are
            // running; the rest is captured by reference and outlives them thanks to the joins.
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                // Half the threads copy while the others measure.
                const BezierPath copy = shared;
                // Even t query the shared path and odd t their own copy, which may have been taken
                // while another thread was measuring.
                const BezierPath& read = t % 2 == 0 ? shared : copy;
                totals[t] = read.length();
                measured[t] = lengthsOf(read);
            });
        }
        // Joining makes the results visible to this thread and must come before shared and the
        // latch go out of scope at the end of the round.
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(totals[t], length) << t;
            EXPECT_EQ(measured[t], lengths) << t;
        }
    }
}

TEST(CompoundBezierPathTrim, IndividuallyAndSimultaneously) {
    const BezierPath a = square();
    BezierPath b;
    b.addVertex(CurveVertex::sharp({0, 20}));
    b.addVertex(CurveVertex::sharp({40, 20}));
    const CompoundBezierPath compound(std::vector<BezierPath>{a, b});
    ASSERT_EQ(compound.length(), 80);

    EXPECT_TRUE(compound.trim(0.3, 0.3, 0, false).paths().empty());
    EXPECT_EQ(compound.trim(0, 1, 0, false), compound);

    // (0.25, 0.75) moved by 0.5 is the ranges (0, 20) and (60, 80).
    const CompoundBezierPath wrapped = compound.trim(0.25, 0.75, 0.5, false);
    ASSERT_EQ(wrapped.paths().size(), 2u);
    ASSERT_FALSE(wrapped.paths()[0].elements().empty());
    ASSERT_FALSE(wrapped.paths()[1].elements().empty());
    // Lengths 0 to 20 are the square's top and right sides, ending at (10, 10). Lengths 60 to 80
    // are 20 to 40 within the line, so that piece starts at (20, 20).
    expectNear(wrapped.paths()[0].elements().back().vertex.point, {10, 10});
    EXPECT_NEAR(wrapped.paths()[0].length(), 20, 1e-9);
    expectNear(wrapped.paths()[1].elements().front().vertex.point, {20, 20});
    EXPECT_NEAR(wrapped.length(), 40, 1e-9);

    // A range that holds the first path whole keeps it closed.
    const CompoundBezierPath head = compound.trim(0, 0.75, 0, false);
    ASSERT_EQ(head.paths().size(), 2u);
    EXPECT_EQ(head.paths()[0], a);
    EXPECT_NEAR(head.paths()[1].length(), 20, 1e-9);

    // In simultaneous mode the fractions apply to each path separately, so half of each remains,
    // 20 and 20. Individually the same range would be lengths 0 to 40, which is the square alone.
    const CompoundBezierPath each = compound.trim(0, 0.5, 0, true);
    ASSERT_EQ(each.paths().size(), 2u);
    EXPECT_NEAR(each.paths()[0].length(), 20, 1e-9);
    EXPECT_NEAR(each.paths()[1].length(), 20, 1e-9);
    EXPECT_NEAR(each.length(), 40, 1e-9);
}

} // namespace
} // namespace tavelo
