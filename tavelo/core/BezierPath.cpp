/*
 * Reads, writes, measures, draws and trims outlines made of cubic curves. Decoding turns relative
 * tangents into absolute ones and closes the outline with an explicit last vertex; encoding
 * reverses both steps. Lengths sit in one lazily allocated array, with the total first and then
 * one entry per element, which queries publish atomically and copies, moves and appends keep in
 * step with the elements. Trimming wraps the requested range into the path's length, then walks
 * the elements once, splitting curves where a range starts or ends.
 */
#include "tavelo/core/BezierPath.hpp"

#include "tavelo/core/CGPointExtension.hpp"
#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace tavelo {

namespace {

// Goes into the failure sites that fromValue reports, next to a number that tells its checks
// apart.
constexpr std::string_view kFile = "BezierPath";
constexpr int kTrimCorrections = 3;
constexpr CGFloat kTrimAccuracy = 1.0;

constexpr CGPoint operator+(CGPoint a, CGPoint b) noexcept { return {a.x + b.x, a.y + b.y}; }
constexpr CGPoint operator-(CGPoint a, CGPoint b) noexcept { return {a.x - b.x, a.y - b.y}; }

// The vertex that the decoders append to close a path: back at the first point, arriving through
// the first vertex's inTangent.
constexpr CurveVertex closingVertex(const CurveVertex& first) noexcept {
    // The outgoing tangent equals the point, so it is zero relative to it: no curve leaves this
    // vertex.
    return {first.point, first.inTangent, first.point};
}

} // namespace

// Keeps measurements that were already taken. If another thread is only now measuring the source,
// the copy may start unmeasured and then measures itself on its first query.
BezierPath::BezierPath(const BezierPath& other)
    : elements_(other.elements_), closed_(other.closed_), lengths_(other.copiedLengths()) {}

// Taking the array out of the source leaves null behind, so only one of the two paths frees it.
BezierPath::BezierPath(BezierPath&& other) noexcept
    : elements_(std::move(other.elements_)), closed_(other.closed_), lengths_(other.lengths_.exchange(nullptr)) {}

BezierPath& BezierPath::operator=(const BezierPath& other) {
    // The copy is complete before this path changes, so a failed allocation leaves the path as it
    // was.
    if (this != &other) *this = BezierPath(other);
    return *this;
}

BezierPath& BezierPath::operator=(BezierPath&& other) noexcept {
    if (this != &other) {
        elements_ = std::move(other.elements_);
        closed_ = other.closed_;
        // The inner exchange takes the source's array and leaves it null; the outer one installs
        // that array and hands back this path's old one to be freed.
        delete[] lengths_.exchange(other.lengths_.exchange(nullptr));
    }
    return *this;
}

BezierPath::~BezierPath() { delete[] lengths_.load(); }

// Expects one length per element, the first being 0. Lengths {0, 4, 6} are stored as {10, 0, 4,
// 6}. The closed flag keeps its default, so the path is open.
BezierPath::BezierPath(std::vector<PathElement> elements, std::span<const CGFloat> lengths)
    : elements_(std::move(elements)) {
    auto measurements = std::make_unique_for_overwrite<CGFloat[]>(lengths.size() + 1);
    CGFloat total = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        measurements[k + 1] = lengths[k];
        total += lengths[k];
    }
    measurements[0] = total;
    lengths_.store(measurements.release());
}

CGFloat* BezierPath::copiedLengths() const {
    // The acquire pairs with the release in measured(), so the entries are visible once the
    // pointer is.
    const CGFloat* lengths = lengths_.load(std::memory_order_acquire);
    if (!lengths) return nullptr;
    CGFloat* copy = new CGFloat[elements_.size() + 1];
    std::copy_n(lengths, elements_.size() + 1, copy);
    return copy;
}

// Fills the cache on the first query and returns the published array. It is const and may run on
// several threads at once, but not while another thread changes the path, since addVertex,
// assignment and destruction free the array.
const CGFloat* BezierPath::measured() const {
    if (const CGFloat* lengths = lengths_.load(std::memory_order_acquire)) return lengths;
    const std::size_t count = elements_.size();
    auto measurements = std::make_unique_for_overwrite<CGFloat[]>(count + 1);
    CGFloat total = 0;
    // No curve arrives at the first element. An empty path has only the slot for the total, so
    // this write needs the check.
    if (count > 0) measurements[1] = 0;
    for (std::size_t k = 1; k < count; ++k) {
        const CGFloat length = elements_[k - 1].vertex.curveLength(elements_[k].vertex, kCurveLengthSamples);
        measurements[k + 1] = length;
        total += length;
    }
    measurements[0] = total;
    // A query that raced this one may have published first: its measurements are the same.
    CGFloat* published = nullptr;
    // The release makes the filled entries visible to threads that load the pointer. When the
    // exchange fails, published receives the other thread's array, and the local one is freed on
    // return.
    if (lengths_.compare_exchange_strong(published, measurements.get(), std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
        return measurements.release();
    }
    return published;
}

// An unmeasured path only gains an element. A measured one gets a larger array: {10, 0, 4, 6} and
// a new curve of length 5 become {15, 0, 4, 6, 5}. Pointers and spans from earlier length queries
// then dangle.
void BezierPath::addVertex(const CurveVertex& vertex) {
    CGFloat* lengths = lengths_.load();
    if (!lengths) {
        elements_.emplace_back(vertex);
        return;
    }
    const std::size_t count = elements_.size();
    auto measurements = std::make_unique_for_overwrite<CGFloat[]>(count + 2);
    std::copy_n(lengths, count + 1, measurements.get());
    const CGFloat length = count == 0 ? 0 : elements_.back().vertex.curveLength(vertex, kCurveLengthSamples);
    measurements[count + 1] = length;
    measurements[0] += length;
    // Appending comes before the swap because it may throw: the old array then still matches the
    // old elements, and the new one is freed by its owner.
    elements_.emplace_back(vertex);
    delete[] lengths_.exchange(measurements.release());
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
    // The loop below steps through the three lists together and tests only the points for their
    // end, so the counts have to agree first.
    if (points.count() != inPoints.count() || points.count() != outPoints.count()) {
        throw container.dataCorruptedError("v", "Vertex data does not match In Tangents and Out Tangents");
    }
    // One more than the points leaves room for the closing vertex.
    elements_.reserve(*points.count() + 1);
    while (!points.isAtEnd()) {
        const CGPoint point = points.decode<CGPoint>();
        const CGPoint in = inPoints.decode<CGPoint>();
        const CGPoint out = outPoints.decode<CGPoint>();
        // Tangents are stored absolute: the point (10, 20) with the in-tangent (-3, 0) gets its
        // inTangent at (7, 20).
        addVertex({point, point + in, point + out});
    }
    // A closed path of four points ends up with five elements. An empty one stays empty, as there
    // is no first vertex to return to.
    if (closed_ && !elements_.empty()) addVertex(closingVertex(elements_.front().vertex));
}

BezierPath::BezierPath(JSONValue value) : BezierPath(AnyInitializer<BezierPath>::make(value)) {}

std::optional<BezierPath> BezierPath::fromValue(JSONValue value, InitializableSite* failure) {
    std::optional<JSONObject> object = value.objectValue();
    // An empty list does not replace object, so it ends at the failure below.
    if (const auto list = convertUntyped<JSONObjectArray>(value); list && !list->empty()) {
        object = *list->begin();
    }
    if (!object) return failedAt(failure, {kFile, 420});
    const auto [v, i, o, c] = object->findAll({"v", "i", "o", "c"});
    const auto points = convertUntyped<JSONArray>(v);
    if (!points) return failedAt(failure, {kFile, 423});
    const auto inPoints = convertUntyped<JSONArray>(i);
    if (!inPoints) return failedAt(failure, {kFile, 424});
    const auto outPoints = convertUntyped<JSONArray>(o);
    if (!outPoints) return failedAt(failure, {kFile, 425});
    const std::size_t count = points->size();
    if (inPoints->size() != count || outPoints->size() != count) return failedAt(failure, {kFile, 430});
    BezierPath path;
    // A "c" that does not convert to a boolean counts as closed here, whereas probe rejects a
    // value other than null that is not a boolean.
    path.closed_ = convertUntyped<bool>(c).value_or(true);
    path.elements_.reserve(count + 1);
    // Points are nearly always [x, y]: read in place, the other forms by the general read.
    const auto pointAt = [failure](JSONValue value) {
        if (const auto array = value.arrayValue()) {
            double xy[2];
            // Fewer than two numbers, or a failed read, falls through to pointFromValue, which is
            // given the failure site. The callers below therefore return none without setting a
            // site of their own.
            if (const auto numbers = array->readNumbers(xy); numbers && *numbers >= 2) return std::optional(CGPoint{xy[0], xy[1]});
        }
        return pointFromValue(value, failure);
    };
    auto in = inPoints->begin();
    auto out = outPoints->begin();
    for (JSONValue pointValue : *points) {
        const auto point = pointAt(pointValue);
        if (!point) return std::nullopt;
        const auto inTangent = pointAt(*in++);
        if (!inTangent) return std::nullopt;
        const auto outTangent = pointAt(*out++);
        if (!outTangent) return std::nullopt;
        // A new path is not measured yet: nothing to extend but its elements.
        path.elements_.emplace_back(CurveVertex{*point, *point + *inTangent, *point + *outTangent});
    }
    if (path.closed_ && !path.elements_.empty()) path.elements_.emplace_back(closingVertex(path.elements_.front().vertex));
    return path;
}

// Follows the same layout as the decoder, but answers none at the first mismatch, so a caller can
// go on to try another form. It builds the path through the public methods.
std::optional<BezierPath> Decodable<BezierPath>::probe(JSONValue value) {
    std::optional<JSONObject> object = value.objectValue();
    if (!object) {
        const auto array = value.arrayValue();
        if (!array || array->empty()) return std::nullopt;
        // Only the first entry of the array is looked at; any others are ignored.
        object = (*array->begin()).objectValue();
        if (!object) return std::nullopt;
    }
    bool closed = true;
    // A missing or null "c" leaves the path closed.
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
        // The end is checked before each of the two reads, so [] and [1] give none instead of
        // reading past the array.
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
    // With a single vertex, first and last are the same element, and it would be dropped as its
    // own closing vertex without the lower bound of 2.
    if (closed_ && count >= 2) {
        const CurveVertex& first = elements_.front().vertex;
        const CurveVertex& last = elements_.back().vertex;
        // The outgoing tangent takes no part in the comparison. Five elements of a closed square
        // are written as four points, and decoding adds the fifth again.
        if (last.point == first.point && last.inTangent == first.inTangent) --count;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const CurveVertex& vertex = elements_[k].vertex;
        points.encode(vertex.point);
        // Undoes the addition made when decoding, as the written tangents are relative to their
        // points.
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
            // Only the tangents that face each other across this segment matter: the previous
            // vertex's outgoing and this vertex's incoming one. If either is set, the segment is a
            // curve.
            if (out == CGPoint{} && in == CGPoint{}) {
                path.addLine(vertex.point);
            } else {
                path.addCurve(vertex.point, previous.outTangent, vertex.inTangent);
            }
        }
    }
    if (closed_) path.closeSubpath();
}

// Reduces both ends to positions within one lap and picks the whole path, one range or two. On a
// length of 100, a trim from 80 to 120 becomes {0, 20} and {80, 100}.
std::vector<BezierPath> BezierPath::trim(CGFloat fromLength, CGFloat toLength, CGFloat offsetLength) const {
    if (elements_.size() < 2 || fromLength == toLength) return {};
    const CGFloat len = length();
    // Without length there is nothing to take (and the positions below would divide by zero).
    if (!(len > 0)) return {};
    CGFloat end = std::fmod(toLength + offsetLength, len);
    CGFloat start = std::fmod(fromLength + offsetLength, len);
    // fmod keeps the sign of its first argument, so a position of -30 on a length of 100 stays -30
    // and becomes 70 here.
    if (end < 0) end += len;
    if (start < 0) start += len;
    // An end on a full lap wraps to 0 but means the end of the path: 50 to 100 on a length of 100
    // has to stay {50, 100}.
    if (end == 0) end = len;
    // Adding the length to a tiny negative start can round to the length itself, which is the
    // first point again.
    if (start == len) start = 0;
    // Equal requested ends have already returned, so equal wrapped ends mean whole laps, such as
    // 30 to 130 on a length of 100. The copy keeps the closed flag, unlike the cut pieces.
    if ((start == 0 && end == len) || start == end) return {*this};
    if (start > end) {
        const PathLengthRange ranges[] = {{0, end}, {start, len}};
        return trimPathAtLengths(ranges);
    }
    const PathLengthRange range[] = {{start, end}};
    return trimPathAtLengths(range);
}

// Walks the elements once for all ranges. With lengths {0, 10, 10} and the range {5, 15}, it cuts
// the first curve at 5, takes the element at 10 and cuts the second curve 5 further on, giving
// three vertices.
std::vector<BezierPath> BezierPath::trimPathAtLengths(std::span<const PathLengthRange> positions) const {
    std::vector<BezierPath> results;
    if (positions.empty()) return results;
    // One working copy, cut in place, so that a later range goes on where the last one ended.
    std::vector<PathElement> working = elements_;
    const std::span<const CGFloat> measuredLengths = elementLengths();
    // Copied because each cut rewrites entries, while the measured ones belong to this path and
    // may be read by other threads.
    std::vector<CGFloat> workingLengths(measuredLengths.begin(), measuredLengths.end());
    // d is the length covered so far and k the next element to reach. Both outlive a range, so the
    // ranges must come in increasing order.
    CGFloat d = 0;
    std::size_t k = 0;
    for (const PathLengthRange& range : positions) {
        // The pieces carry the lengths measured while cutting.
        std::vector<PathElement> elements;
        std::vector<CGFloat> lengths;
        // Begins a piece: no curve arrives at its first vertex, so its length is 0.
        const auto start = [&](const CurveVertex& vertex) {
            elements.assign(1, PathElement(vertex));
            lengths.assign(1, 0);
        };
        const auto append = [&](CGFloat length, const CurveVertex& vertex) {
            elements.emplace_back(vertex);
            lengths.push_back(length);
        };
        bool finished = false;
        while (k < working.size() && !finished) {
            const CGFloat m = workingLengths[k];
            const CGFloat t = d + m;
            if (range.start > t) {
                d = t;
                ++k;
            } else if (range.start == t) {
                start(working[k].vertex);
                d = t;
                // The range starts exactly on this vertex, so it is taken whole and no curve is
                // cut.
                ++k;
            } else if (k > 0 && d < range.start && elements.empty()) {
                const CurveSplit split = working[k - 1].vertex.trimCurve(
                    working[k].vertex, range.start - d, m, kTrimCorrections, kTrimAccuracy);
                // The cut curve's remainder now runs from the trim point at k - 1 to element k. k
                // stays put, so the next pass handles that remainder and can cut it again if the
                // range also ends there.
                working[k - 1] = PathElement(split.trimPoint);
                workingLengths[k - 1] = 0;
                working[k] = PathElement(split.end);
                workingLengths[k] = split.trimPoint.curveLength(split.end, kCurveLengthSamples);
                // Advances by the measured length of the cut part, which may fall slightly short
                // of range.start. The elements.empty() test in this branch keeps that from cutting
                // a second time.
                d += split.start.curveLength(split.trimPoint, kCurveLengthSamples);
                start(split.trimPoint);
            } else if (t < range.end) {
                append(m, working[k].vertex);
                d = t;
                ++k;
            } else {
                if (t == range.end) {
                    append(m, working[k].vertex);
                    d = t;
                    ++k;
                } else if (d < range.end && k > 0) {
                    const CurveSplit split = working[k - 1].vertex.trimCurve(
                        working[k].vertex, range.end - d, m, kTrimCorrections, kTrimAccuracy);
                    // The split changes the outgoing tangent of the curve's first vertex. That
                    // vertex is already in the piece, so it is updated there to keep the shape up
                    // to the cut.
                    if (!elements.empty()) elements.back().vertex.outTangent = split.start.outTangent;
                    const CGFloat h = split.start.curveLength(split.trimPoint, kCurveLengthSamples);
                    append(h, split.trimPoint);
                    // What lies beyond the cut stays at element k for the next range.
                    working[k] = PathElement(split.end);
                    workingLengths[k] = split.trimPoint.curveLength(split.end, kCurveLengthSamples);
                    working[k - 1] = PathElement(split.trimPoint);
                    workingLengths[k - 1] = 0;
                    d += h;
                }
                // Set even when neither case above applied, since k would not move and the loop
                // would not end.
                finished = true;
            }
        }
        // A piece is added even if the elements ran out before the range ended, and then holds
        // what was collected so far.
        results.push_back(BezierPath(std::move(elements), lengths));
        // The last element was handled without reaching the end of the range.
        if (!finished) break;
    }
    return results;
}

} // namespace tavelo
