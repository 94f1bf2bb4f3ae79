#pragma once

#include <cstddef>
#include <functional>

namespace tavelo {

// How a played range repeats. Equal when of one case and, for the two counted cases, of equal
// counts (0 equals -0; a NaN count equals nothing).
class TaveloLoopMode {
public:
    // In declaration order: the position is what hashing feeds first.
    enum class Case { playOnce, loop, autoReverse, repeat, repeatBackwards };

    static constexpr TaveloLoopMode playOnce() noexcept { return TaveloLoopMode(Case::playOnce, 0); }
    static constexpr TaveloLoopMode loop() noexcept { return TaveloLoopMode(Case::loop, 0); }
    static constexpr TaveloLoopMode autoReverse() noexcept { return TaveloLoopMode(Case::autoReverse, 0); }
    // Plays the range `count` times.
    static constexpr TaveloLoopMode repeat(float count) noexcept { return TaveloLoopMode(Case::repeat, count); }
    // Plays forwards and backwards `count` times.
    static constexpr TaveloLoopMode repeatBackwards(float count) noexcept {
        return TaveloLoopMode(Case::repeatBackwards, count);
    }

    constexpr Case kind() const noexcept { return _case; }
    constexpr bool hasCount() const noexcept { return _case == Case::repeat || _case == Case::repeatBackwards; }
    // The count of repeat and repeatBackwards; 0 for the other cases.
    constexpr float count() const noexcept { return _count; }

    friend constexpr bool operator==(const TaveloLoopMode& a, const TaveloLoopMode& b) noexcept {
        return a._case == b._case && (!a.hasCount() || a._count == b._count);
    }

private:
    constexpr TaveloLoopMode(Case kind, float count) noexcept : _case(kind), _count(count) {}

    Case _case;
    float _count;
};

} // namespace tavelo

template <>
struct std::hash<tavelo::TaveloLoopMode> {
    std::size_t operator()(const tavelo::TaveloLoopMode& mode) const noexcept;
};
