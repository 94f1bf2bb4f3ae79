// Every leaf value decoder, both forms, over one JSON value; trims and path builders over what
// decoded. Only the decoders' own errors may escape them.
#include "tavelo/core/BezierPath.hpp"
#include "tavelo/core/CGPointExtension.hpp"
#include "tavelo/core/CompoundBezierPath.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/JSONDocument.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace tavelo;

// Each form has its own try block, so a value that one rejects still reaches the other. Each block
// catches only the error type of its own form; an error of the wrong kind escapes and counts as a
// failure.
template <typename T>
void decodeBoth(JSONValue value) {
    try {
        (void)Decoder(value).decode<T>();
    } catch (const DecodingError&) {
    }
    try {
        (void)AnyInitializer<T>::make(value);
    } catch (const InitializableError&) {
    }
}

// A keyframed property in both decoders, evaluated across its frames.
template <typename T>
void decodeGroup(JSONValue value) {
    // Holds none, one or two groups, depending on which decoders accept the value, and each is
    // evaluated in the same way.
    std::vector<KeyframeGroup<T>> groups;
    try {
        groups.push_back(Decoder(value).decode<KeyframeGroup<T>>());
    } catch (const DecodingError&) {
    }
    // This form starts from an object, so numbers, strings and arrays skip it.
    if (const auto object = value.objectValue()) {
        try {
            groups.emplace_back(*object);
        } catch (const InitializableError&) {
        }
    }
    for (const KeyframeGroup<T>& group : groups) {
        // One interpolator serves all the frames, so whatever it keeps between calls is carried
        // along. The frames start before zero, jump far ahead to 1e6 and then go back to 2, which
        // covers seeking in both directions.
        KeyframeInterpolator<T> interpolator(group.keyframes());
        for (double frame : {-1.0, 0.0, 0.5, 3.0, 10.0, 1e6, 2.0}) {
            (void)interpolator.hasUpdate(frame);
            (void)interpolator.value(frame);
        }
        // Coordinates near the largest doubles can sum to infinity, which JSON cannot hold.
        try {
            (void)JSONEncoder::encode(group);
        } catch (const EncodingError&) {
        }
    }
}

void exercisePath(const BezierPath& path) {
    // The trims scale with the path: a length of 100 gives the arguments 20, 90 and 45, then 0, 50
    // and -30. The compound path takes plain fractions instead and holds the same path twice.
    const CGFloat length = path.length();
    (void)path.trim(length * 0.2, length * 0.9, length * 0.45);
    (void)path.trim(0, length * 0.5, -length * 0.3);
    (void)CompoundBezierPath(std::vector<BezierPath>{path, path}).trim(0.1, 0.8, 0.6, false);
    (void)path.roundCorners(3);
    (void)path.cgPath();
    // An accepted path may have no elements, and front() on an empty list is undefined, so the
    // origin is used then. The coordinates also serve as other shape arguments below, which can
    // therefore be negative or huge.
    const CGPoint first = path.elements().empty() ? CGPoint{} : path.elements().front().vertex.point;
    (void)BezierPath::star(first, 10, 5, 20, 20, first.x, first.y, PathDirection::clockwise);
    (void)BezierPath::polygon(first, first.y, 10, 50, first.x, PathDirection::counterClockwise);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JSONDocument::Limits limits;
    // Sets the parser's byte limit to 1,048,576.
    limits.maxBytes = 1 << 20;
    std::optional<JSONDocument> document;
    try {
        // The document is declared outside the try block so that it outlives the parsing step and
        // the root value taken from it below.
        document.emplace(JSONDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size), limits));
    } catch (const JSONParseError&) {
        return 0;
    }
    const JSONValue root = document->root();
    // Every decoder gets the same root whatever its shape, so each also meets values meant for
    // another type.
    decodeBoth<TaveloVector1D>(root);
    decodeBoth<TaveloVector2D>(root);
    decodeBoth<TaveloVector3D>(root);
    decodeBoth<TaveloColor>(root);
    decodeBoth<CGPoint>(root);
    decodeBoth<std::vector<double>>(root);
    decodeGroup<TaveloVector1D>(root);
    decodeGroup<TaveloVector3D>(root);
    decodeGroup<BezierPath>(root);
    if (auto text = root.stringValue()) (void)hexColorComponents(*text);
    try {
        // A path accepted by both forms is exercised twice, once from each decoder's result.
        exercisePath(BezierPath(root));
    } catch (const InitializableError&) {
    }
    try {
        exercisePath(Decoder(root).decode<BezierPath>());
    } catch (const DecodingError&) {
    }
    return 0;
}
