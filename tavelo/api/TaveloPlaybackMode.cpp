/*
 * Builds playback requests, rewrites their loop mode and hashes them. The factories wrap their
 * arguments in nested variants, and those that play to an end leave the start absent. Hashing runs
 * through one set of overloads that call each other: a request feeds the position of its active
 * case, then descends through the wrappers until plain values reach one Hasher. What is fed
 * follows the fields that equality compares, so a new field or case needs its feed overload
 * changed or added as well.
 */
#include "tavelo/api/TaveloPlaybackMode.hpp"

#include "platform/foundation/Hasher.hpp"

#include <type_traits>

namespace tavelo {

using Mode = TaveloPlaybackMode;

TaveloPlaybackMode::PlaybackMode TaveloPlaybackMode::PlaybackMode::toProgress(double toProgress, TaveloLoopMode loopMode) {
    return FromProgress{std::nullopt, toProgress, loopMode};
}

TaveloPlaybackMode::PlaybackMode TaveloPlaybackMode::PlaybackMode::toFrame(double toFrame, TaveloLoopMode loopMode) {
    return FromFrame{std::nullopt, toFrame, loopMode};
}

TaveloPlaybackMode::PlaybackMode TaveloPlaybackMode::PlaybackMode::toMarker(std::string toMarker, bool playEndMarkerFrame,
                                                                            TaveloLoopMode loopMode) {
    return FromMarker{std::nullopt, std::move(toMarker), playEndMarkerFrame, loopMode};
}

TaveloPlaybackMode TaveloPlaybackMode::paused() {
    // Made in place: moving the nested variant makes GCC 12 warn of uninitialised reads.
    return TaveloPlaybackMode(std::in_place_type<Paused>, PausedState::CurrentFrame{});
}

// The result is the structured Playing case, so it does not equal a flat FromProgress holding the
// same numbers.
TaveloPlaybackMode TaveloPlaybackMode::toProgress(double toProgress, TaveloLoopMode loopMode) {
    return Playing{PlaybackMode::toProgress(toProgress, loopMode)};
}

TaveloPlaybackMode TaveloPlaybackMode::toFrame(double toFrame, TaveloLoopMode loopMode) {
    return Playing{PlaybackMode::toFrame(toFrame, loopMode)};
}

TaveloPlaybackMode TaveloPlaybackMode::toMarker(std::string toMarker, bool playEndMarkerFrame, TaveloLoopMode loopMode) {
    return Playing{PlaybackMode::toMarker(std::move(toMarker), playEndMarkerFrame, loopMode)};
}

TaveloPlaybackMode TaveloPlaybackMode::replacingLoopMode(TaveloLoopMode loopMode) const {
    // Copies a payload that has a loop mode, changes only that field and wraps the copy for
    // Playing. For another payload it gives none, which the end of the method reads as "leave the
    // request alone".
    const auto replaced = [&](const auto& payload) -> std::optional<PlaybackMode> {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, FromProgress> || std::is_same_v<T, FromFrame> ||
                      std::is_same_v<T, FromMarker> || std::is_same_v<T, Marker>) {
            T copy = payload;
            copy.loopMode = loopMode;
            return PlaybackMode(std::move(copy));
        } else {
            // Markers ends up here, from a structured or a flat request: it has no loop mode to
            // replace.
            return std::nullopt;
        }
    };
    std::optional<PlaybackMode> result;
    if (const auto* playing = std::get_if<Playing>(&value)) {
        result = std::visit(replaced, playing->mode.value);
    } else {
        result = std::visit(
            [&](const auto& payload) -> std::optional<PlaybackMode> {
                using T = std::decay_t<decltype(payload)>;
                // Cases that a PlaybackMode cannot hold, such as Paused or Time, stop here with
                // none. The flat ranges and markers go on to the same lambda as the structured
                // ones.
                if constexpr (std::is_constructible_v<PlaybackMode::Case, const T&>) return replaced(payload);
                else return std::nullopt;
            },
            value);
    }
    if (!result) return *this;
    // A flat FromFrame{10, 50, old} comes back as Playing{FromFrame{10, 50, new}}: the start and
    // end survive, but the outer case changes from flat to structured.
    return Playing{std::move(*result)};
}

namespace {

void feed(Hasher& hasher, double number) { hasher.combine(number); }
void feed(Hasher& hasher, bool flag) { hasher.combineHash(flag ? 1 : 0); }
void feed(Hasher& hasher, const std::string& text) { hasher.combineHash(std::hash<std::string>{}(text)); }
void feed(Hasher& hasher, TaveloLoopMode loopMode) { hasher.combineHash(std::hash<TaveloLoopMode>{}(loopMode)); }
void feed(Hasher& hasher, TaveloMarkerPosition position) { hasher.combineHash(static_cast<std::size_t>(position)); }

template <class T>
void feed(Hasher& hasher, const std::optional<T>& optional) {
    // The flag keeps an absent start apart from a start of 0: the first feeds 0 alone, the second
    // feeds 1 and then the number.
    hasher.combineHash(optional ? 1 : 0);
    if (optional) feed(hasher, *optional);
}

void feed(Hasher& hasher, const std::vector<std::string>& list) {
    hasher.combineHash(list.size());
    for (const auto& element : list) feed(hasher, element);
}

// Nothing to feed: the case position, fed before the payload, already tells this case from the
// others.
void feed(Hasher&, const Mode::Pause&) {}
void feed(Hasher&, const Mode::PausedState::CurrentFrame&) {}
void feed(Hasher& hasher, const Mode::Progress& payload) { feed(hasher, payload.progress); }
void feed(Hasher& hasher, const Mode::Frame& payload) { feed(hasher, payload.frame); }
void feed(Hasher& hasher, const Mode::Time& payload) { feed(hasher, payload.time); }
void feed(Hasher& hasher, const Mode::PausedState::MarkerPosition& payload) {
    feed(hasher, payload.marker);
    feed(hasher, payload.position);
}
void feed(Hasher& hasher, const Mode::FromProgress& payload) {
    feed(hasher, payload.fromProgress);
    feed(hasher, payload.toProgress);
    feed(hasher, payload.loopMode);
}
void feed(Hasher& hasher, const Mode::FromFrame& payload) {
    feed(hasher, payload.fromFrame);
    feed(hasher, payload.toFrame);
    feed(hasher, payload.loopMode);
}
void feed(Hasher& hasher, const Mode::FromMarker& payload) {
    feed(hasher, payload.fromMarker);
    feed(hasher, payload.toMarker);
    feed(hasher, payload.playEndMarkerFrame);
    feed(hasher, payload.loopMode);
}
void feed(Hasher& hasher, const Mode::Marker& payload) {
    feed(hasher, payload.marker);
    feed(hasher, payload.loopMode);
}
void feed(Hasher& hasher, const Mode::Markers& payload) { feed(hasher, payload.markers); }

// Declared ahead because the wrappers below and this template call each other. Without it,
// state.value would convert back to a PausedState through the converting constructor, and that
// overload would call itself without end.
template <class... T>
void feed(Hasher& hasher, const std::variant<T...>& cases);

void feed(Hasher& hasher, const Mode::PausedState& state) { feed(hasher, state.value); }
void feed(Hasher& hasher, const Mode::PlaybackMode& mode) { feed(hasher, mode.value); }
void feed(Hasher& hasher, const Mode::Paused& payload) { feed(hasher, payload.at); }
void feed(Hasher& hasher, const Mode::Playing& payload) { feed(hasher, payload.mode); }
void feed(Hasher& hasher, const Mode& mode) { feed(hasher, mode.value); }

// The case's position, then its payload.
template <class... T>
void feed(Hasher& hasher, const std::variant<T...>& cases) {
    // The position separates cases with equal payloads: Progress{0.5} feeds 2 and then 0.5,
    // Frame{0.5} feeds 3 and then 0.5. Reordering the cases of a variant therefore changes what is
    // fed.
    hasher.combineHash(cases.index());
    std::visit([&](const auto& payload) { feed(hasher, payload); }, cases);
}

// Starts a fresh Hasher for each value, so nothing carries over from one hash to the next. Its
// place after the overloads lets it find them all.
template <class T>
std::size_t hashOf(const T& value) {
    Hasher hasher;
    feed(hasher, value);
    return hasher.finalize();
}

} // namespace

} // namespace tavelo

std::size_t std::hash<tavelo::TaveloPlaybackMode::PausedState>::operator()(
    const tavelo::TaveloPlaybackMode::PausedState& state) const noexcept {
    return tavelo::hashOf(state);
}

std::size_t std::hash<tavelo::TaveloPlaybackMode::PlaybackMode>::operator()(
    const tavelo::TaveloPlaybackMode::PlaybackMode& mode) const noexcept {
    return tavelo::hashOf(mode);
}

std::size_t std::hash<tavelo::TaveloPlaybackMode>::operator()(const tavelo::TaveloPlaybackMode& mode) const noexcept {
    return tavelo::hashOf(mode);
}
