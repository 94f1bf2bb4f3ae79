/*
 * Turns lists of keyframes into values at a frame. A call to value() first moves a cached pair of
 * neighbouring indices to the span around the frame, then eases and interpolates between those two
 * keyframes, or returns the end keyframe's value when just one index is set. hasUpdate() moves
 * nothing and judges a frame against the pair left by the latest value() call, so the two are
 * meant to alternate. The group class runs one interpolator per list and gathers the results in
 * list order.
 */
#pragma once

#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/Keyframe.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tavelo {

// Evaluates a list of keyframes at any frame. The span around the last evaluated frame stays
// cached, so playing forwards or backwards moves it a step at a time. One thread at a time.
template <AnyInterpolatable T>
class KeyframeInterpolator {
public:
    explicit KeyframeInterpolator(std::vector<Keyframe<T>> keyframes) : keyframes_(std::move(keyframes)) {}
    // Copies the keyframes, so the storage behind the span may go away afterwards.
    explicit KeyframeInterpolator(std::span<const Keyframe<T>> keyframes)
        : keyframes_(keyframes.begin(), keyframes.end()) {}

    const std::vector<Keyframe<T>>& keyframes() const noexcept { return keyframes_; }
    std::optional<CGFloat> lastUpdatedFrame() const noexcept { return lastUpdatedFrame_; }
    std::optional<std::size_t> leadingIndex() const noexcept { return leadingIndex_; }
    std::optional<std::size_t> trailingIndex() const noexcept { return trailingIndex_; }

    // The value at `frame`. Without keyframes: T's default value.
    T value(CGFloat frame) {
        updateSpanIndices(frame);
        lastUpdatedFrame_ = frame;
        if (leadingIndex_ && trailingIndex_) {
            const Keyframe<T>& leading = keyframes_[*leadingIndex_];
            const Keyframe<T>& trailing = keyframes_[*trailingIndex_];
            return leading.interpolate(trailing, leading.interpolatedProgress(trailing, frame));
        }
        if (leadingIndex_) return keyframes_[*leadingIndex_].value;
        if (trailingIndex_) return keyframes_[*trailingIndex_].value;
        return T{};
    }

    // Whether value(frame) may differ from the last value; reads the cached span only.
    bool hasUpdate(CGFloat frame) const noexcept {
        if (!lastUpdatedFrame_) return true;
        // After the last keyframe the value stands still. With times 0 and 20 and a last value at
        // 25, frame 30 gives false, while 20 and 10 give true.
        if (leadingIndex_ && !trailingIndex_) return !(frame > keyframes_[*leadingIndex_].time);
        if (trailingIndex_ && !leadingIndex_) return !(frame < keyframes_[*trailingIndex_].time);
        if (leadingIndex_ && trailingIndex_) {
            const Keyframe<T>& leading = keyframes_[*leadingIndex_];
            // A hold keeps the leading value strictly inside its span: for a hold from 10 to 20,
            // frame 15 gives false, 10 and 20 give true.
            return !(leading.isHold && leading.time < frame && frame < keyframes_[*trailingIndex_].time);
        }
        return true;
    }

private:
    // Leaves leading at the last keyframe whose time is not after the frame and trailing at the
    // next one. This relies on times that never decrease along the list. With times 0, 10 and 20,
    // a first call at 15 seeds 0 and 1 and steps to 1 and 2; a later call at 5 steps back to 0 and
    // 1.
    void updateSpanIndices(CGFloat frame) noexcept {
        const std::size_t n = keyframes_.size();
        if (n == 0) {
            leadingIndex_.reset();
            trailingIndex_.reset();
            return;
        }
        // A lone keyframe leads even for frames before its time, so its value holds everywhere.
        if (n == 1) {
            leadingIndex_ = 0;
            trailingIndex_.reset();
            return;
        }
        const auto time = [this](std::size_t i) { return keyframes_[i].time; };
        if (!leadingIndex_ && !trailingIndex_) {
            if (time(0) > frame) {
                trailingIndex_ = 0;
            } else {
                leadingIndex_ = 0;
                trailingIndex_ = 1;
            }
        }
        if (trailingIndex_ && frame >= time(*trailingIndex_)) {
            do {
                leadingIndex_ = trailingIndex_;
                // The break is needed because the loop condition would read the index that was
                // just reset.
                if (*trailingIndex_ + 1 == n) {
                    trailingIndex_.reset();
                    break;
                }
                trailingIndex_ = *trailingIndex_ + 1;
            } while (time(*trailingIndex_) <= frame);
            return;
        }
        if (leadingIndex_ && time(*leadingIndex_) > frame) {
            do {
                trailingIndex_ = leadingIndex_;
                if (*leadingIndex_ == 0) {
                    leadingIndex_.reset();
                    break;
                }
                leadingIndex_ = *leadingIndex_ - 1;
            } while (time(*leadingIndex_) > frame);
        }
    }

    std::vector<Keyframe<T>> keyframes_;
    std::optional<CGFloat> lastUpdatedFrame_;
    // When both are set, trailing is leading + 1. Leading alone means the last keyframe was
    // reached, trailing alone that the frame is before the first.
    std::optional<std::size_t> leadingIndex_;
    std::optional<std::size_t> trailingIndex_;
};

// Several keyframe lists evaluated together (the dash pattern of a stroke).
template <AnyInterpolatable T>
class GroupInterpolator {
public:
    explicit GroupInterpolator(const std::vector<std::vector<Keyframe<T>>>& keyframeGroups) {
        keyframeInterpolators_.reserve(keyframeGroups.size());
        for (const auto& keyframes : keyframeGroups) keyframeInterpolators_.emplace_back(keyframes);
    }

    std::vector<T> value(CGFloat frame) {
        std::vector<T> values;
        values.reserve(keyframeInterpolators_.size());
        for (auto& interpolator : keyframeInterpolators_) values.push_back(interpolator.value(frame));
        return values;
    }

    // One changed list is enough, since value() evaluates them all; without lists there is nothing
    // to update.
    bool hasUpdate(CGFloat frame) const noexcept {
        for (const auto& interpolator : keyframeInterpolators_) {
            if (interpolator.hasUpdate(frame)) return true;
        }
        return false;
    }

    const std::vector<KeyframeInterpolator<T>>& keyframeInterpolators() const noexcept { return keyframeInterpolators_; }

private:
    std::vector<KeyframeInterpolator<T>> keyframeInterpolators_;
};

} // namespace tavelo
