/*
 * Maps linear progress to eased progress along a cubic Bézier whose x and y both depend on a
 * parameter t. Evaluation first inverts x(t) numerically to find t, then computes y at that t with
 * the same polynomial. The constructor leaves only finite coordinates, which the solver relies on,
 * and there are no setters, so one curve can serve many holders.
 */
#include "platform/quartzcore/CAMediaTimingFunction.hpp"

#include <algorithm>
#include <cstddef>
#include <cmath>

namespace tavelo {
namespace {

float finiteOr(float value, float fallback) noexcept {
    return std::isfinite(value) ? value : fallback;
}

// One coordinate of the curve at parameter t, with end points 0 and 1.
double bezier(double p1, double p2, double t) noexcept {
    const double u = 1.0 - t;
    return 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t;
}

// The bracket is at most 1 wide, so 64 halvings go down to 2^-64, finer than a double resolves
// near 1.
constexpr int kBisectionSteps = 64;

} // namespace

// A NaN or infinity would spread through the solver's arithmetic; (NaN, 0.5, infinity, 0.5)
// becomes (0, 0.5, 1, 0.5).
CAMediaTimingFunction::CAMediaTimingFunction(float c1x, float c1y, float c2x, float c2y) noexcept
    : c1x_(finiteOr(c1x, 0.0f)), c1y_(finiteOr(c1y, 0.0f)), c2x_(finiteOr(c2x, 1.0f)),
      c2y_(finiteOr(c2y, 1.0f)) {}

std::shared_ptr<const CAMediaTimingFunction> CAMediaTimingFunction::make(float c1x, float c1y,
                                                                         float c2x, float c2y) {
    return std::make_shared<const CAMediaTimingFunction>(c1x, c1y, c2x, c2y);
}

// Each match builds a new object, so two results for one name differ as pointers but are equal
// under operator==.
std::shared_ptr<const CAMediaTimingFunction> CAMediaTimingFunction::named(std::string_view name) {
    if (name == kCAMediaTimingFunctionLinear) return make(0.0f, 0.0f, 1.0f, 1.0f);
    if (name == kCAMediaTimingFunctionEaseIn) return make(0.42f, 0.0f, 1.0f, 1.0f);
    if (name == kCAMediaTimingFunctionEaseOut) return make(0.0f, 0.0f, 0.58f, 1.0f);
    if (name == kCAMediaTimingFunctionEaseInEaseOut) return make(0.42f, 0.0f, 0.58f, 1.0f);
    if (name == kCAMediaTimingFunctionDefault) return make(0.25f, 0.1f, 0.25f, 1.0f);
    return nullptr;
}

std::array<float, 2> CAMediaTimingFunction::controlPoint(std::size_t index) const noexcept {
    switch (index) {
    case 1: return {c1x_, c1y_};
    case 2: return {c2x_, c2y_};
    case 3: return {1.0f, 1.0f};
    default: return {0.0f, 0.0f};
    }
}

// Only these exact points count: (0.5, 0.5, 0.5, 0.5) also maps x to itself, yet goes through the
// solver.
bool CAMediaTimingFunction::isLinear() const noexcept {
    return c1x_ == 0.0f && c1y_ == 0.0f && c2x_ == 1.0f && c2y_ == 1.0f;
}

// x(t) need not be monotonic when control points leave [0, 1] in x. The curve is split at the
// turning points of x(t) and the largest parameter that reaches x is taken: the first candidate
// of the document engine's cubic solver in the three-root case, so both engines agree.
double CAMediaTimingFunction::solveParameter(double x) const noexcept {
    const double p1 = c1x_, p2 = c2x_;
    // x'(t) / 3 = a t² + b t + c
    const double a = 3.0 * p1 - 3.0 * p2 + 1.0;
    const double b = 2.0 * (p2 - 2.0 * p1);
    const double c = p1;
    std::array<double, 4> cuts{0.0, 1.0, 1.0, 1.0};
    std::size_t count = 1;
    // Only interior turning points are kept; there are at most two, so with the ends 0 and 1 they
    // fit the four entries.
    auto addCut = [&](double t) {
        if (t > 0.0 && t < 1.0) cuts[count++] = t;
    };
    // The quadratic has degenerated, as when p2 = p1 + 1/3, and dividing by 2a would blow up.
    if (std::abs(a) < 1e-12) {
        if (b != 0.0) addCut(-c / b);
    } else {
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant >= 0.0) {
            const double root = std::sqrt(discriminant);
            const double r1 = (-b - root) / (2.0 * a), r2 = (-b + root) / (2.0 * a);
            // A negative a puts r2 before r1, while the segments need ascending cuts.
            addCut(std::min(r1, r2));
            addCut(std::max(r1, r2));
        }
    }
    cuts[count++] = 1.0;
    for (std::size_t i = count - 1; i > 0; --i) {
        // Going from the last segment down yields the largest t. With p1 = 2 and p2 = -1 the cuts
        // are about 0.276 and 0.724; x = 0.5 is also met at t = 0.5, but the segment from 0.724 to
        // 1 answers first.
        double lo = cuts[i - 1], hi = cuts[i];
        double flo = bezier(p1, p2, lo) - x, fhi = bezier(p1, p2, hi) - x;
        if (fhi == 0.0) return hi;
        if ((flo < 0.0) == (fhi < 0.0) && flo != 0.0) continue;
        for (int step = 0; step < kBisectionSteps; ++step) {
            const double mid = 0.5 * (lo + hi);
            const double fmid = bezier(p1, p2, mid) - x;
            if ((fmid < 0.0) == (flo < 0.0)) {
                lo = mid;
                flo = fmid;
            } else {
                hi = mid;
            }
        }
        return 0.5 * (lo + hi);
    }
    return x;
}

double CAMediaTimingFunction::evaluate(double x) const noexcept {
    // The negated test also sends NaN to 0.
    if (!(x > 0.0)) return 0.0;
    if (x >= 1.0) return 1.0;
    if (isLinear()) return x;
    return bezier(c1y_, c2y_, solveParameter(x));
}

} // namespace tavelo
