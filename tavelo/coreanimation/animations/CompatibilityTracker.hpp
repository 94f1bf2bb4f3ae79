#pragma once

#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/TaveloLogger.hpp"

#include <concepts>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// A feature that the Core Animation engine cannot express, and where it was met.
struct CompatibilityIssue {
    std::string message;
    std::string context;

    // "[context] message", as the playback layer prints issues.
    std::string description() const;

    friend bool operator==(const CompatibilityIssue&, const CompatibilityIssue&) = default;
};

// Collects the issues of one Core Animation root: track mode records them, abort mode stops the
// build at the first one by throwing `Error`.
class CompatibilityTracker {
public:
    enum class Mode { abort, track };

    // The one error of the engine: encounteredCompatibilityIssue.
    class Error : public std::exception {
    public:
        explicit Error(CompatibilityIssue issue) : issue_(std::move(issue)), text_(issue_.description()) {}
        const CompatibilityIssue& encounteredCompatibilityIssue() const noexcept { return issue_; }
        const char* what() const noexcept override { return text_.c_str(); }

    private:
        CompatibilityIssue issue_;
        std::string text_;
    };

    CompatibilityTracker(Mode mode, std::shared_ptr<TaveloLogger> logger) : mode_(mode), logger_(std::move(logger)) {}

    Mode mode() const noexcept { return mode_; }
    const std::shared_ptr<TaveloLogger>& logger() const noexcept { return logger_; }

    // Only the root reads and clears them, after each set-up.
    const std::vector<CompatibilityIssue>& issues() const noexcept { return issues_; }
    std::vector<CompatibilityIssue> takeIssues() noexcept { return std::exchange(issues_, {}); }

    // Line feeds of the message become spaces. An empty context is told to the logger and
    // reported all the same. Throws Error in abort mode.
    void reportCompatibilityIssue(std::string_view message, std::string context);

private:
    Mode mode_;
    std::shared_ptr<TaveloLogger> logger_;
    std::vector<CompatibilityIssue> issues_;
};

// What reports issues: the tree-building and the animation contexts, each with its tracker and
// the text that places an issue.
template <typename P>
concept CompatibilityTrackerProviding = requires(const P& provider) {
    { provider.compatibilityTracker } -> std::convertible_to<std::shared_ptr<CompatibilityTracker>>;
    { provider.compatibilityIssueContext() } -> std::convertible_to<std::string>;
};

template <CompatibilityTrackerProviding P>
void reportCompatibilityIssue(const P& provider, std::string_view message) {
    provider.compatibilityTracker->reportCompatibilityIssue(message, provider.compatibilityIssueContext());
}

// The issues the engine raises, word for word: callers and logs match them.
namespace CompatibilityMessage {
inline constexpr std::string_view complexTimeRemapping =
    "LayerAnimationContext.time(forFrame:) does not support complex time remapping";
inline constexpr std::string_view valueProviderClosure =
    "The Core Animation rendering engine doesn't support Value Providers that vend a closure,\n"
    "because that would require calling the closure on the main thread once per frame.";
inline constexpr std::string_view textAnimators =
    "The Core Animation rendering engine currently doesn't support text animators.";
inline constexpr std::string_view animatedTextColorOverrides =
    "The Core Animation rendering engine currently doesn't support animated text color overrides.";
inline constexpr std::string_view transformPosition =
    "`Transform` values must provide either `position` or `positionX` / `positionY` keyframes";
inline constexpr std::string_view roundedCornersCombinedShapes =
    "Rounded corners support is not currently implemented for combined shape items";
inline constexpr std::string_view roundedCornersPolygons =
    "Rounded corners support is currently not implemented for polygon items";
inline constexpr std::string_view shapeItemLayerPath =
    "`ShapeItemLayer` must contain exactly one `ShapeItem` that draws a `GPPath`";
inline constexpr std::string_view trimsOnFills =
    "The Core Animation rendering engine doesn't currently support applying\n"
    "trims to filled shapes (only stroked shapes).";

// The names the single-keyframe check is used with.
inline constexpr std::string_view repeaterCopies = "repeater copies";
inline constexpr std::string_view strokeDashPattern = "stroke dashPattern";
inline constexpr std::string_view textLayerText = "text layer text";

std::string multipleKeyframes(std::string_view valuesName);
std::string manyTimeRemappingLayers(std::size_t layerCount, std::size_t frameCount);
std::string unexpectedShapeType(std::string_view shapeItem);
} // namespace CompatibilityMessage

// Properties that the engine can show with one value only: a group of more than one keyframe is
// an issue.
template <typename T, CompatibilityTrackerProviding P>
void assertSingleKeyframe(const KeyframeGroup<T>& keyframes, std::string_view valuesName, const P& context) {
    if (keyframes.keyframes().size() == 1) return;
    reportCompatibilityIssue(context, CompatibilityMessage::multipleKeyframes(valuesName));
}

} // namespace tavelo
