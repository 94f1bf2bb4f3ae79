#include "tavelo/core/BezierPath.hpp"

#include "tavelo/core/CGPointExtension.hpp"
#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <cmath>
#include <optional>

namespace tavelo {

namespace {

constexpr std::string_view kFile = "BezierPath";
constexpr int kTrimCorrections = 3;
constexpr CGFloat kTrimAccuracy = 1.0;

constexpr CGPoint operator+(CGPoint a, CGPoint b) noexcept { return {a.x + b.x, a.y + b.y}; }
constexpr CGPoint operator-(CGPoint a, CGPoint b) noexcept { return {a.x - b.x, a.y - b.y}; }

// The vertex that the decoders append to close a path: back at the first point, arriving through
// the first vertex's inTangent.
constexpr CurveVertex closingVertex(const CurveVertex& first) noexcept {
    return {first.point, first.inTangent, first.point};
}

} // namespace

void BezierPath::addVertex(const CurveVertex& vertex) {
    if (elements_.empty()) {
        elements_.emplace_back(vertex);
        return;
    }
    appendElement(elements_.back().pathElementTo(vertex));
}

BezierPath::BezierPath(const Decoder& decoder) {
    // Not an object: the object is the first entry of an array.
    std::optional<UnkeyedDecodingContainer> outer;
    std::optional<KeyedDecodingContainer> keyed;
    if (decoder.value().isObject()) {
        keyed = decoder.container();
    } else {
        outer = decoder.unkeyedContainer();
        keyed = outer->nestedContainer();
    }
    const KeyedDecodingContainer& container = *keyed;
    closed_ = container.decodeIfPresent<bool>("c").value_or(true);
    UnkeyedDecodingContainer points = container.nestedUnkeyedContainer("v");
    UnkeyedDecodingContainer inPoints = container.nestedUnkeyedContainer("i");
    UnkeyedDecodingContainer outPoints = container.nestedUnkeyedContainer("o");
    if (points.count() != inPoints.count() || points.count() != outPoints.count()) {
        throw container.dataCorruptedError("v", "Vertex data does not match In Tangents and Out Tangents");
    }
    elements_.reserve(*points.count() + 1);
    while (!points.isAtEnd()) {
        const CGPoint point = points.decode<CGPoint>();
        const CGPoint in = inPoints.decode<CGPoint>();
        const CGPoint out = outPoints.decode<CGPoint>();
        addVertex({point, point + in, point + out});
    }
    if (closed_ && !elements_.empty()) addVertex(closingVertex(elements_.front().vertex));
}

BezierPath::BezierPath(JSONValue value) : BezierPath(AnyInitializer<BezierPath>::make(value)) {}

std::optional<BezierPath> BezierPath::fromValue(JSONValue value, InitializableSite* failure) {
    std::optional<JSONObject> object = value.objectValue();
    if (const auto list = convertUntyped<JSONObjectArray>(value); list && !list->empty()) {
        object = *list->begin();
    }
    if (!object) return failedAt(failure, {kFile, 420});
    const auto points = lenientValue<JSONArray>(*object, "v");
    if (!points) return failedAt(failure, {kFile, 423});
    const auto inPoints = lenientValue<JSONArray>(*object, "i");
    if (!inPoints) return failedAt(failure, {kFile, 424});
    const auto outPoints = lenientValue<JSONArray>(*object, "o");
    if (!outPoints) return failedAt(failure, {kFile, 425});
    const std::size_t count = points->size();
    if (inPoints->size() != count || outPoints->size() != count) return failedAt(failure, {kFile, 430});
    BezierPath path;
    path.closed_ = convertUntyped<bool>(object->find("c")).value_or(true);
    path.elements_.reserve(count + 1);
    auto in = inPoints->begin();
    auto out = outPoints->begin();
    for (JSONValue pointValue : *points) {
        const auto point = pointFromValue(pointValue, failure);
        if (!point) return std::nullopt;
        const auto inTangent = pointFromValue(*in++, failure);
        if (!inTangent) return std::nullopt;
        const auto outTangent = pointFromValue(*out++, failure);
        if (!outTangent) return std::nullopt;
        path.addVertex({*point, *point + *inTangent, *point + *outTangent});
    }
    if (path.closed_ && !path.elements_.empty()) path.addVertex(closingVertex(path.elements_.front().vertex));
    return path;
}

std::optional<BezierPath> Decodable<BezierPath>::probe(JSONValue value) {
    std::optional<JSONObject> object = value.objectValue();
    if (!object) {
        const auto array = value.arrayValue();
        if (!array || array->empty()) return std::nullopt;
        object = (*array->begin()).objectValue();
        if (!object) return std::nullopt;
    }
    bool closed = true;
    if (const JSONValue c = object->find("c"); c.isPresent() && !c.isNull()) {
        const auto flag = c.boolValue();
        if (!flag) return std::nullopt;
        closed = *flag;
    }
    const auto points = object->find("v").arrayValue();
    const auto inPoints = object->find("i").arrayValue();
    const auto outPoints = object->find("o").arrayValue();
    if (!points || !inPoints || !outPoints) return std::nullopt;
    if (points->size() != inPoints->size() || points->size() != outPoints->size()) return std::nullopt;
    // The platform's point: an array whose first two elements are numbers.
    const auto point = [](JSONValue json) -> std::optional<CGPoint> {
        const auto array = json.arrayValue();
        if (!array) return std::nullopt;
        auto it = array->begin();
        if (it == array->end()) return std::nullopt;
        const auto x = Decodable<double>::probe(*it++);
        if (!x || it == array->end()) return std::nullopt;
        const auto y = Decodable<double>::probe(*it);
        if (!y) return std::nullopt;
        return CGPoint{*x, *y};
    };
    BezierPath path;
    path.setClosed(closed);
    path.reserve(points->size() + 1);
    auto in = inPoints->begin();
    auto out = outPoints->begin();
    for (JSONValue pointValue : *points) {
        const auto p = point(pointValue);
        const auto i = point(*in++);
        const auto o = point(*out++);
        if (!p || !i || !o) return std::nullopt;
        path.addVertex({*p, *p + *i, *p + *o});
    }
    if (closed && !path.elements().empty()) path.addVertex(closingVertex(path.elements().front().vertex));
    return path;
}

void BezierPath::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("c", closed_);
    UnkeyedEncodingContainer points = container.nestedUnkeyedContainer("v");
    UnkeyedEncodingContainer inPoints = container.nestedUnkeyedContainer("i");
    UnkeyedEncodingContainer outPoints = container.nestedUnkeyedContainer("o");
    // Only a closing vertex is left out (decoding adds it back): a closed path whose last vertex
    // is a real one, as rounded corners and polygons make, keeps it.
    std::size_t count = elements_.size();
    if (closed_ && count >= 2) {
        const CurveVertex& first = elements_.front().vertex;
        const CurveVertex& last = elements_.back().vertex;
        if (last.point == first.point && last.inTangent == first.inTangent) --count;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const CurveVertex& vertex = elements_[k].vertex;
        points.encode(vertex.point);
        inPoints.encode(vertex.inTangent - vertex.point);
        outPoints.encode(vertex.outTangent - vertex.point);
    }
}

CGMutablePathRef BezierPath::cgPath() const {
    CGMutablePathRef path = CGMutablePath::make();
    addTo(*path);
    return path;
}

void BezierPath::addTo(CGMutablePath& path) const {
    if (!elements_.empty()) {
        path.move(elements_.front().vertex.point);
        for (std::size_t k = 1; k < elements_.size(); ++k) {
            const CurveVertex& previous = elements_[k - 1].vertex;
            const CurveVertex& vertex = elements_[k].vertex;
            const CGPoint out = previous.outTangent - previous.point;
            const CGPoint in = vertex.inTangent - vertex.point;
            if (out == CGPoint{} && in == CGPoint{}) {
                path.addLine(vertex.point);
            } else {
                path.addCurve(vertex.point, previous.outTangent, vertex.inTangent);
            }
        }
    }
    if (closed_) path.closeSubpath();
}

std::vector<BezierPath> BezierPath::trim(CGFloat fromLength, CGFloat toLength, CGFloat offsetLength) const {
    if (elements_.size() < 2 || fromLength == toLength) return {};
    // Without length there is nothing to take (and the positions below would divide by zero).
    if (!(length_ > 0)) return {};
    const CGFloat len = length_;
    CGFloat end = std::fmod(toLength + offsetLength, len);
    CGFloat start = std::fmod(fromLength + offsetLength, len);
    if (end < 0) end += len;
    if (start < 0) start += len;
    if (end == 0) end = len;
    if (start == len) start = 0;
    if ((start == 0 && end == len) || start == end) return {*this};
    if (start > end) {
        const PathLengthRange ranges[] = {{0, end}, {start, len}};
        return trimPathAtLengths(ranges);
    }
    const PathLengthRange range[] = {{start, end}};
    return trimPathAtLengths(range);
}

std::vector<BezierPath> BezierPath::trimPathAtLengths(std::span<const PathLengthRange> positions) const {
    std::vector<BezierPath> results;
    if (positions.empty()) return results;
    // One working copy, cut in place, so that a later range goes on where the last one ended.
    std::vector<PathElement> working = elements_;
    CGFloat d = 0;
    std::size_t k = 0;
    for (const PathLengthRange& range : positions) {
        BezierPath result;
        bool finished = false;
        while (k < working.size() && !finished) {
            const CGFloat m = working[k].length;
            const CGFloat t = d + m;
            if (range.start > t) {
                d = t;
                ++k;
            } else if (range.start == t) {
                result.elements_.assign(1, PathElement(working[k].vertex));
                result.length_ = 0;
                d = t;
                ++k;
            } else if (k > 0 && d < range.start && result.elements_.empty()) {
                const CurveSplit split = working[k - 1].vertex.trimCurve(
                    working[k].vertex, range.start - d, m, kTrimCorrections, kTrimAccuracy);
                working[k - 1] = PathElement(split.trimPoint);
                working[k] = PathElement(split.trimPoint.curveLength(split.end, kCurveLengthSamples), split.end);
                d += split.start.curveLength(split.trimPoint, kCurveLengthSamples);
                result.elements_.assign(1, PathElement(split.trimPoint));
            } else if (t < range.end) {
                result.appendElement(working[k]);
                d = t;
                ++k;
            } else {
                if (t == range.end) {
                    result.appendElement(working[k]);
                    d = t;
                    ++k;
                } else if (d < range.end && k > 0) {
                    const CurveSplit split = working[k - 1].vertex.trimCurve(
                        working[k].vertex, range.end - d, m, kTrimCorrections, kTrimAccuracy);
                    if (!result.elements_.empty()) {
                        CurveVertex& last = result.elements_.back().vertex;
                        last.outTangent = split.start.outTangent;
                    }
                    const CGFloat h = split.start.curveLength(split.trimPoint, kCurveLengthSamples);
                    result.appendElement(PathElement(h, split.trimPoint));
                    working[k] = PathElement(split.trimPoint.curveLength(split.end, kCurveLengthSamples), split.end);
                    working[k - 1] = PathElement(split.trimPoint);
                    d += h;
                }
                finished = true;
            }
        }
        results.push_back(std::move(result));
        // The last element was handled without reaching the end of the range.
        if (!finished) break;
    }
    return results;
}

} // namespace tavelo
