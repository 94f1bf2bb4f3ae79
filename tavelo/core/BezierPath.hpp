#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/CurveVertex.hpp"
#include "tavelo/core/PathDirection.hpp"
#include "tavelo/core/PathElement.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include <atomic>
#include <optional>
#include <span>
#include <vector>

namespace tavelo {

// Polygons and stars take their point count from the document; more points than this are built
// as this many. Each point adds two vertices: 10,000 points lie less than a pixel apart on any star
// that fits a screen, and a count from the document cannot build millions of vertices.
inline constexpr CGFloat kMaxPolystarPoints = 10'000;

// A range of a path's length, from its first point.
struct PathLengthRange {
    CGFloat start = 0;
    CGFloat end = 0;
};

// An outline of cubic curves: the curve to element k runs from element k−1's point through its
// outTangent and element k's inTangent to element k's point. `length` is the sum of the element
// lengths as they were added. A closed path read from a document carries an explicit last
// vertex back at its first point; `closed` additionally closes the drawn subpath.
//
// Most decoded paths are never measured, so the lengths are measured on the first query, all at
// once. Decoded paths are read from several threads: the first queries may race, and each then
// measures on its own and the first to finish publishes.
class BezierPath {
public:
    BezierPath() = default;
    BezierPath(const BezierPath& other);
    BezierPath(BezierPath&& other) noexcept;
    BezierPath& operator=(const BezierPath& other);
    BezierPath& operator=(BezierPath&& other) noexcept;
    ~BezierPath();

    // {"c": closed, "v": points, "i": in-tangents, "o": out-tangents} (tangents relative to their
    // points), or an array whose first entry is such an object. Without "c" the path is closed.
    explicit BezierPath(const Decoder& decoder);
    // The dictionary decoder's form of the same; throws InitializableError ("BezierPath").
    explicit BezierPath(JSONValue value);
    // The same without throwing: none, and the failing read in `failure`.
    static std::optional<BezierPath> fromValue(JSONValue value, InitializableSite* failure = nullptr);

    // Writes the vertices that decoding reads back: a closed path's closing vertex is left out.
    void encode(Encoder& encoder) const;

    const std::vector<PathElement>& elements() const noexcept { return elements_; }
    bool closed() const noexcept { return closed_; }
    void setClosed(bool closed) noexcept { closed_ = closed; }
    CGFloat length() const { return measured()[0]; }
    // The length of the curve that arrives at each element (0 for the first), in element order;
    // valid until the path changes.
    std::span<const CGFloat> elementLengths() const { return {measured() + 1, elements_.size()}; }

    // Appends the vertex; a path already measured measures the curve that reaches it too.
    void addVertex(const CurveVertex& vertex);
    void reserve(std::size_t count) { elements_.reserve(count); }

    // Lines where both facing tangents are absent, cubic curves elsewhere; closed when `closed`.
    CGMutablePathRef cgPath() const;
    // The same elements appended to `path` as a new subpath.
    void addTo(CGMutablePath& path) const;

    // The part from fromLength to toLength, both moved by offsetLength and wrapped around the
    // length (a range past the first point gives two open paths, the part from the first point
    // first). No paths for an empty range or a path without length.
    std::vector<BezierPath> trim(CGFloat fromLength, CGFloat toLength, CGFloat offsetLength) const;
    // One open path per range; the ranges lie within the length, in increasing order.
    std::vector<BezierPath> trimPathAtLengths(std::span<const PathLengthRange> positions) const;

    // The shape builders. Angles are degrees and roundedness percent; every path is closed.
    static BezierPath ellipse(CGSize size, CGPoint center, PathDirection direction);
    static BezierPath rectangle(CGPoint position, CGSize size, CGFloat cornerRadius, PathDirection direction);
    // At most kMaxPolystarPoints points; a count that is not positive (or not a number) gives the
    // first vertex alone.
    static BezierPath polygon(CGPoint position, CGFloat numberOfPoints, CGFloat outerRadius,
                              CGFloat outerRoundedness, CGFloat rotation, PathDirection direction);
    static BezierPath star(CGPoint position, CGFloat outerRadius, CGFloat innerRadius, CGFloat outerRoundedness,
                           CGFloat innerRoundedness, CGFloat numberOfPoints, CGFloat rotation,
                           PathDirection direction);
    // Every sharp vertex replaced by two that round it off with at most `radius` on each side; the
    // path itself when nothing is sharp.
    BezierPath roundCorners(CGFloat radius) const;

    // The lengths are what the vertices make them and take no part.
    friend bool operator==(const BezierPath& a, const BezierPath& b) noexcept {
        return a.closed_ == b.closed_ && a.elements_ == b.elements_;
    }

private:
    // A path of these elements whose lengths are `lengths`, one per element.
    BezierPath(std::vector<PathElement> elements, std::span<const CGFloat> lengths);
    // Appends in order, or reversed with each vertex's tangents swapped when counter-clockwise.
    static BezierPath fromVertices(std::span<const CurveVertex> vertices, PathDirection direction);
    // The measurements, taken now if no query took them yet.
    const CGFloat* measured() const;
    // A copy of the measurements, or null when not taken yet.
    CGFloat* copiedLengths() const;

    std::vector<PathElement> elements_;
    bool closed_ = false;
    // Null until measured, then the total followed by one length per element; it never changes
    // while the path is shared.
    mutable std::atomic<CGFloat*> lengths_{nullptr};
};

// The keyed decoder's read, also tried without throwing (keyframed paths try the constant form
// first).
template <>
struct Decodable<BezierPath> {
    static std::optional<BezierPath> probe(JSONValue value);
    static BezierPath decode(const Decoder& decoder) { return BezierPath(decoder); }
};

} // namespace tavelo
