/*
 * Turns a reported problem into a one-line issue, then either stores it until the root takes it or
 * throws it, depending on the tracker's mode.
 */
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"

#include <algorithm>

namespace tavelo {

std::string CompatibilityIssue::description() const { return "[" + context + "] " + message; }

void CompatibilityTracker::reportCompatibilityIssue(std::string_view message, std::string context) {
    // Must run before context is moved into the issue below, since the check reads it.
    logger_->assert_([&] { return !context.empty(); }, "Compatibility issue context is unexpectedly empty");
    std::string text(message);
    // The text of multipleKeyframes, for one, has a line feed: "keyframes\nfor" is stored as
    // "keyframes for".
    std::replace(text.begin(), text.end(), '\n', ' ');
    CompatibilityIssue issue{std::move(text), std::move(context)};
    // In abort mode the Error alone carries the issue, and issues_ stays as it was.
    if (mode_ == Mode::abort) throw Error(std::move(issue));
    issues_.push_back(std::move(issue));
}

namespace CompatibilityMessage {

std::string multipleKeyframes(std::string_view valuesName) {
    return "The Core Animation rendering engine does not support animating multiple keyframes\nfor " +
           std::string(valuesName) + " values, due to limitations of Core Animation.";
}

std::string manyTimeRemappingLayers(std::size_t layerCount, std::size_t frameCount) {
    return "This animation has a very large number of layers with time remapping (" + std::to_string(layerCount) +
           " layers over " + std::to_string(frameCount) +
           " frames) so will perform poorly with the Core Animation rendering engine.";
}

std::string unexpectedShapeType(std::string_view shapeItem) {
    return "Unexpected shape type " + std::string(shapeItem);
}

} // namespace CompatibilityMessage
} // namespace tavelo
