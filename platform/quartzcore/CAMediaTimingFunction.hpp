#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace tavelo {

inline constexpr std::string_view kCAMediaTimingFunctionLinear = "linear";
inline constexpr std::string_view kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr std::string_view kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr std::string_view kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr std::string_view kCAMediaTimingFunctionDefault = "default";

// A cubic Bézier from (0, 0) to (1, 1) that maps linear progress to eased progress.
class CAMediaTimingFunction {
public:
    // Control points are taken as they are, also with x outside [0, 1]; a coordinate that is not
    // finite is replaced by that of the linear curve.
    CAMediaTimingFunction(float c1x, float c1y, float c2x, float c2y) noexcept;

    static std::shared_ptr<const CAMediaTimingFunction> make(float c1x, float c1y, float c2x,
                                                             float c2y);
    // The named curves; an unknown name gives null.
    static std::shared_ptr<const CAMediaTimingFunction> named(std::string_view name);

    // Index 0 is (0, 0), 1 and 2 the control points, 3 is (1, 1); other indices give (0, 0).
    std::array<float, 2> controlPoint(std::size_t index) const noexcept;

    bool isLinear() const noexcept;

    // The eased progress at linear progress x (clamped into [0, 1] first; the result may
    // overshoot). The linear curve returns x exactly; the ends map to 0 and 1 exactly.
    double evaluate(double x) const noexcept;

    bool operator==(const CAMediaTimingFunction& other) const noexcept = default;

private:
    double solveParameter(double x) const noexcept;

    float c1x_, c1y_, c2x_, c2y_;
};

} // namespace tavelo
