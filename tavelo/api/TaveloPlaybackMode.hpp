#pragma once

#include "tavelo/api/TaveloLoopMode.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tavelo {

// With a marker: its start frame, or its start frame plus its duration.
enum class TaveloMarkerPosition { start, end };

// A playback request, as a caller says it and as the animation layer records it. Frames are
// frames of the animation, progress a fraction of its frame range, times seconds. An absent start
// plays from the position shown. Equality is structural (numbers numerically: 0 equals -0 and a
// NaN equals nothing, not even itself); the flat cases are other cases than the structured ones.
struct TaveloPlaybackMode {
    struct Progress {
        double progress = 0;
        friend bool operator==(const Progress&, const Progress&) = default;
    };
    struct Frame {
        double frame = 0;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    struct Time {
        double time = 0;
        friend bool operator==(const Time&, const Time&) = default;
    };
    struct FromProgress {
        std::optional<double> fromProgress;
        double toProgress = 0;
        TaveloLoopMode loopMode = TaveloLoopMode::playOnce();
        friend bool operator==(const FromProgress&, const FromProgress&) = default;
    };
    struct FromFrame {
        std::optional<double> fromFrame;
        double toFrame = 0;
        TaveloLoopMode loopMode = TaveloLoopMode::playOnce();
        friend bool operator==(const FromFrame&, const FromFrame&) = default;
    };
    struct FromMarker {
        std::optional<std::string> fromMarker;
        std::string toMarker;
        bool playEndMarkerFrame = true;
        TaveloLoopMode loopMode = TaveloLoopMode::playOnce();
        friend bool operator==(const FromMarker&, const FromMarker&) = default;
    };
    struct Marker {
        std::string marker;
        TaveloLoopMode loopMode = TaveloLoopMode::playOnce();
        friend bool operator==(const Marker&, const Marker&) = default;
    };
    struct Markers {
        std::vector<std::string> markers;
        friend bool operator==(const Markers&, const Markers&) = default;
    };

    // Where a paused animation stays.
    struct PausedState {
        struct CurrentFrame {
            friend bool operator==(const CurrentFrame&, const CurrentFrame&) = default;
        };
        struct MarkerPosition {
            std::string marker;
            TaveloMarkerPosition position = TaveloMarkerPosition::start;
            friend bool operator==(const MarkerPosition&, const MarkerPosition&) = default;
        };
        // In declaration order: the index is the case's position.
        using Case = std::variant<CurrentFrame, Progress, Frame, Time, MarkerPosition>;

        template <class T>
            requires std::is_constructible_v<Case, T&&>
        PausedState(T&& value) : value(std::forward<T>(value)) {}

        Case value;
        friend bool operator==(const PausedState&, const PausedState&) = default;
    };

    // What plays.
    struct PlaybackMode {
        using Case = std::variant<FromProgress, FromFrame, FromMarker, Marker, Markers>;

        template <class T>
            requires std::is_constructible_v<Case, T&&>
        PlaybackMode(T&& value) : value(std::forward<T>(value)) {}

        // From the position shown to the given end.
        static PlaybackMode toProgress(double toProgress, TaveloLoopMode loopMode);
        static PlaybackMode toFrame(double toFrame, TaveloLoopMode loopMode);
        static PlaybackMode toMarker(std::string toMarker, bool playEndMarkerFrame, TaveloLoopMode loopMode);

        Case value;
        friend bool operator==(const PlaybackMode&, const PlaybackMode&) = default;
    };

    struct Paused {
        PausedState at;
        friend bool operator==(const Paused&, const Paused&) = default;
    };
    struct Playing {
        PlaybackMode mode;
        friend bool operator==(const Playing&, const Playing&) = default;
    };
    struct Pause {
        friend bool operator==(const Pause&, const Pause&) = default;
    };

    // The structured cases, then the flat ones, in declaration order.
    using Case = std::variant<Paused, Playing, Progress, Frame, Time, Pause, FromProgress, FromFrame, FromMarker,
                              Marker, Markers>;

    template <class T>
        requires std::is_constructible_v<Case, T&&>
    TaveloPlaybackMode(T&& value) : value(std::forward<T>(value)) {}
    // The case T made in place from `arguments`.
    template <class T, class... Arguments>
    explicit TaveloPlaybackMode(std::in_place_type_t<T> kind, Arguments&&... arguments)
        : value(kind, std::forward<Arguments>(arguments)...) {}

    // Paused at the frame shown (not the flat `Pause`).
    static TaveloPlaybackMode paused();
    static TaveloPlaybackMode toProgress(double toProgress, TaveloLoopMode loopMode);
    static TaveloPlaybackMode toFrame(double toFrame, TaveloLoopMode loopMode);
    static TaveloPlaybackMode toMarker(std::string toMarker, bool playEndMarkerFrame, TaveloLoopMode loopMode);

    // The same request with another loop mode, in the structured form: playing from progress,
    // frame or marker ranges and single markers (flat or structured) take the new loop mode;
    // everything else (paused, marker lists, the flat progress, frame, time and pause) is
    // returned unchanged.
    TaveloPlaybackMode replacingLoopMode(TaveloLoopMode loopMode) const;

    Case value;
    friend bool operator==(const TaveloPlaybackMode&, const TaveloPlaybackMode&) = default;
};

} // namespace tavelo

// Each feeds its case's position, then every payload in order (an optional as a presence flag and
// the value, a list as its count and elements, -0 as 0).
template <>
struct std::hash<tavelo::TaveloPlaybackMode::PausedState> {
    std::size_t operator()(const tavelo::TaveloPlaybackMode::PausedState& state) const noexcept;
};
template <>
struct std::hash<tavelo::TaveloPlaybackMode::PlaybackMode> {
    std::size_t operator()(const tavelo::TaveloPlaybackMode::PlaybackMode& mode) const noexcept;
};
template <>
struct std::hash<tavelo::TaveloPlaybackMode> {
    std::size_t operator()(const tavelo::TaveloPlaybackMode& mode) const noexcept;
};
