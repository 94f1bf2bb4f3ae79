/*
 * Decides how several keyframe groups become one: paired by index when the animated groups share a
 * timing, otherwise sampled at even steps across their whole span. The plan looks at timings only;
 * combine then reads it and asks for the values, going the aligned way whenever aligned is set. A
 * span with too many samples is reported first and then given a wider step.
 */
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"

#include <limits>
#include <sstream>

namespace tavelo {

namespace CompatibilityMessage {

// Six significant digits are printed, so 1234567 samples read as 1.23457e+06.
std::string tooManyCombinedKeyframes(double sampleCount) {
    std::ostringstream text;
    text << "The Core Animation rendering engine samples combined keyframes ten times per frame, and these "
         << sampleCount << " samples exceed the limit of " << kMaxCombinedKeyframes << " keyframes per property.";
    return text.str();
}

} // namespace CompatibilityMessage

namespace Keyframes {
namespace {

// Compares exactly, without tolerance. Spatial tangents are left out: groups that differ only
// there still align, and the result carries those of the first animated group.
bool sameTiming(const std::vector<KeyframeTiming>& a, const std::vector<KeyframeTiming>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].time != b[i].time || a[i].isHold != b[i].isHold || a[i].inTangent != b[i].inTangent ||
            a[i].outTangent != b[i].outTangent) {
            return false;
        }
    }
    return true;
}

} // namespace

CombinationPlan plan(const std::vector<std::vector<KeyframeTiming>>& timings, bool alwaysSample,
                     FunctionRef<void(const std::string&)> reportIssue) {
    CombinationPlan combination;
    // A group without keyframes has nothing to give at any time.
    if (std::any_of(timings.begin(), timings.end(), [](const auto& timing) { return timing.empty(); })) {
        // A set but empty list sends combine the aligned way with no rounds, so no group is asked
        // for a value.
        combination.aligned.emplace();
        return combination;
    }
    const std::vector<KeyframeTiming>* reference = nullptr;
    bool aligned = !timings.empty() && !alwaysSample;
    for (const auto& timing : timings) {
        if (timing.size() < 2) continue;
        if (!reference)
            reference = &timing;
        else if (!sameTiming(*reference, timing))
            aligned = false;
    }
    if (aligned) {
        // With constant groups only, the first one's single keyframe gives the time.
        combination.aligned = reference ? *reference : timings.front();
        return combination;
    }

    CGFloat earliest = std::numeric_limits<CGFloat>::infinity();
    CGFloat latest = -std::numeric_limits<CGFloat>::infinity();
    for (const auto& timing : timings) {
        for (const KeyframeTiming& keyframe : timing) {
            earliest = std::min(earliest, keyframe.time);
            latest = std::max(latest, keyframe.time);
        }
    }
    // Without groups earliest is still infinite; leaving here keeps samples at 0.
    if (timings.empty()) return combination;
    combination.start = earliest;
    // A constant value at one time (a constant skewed transform, sampled for time remapping)
    // keeps its one keyframe.
    if (!(earliest < latest)) {
        combination.samples = 1;
        return combination;
    }
    const double samples = std::ceil((latest - earliest) / combination.step);
    if (!(samples <= static_cast<double>(kMaxCombinedKeyframes))) {
        reportIssue(CompatibilityMessage::tooManyCombinedKeyframes(samples));
        // Frames 0 to 7200 would need about 72000 samples, so the step becomes 7200 / 36000 = 0.2.
        combination.step = (latest - earliest) / static_cast<double>(kMaxCombinedKeyframes);
    }
    // Counted as the samples below the latest time, computed as the sampling computes them.
    while (combination.samples < kMaxCombinedKeyframes &&
           std::fma(static_cast<CGFloat>(combination.samples), combination.step, earliest) < latest) {
        // From 0 to 1 this stops at 10, because sample 10 would fall on the latest time; the last
        // one lies at 0.9.
        ++combination.samples;
    }
    return combination;
}

} // namespace Keyframes
} // namespace tavelo
