#pragma once

namespace tavelo {

// The timing of one playback, shared by every animation of a Core Animation root: the played
// range forwards and backwards, how often, how fast (0 pauses), and where in it playback starts.
struct CAMediaTimingConfiguration {
    bool autoreverses = false;
    // kCARepeatForever plays without end.
    float repeatCount = 0;
    float speed = 1;
    // Seconds.
    double timeOffset = 0;

    // A NaN field is unequal to everything.
    friend bool operator==(const CAMediaTimingConfiguration&, const CAMediaTimingConfiguration&) = default;
};

} // namespace tavelo
