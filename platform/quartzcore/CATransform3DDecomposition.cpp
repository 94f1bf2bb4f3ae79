/*
 * Splits a transform into translation, scale, skew, rotation and perspective, rebuilds it from
 * those parts, and interpolates between two transforms through them. CATransform3DDecompose
 * removes perspective first, then orthogonalises the three upper rows into axes, which become a
 * quaternion. CATransform3DInterpolate decomposes both ends, blends the parts and hands them to
 * CATransform3DRecompose, whose multiplication order must mirror the split. If either end has no
 * decomposition, the matrix elements are blended instead.
 */
#include "platform/quartzcore/CATransform3DDecomposition.hpp"

#include <cmath>

namespace tavelo {

namespace {

using Vector = std::array<CGFloat, 3>;
using Matrix = std::array<std::array<CGFloat, 4>, 4>;

Matrix toMatrix(const CATransform3D& t) noexcept {
    return {{{t.m11, t.m12, t.m13, t.m14}, {t.m21, t.m22, t.m23, t.m24},
             {t.m31, t.m32, t.m33, t.m34}, {t.m41, t.m42, t.m43, t.m44}}};
}

CATransform3D fromMatrix(const Matrix& m) noexcept {
    return {m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3],
            m[2][0], m[2][1], m[2][2], m[2][3], m[3][0], m[3][1], m[3][2], m[3][3]};
}

// The zero initialisation of out matters, since the products are accumulated into it.
Matrix multiply(const Matrix& a, const Matrix& b) noexcept {
    Matrix out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) out[i][j] += a[i][k] * b[k][j];
    return out;
}

CGFloat dot(const Vector& a, const Vector& b) noexcept { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
CGFloat length(const Vector& a) noexcept { return std::sqrt(dot(a, a)); }
Vector cross(const Vector& a, const Vector& b) noexcept {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vector minus(const Vector& a, CGFloat k, const Vector& b) noexcept {
    return {a[0] - k * b[0], a[1] - k * b[1], a[2] - k * b[2]};
}
Vector scaled(const Vector& a, CGFloat k) noexcept { return {a[0] * k, a[1] * k, a[2] * k}; }

// A residual this small against its row is rounding, not a direction.
constexpr CGFloat kDegenerate = 1e-12;

// Fills the axes that had no length with unit vectors that complete a right-handed frame.
void completeFrame(std::array<Vector, 3>& axes, std::array<bool, 3>& valid) noexcept {
    // With two or more axes missing, the loop fills them until one is left, and the cross product
    // below supplies that one. A single missing axis skips the loop.
    int missing = 0;
    for (bool v : valid) missing += v ? 0 : 1;
    for (int i = 0; i < 3 && missing > 1; ++i) {
        if (valid[i]) continue;
        // A basis vector, orthogonalised against the axes known so far; e_i first for a natural frame.
        for (int k = 0; k < 3; ++k) {
            Vector e{0, 0, 0};
            e[(i + k) % 3] = 1;
            for (int j = 0; j < 3; ++j)
                if (valid[j]) e = minus(e, dot(e, axes[j]), axes[j]);
            const CGFloat l = length(e);
            // At most one axis is known here, and a unit vector can have at most one component
            // above 0.87 in size, so one of the three basis vectors keeps a length over 0.5. The
            // limit avoids scaling up a nearly parallel vector's rounding error.
            if (l > 0.5) {
                axes[i] = scaled(e, 1 / l);
                break;
            }
        }
        valid[i] = true;
        --missing;
    }
    // The cyclic order fixes the handedness: a missing axis 1 becomes axis 2 × axis 0, as y = z ×
    // x.
    for (int i = 0; i < 3; ++i)
        if (!valid[i]) axes[i] = cross(axes[(i + 1) % 3], axes[(i + 2) % 3]);
}

std::array<CGFloat, 4> quaternionFromRows(const std::array<Vector, 3>& r) noexcept {
    // r holds the rows of the row-vector rotation, the transpose of the usual column form.
    const CGFloat trace = r[0][0] + r[1][1] + r[2][2];
    std::array<CGFloat, 4> q;
    // Each branch takes its square root for a component that is not small, so that dividing by s =
    // 4 × that component stays accurate. A quarter turn about z has trace 1, so s ≈ 2.83 and z = w
    // ≈ 0.707. A half turn about z has trace -1 and ends in the last branch with s = 4, z = 1, w =
    // 0.
    if (trace > 0) {
        const CGFloat s = 2 * std::sqrt(trace + 1);
        q = {(r[1][2] - r[2][1]) / s, (r[2][0] - r[0][2]) / s, (r[0][1] - r[1][0]) / s, s / 4};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const CGFloat s = 2 * std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]);
        q = {s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[1][2] - r[2][1]) / s};
    } else if (r[1][1] > r[2][2]) {
        const CGFloat s = 2 * std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]);
        q = {(r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s, (r[2][0] - r[0][2]) / s};
    } else {
        const CGFloat s = 2 * std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]);
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4, (r[0][1] - r[1][0]) / s};
    }
    // Rows that are orthonormal only up to rounding give a slightly wrong length, and
    // rotationMatrix is a pure rotation only for unit quaternions.
    const CGFloat n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (CGFloat& c : q) c /= n;
    return q;
}

Matrix rotationMatrix(const std::array<CGFloat, 4>& q) noexcept {
    const auto [x, y, z, w] = q;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0},
             {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0},
             {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0},
             {0, 0, 0, 1}}};
}

// Between no turn and a quarter turn about z the quaternions lie 45° apart. At t = 0.5 both
// weights are about 0.541, which gives z ≈ 0.383 and w ≈ 0.924, an eighth turn.
std::array<CGFloat, 4> slerp(std::array<CGFloat, 4> a, const std::array<CGFloat, 4>& b, CGFloat t) noexcept {
    CGFloat cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (cosine < 0) {  // q and −q are one rotation: take the shorter arc
        for (CGFloat& c : a) c = -c;
        cosine = -cosine;
    }
    CGFloat wa = 1 - t, wb = t;
    // Nearly equal rotations keep the linear weights, because the sine would approach zero. This
    // also keeps a cosine that rounding pushed above 1 away from acos, which would return NaN.
    if (cosine < 1 - 1e-9) {
        const CGFloat angle = std::acos(cosine);
        const CGFloat sine = std::sin(angle);
        wa = std::sin((1 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    std::array<CGFloat, 4> q;
    for (int i = 0; i < 4; ++i) q[i] = wa * a[i] + wb * b[i];
    const CGFloat n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (CGFloat& c : q) c /= n;
    return q;
}

template <std::size_t N>
std::array<CGFloat, N> lerp(const std::array<CGFloat, N>& a, const std::array<CGFloat, N>& b, CGFloat t) noexcept {
    std::array<CGFloat, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
    return out;
}

} // namespace

std::optional<CATransform3DDecomposition> CATransform3DDecompose(const CATransform3D& t) noexcept {
    Matrix m = toMatrix(t);
    for (const auto& row : m)
        for (CGFloat v : row)
            if (!std::isfinite(v)) return std::nullopt;
    // The division by m44 below sets the overall homogeneous factor to 1, which leaves the mapped
    // points unchanged. Recomposing therefore gives the normalised matrix: one with 2 along its
    // whole diagonal comes back as the identity.
    if (m[3][3] == 0) return std::nullopt;
    const CGFloat w = m[3][3];
    for (auto& row : m)
        for (CGFloat& v : row) v /= w;

    CATransform3DDecomposition d;
    if (m[0][3] != 0 || m[1][3] != 0 || m[2][3] != 0) {
        // M = L · P with L affine: the perspective column is L⁻¹ applied to M's fourth column.
        Matrix l = m;
        // L keeps the first three columns of M, because P differs from the identity in its fourth
        // column alone.
        l[0][3] = l[1][3] = l[2][3] = 0;
        l[3][3] = 1;
        const Vector r0{l[0][0], l[0][1], l[0][2]}, r1{l[1][0], l[1][1], l[1][2]}, r2{l[2][0], l[2][1], l[2][2]};
        // Tested before inverting because CATransform3DInvert returns a singular matrix unchanged,
        // which would pass for an inverse.
        if (dot(r0, cross(r1, r2)) == 0) return std::nullopt;
        const Matrix li = toMatrix(CATransform3DInvert(fromMatrix(l)));
        // With m34 = -0.002, m43 = 100 and otherwise the identity, the last row of L⁻¹ is (0, 0,
        // -100, 1), so the fourth term is 0.2 + 1 = 1.2.
        for (int i = 0; i < 4; ++i)
            d.perspective[i] = li[i][0] * m[0][3] + li[i][1] * m[1][3] + li[i][2] * m[2][3] + li[i][3] * m[3][3];
    }
    d.translation = {m[3][0], m[3][1], m[3][2]};

    // Gram-Schmidt over the rows, in order, keeping the shears; rows without length are left to
    // completeFrame.
    std::array<Vector, 3> rows{Vector{m[0][0], m[0][1], m[0][2]}, Vector{m[1][0], m[1][1], m[1][2]},
                               Vector{m[2][0], m[2][1], m[2][2]}};
    std::array<Vector, 3> axes{};
    std::array<bool, 3> valid{false, false, false};
    CGFloat shear[3][3] = {};  // shear[i][j]: component of row i along axis j < i
    // Rows (1, 0, 0) and (2, 4, 0) give a shear of 2 and a residual (0, 4, 0), so scale 4 and skew
    // 2 / 4 = 0.5. Row order matters: each row is cleared of the axes found before it.
    for (int i = 0; i < 3; ++i) {
        Vector residual = rows[i];
        for (int j = 0; j < i; ++j) {
            if (!valid[j]) continue;
            shear[i][j] = dot(rows[i], axes[j]);
            residual = minus(residual, shear[i][j], axes[j]);
        }
        const CGFloat l = length(residual);
        if (l > 0 && l > kDegenerate * length(rows[i])) {
            axes[i] = scaled(residual, 1 / l);
            valid[i] = true;
            d.scale[i] = l;
        } else {
            d.scale[i] = 0;
            for (int j = 0; j < i; ++j) shear[i][j] = 0;
        }
    }
    // Recompose applies scale outside skew, so each shear is stored relative to its row's scale. A
    // row of scale 0 gets skew 0 instead of 0 / 0.
    auto normalisedShear = [&](int i, int j) { return d.scale[i] == 0 ? 0.0 : shear[i][j] / d.scale[i]; };
    d.skew = {normalisedShear(1, 0), normalisedShear(2, 0), normalisedShear(2, 1)};
    completeFrame(axes, valid);
    // A mirrored frame is no rotation, so all three axes and scales change sign together; their
    // products, and the skews, stay valid. Mirroring x gives scale (-1, -1, -1) with a half turn
    // about x.
    if (dot(axes[0], cross(axes[1], axes[2])) < 0) {
        for (int i = 0; i < 3; ++i) {
            d.scale[i] = -d.scale[i];
            axes[i] = scaled(axes[i], -1);
        }
    }
    d.quaternion = quaternionFromRows(axes);
    return d;
}

CATransform3D CATransform3DRecompose(const CATransform3DDecomposition& d) noexcept {
    Matrix perspective{{{1, 0, 0, d.perspective[0]}, {0, 1, 0, d.perspective[1]},
                        {0, 0, 1, d.perspective[2]}, {0, 0, 0, d.perspective[3]}}};
    const Matrix translation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                              {d.translation[0], d.translation[1], d.translation[2], 1}}};
    const Matrix skew{{{1, 0, 0, 0}, {d.skew[0], 1, 0, 0}, {d.skew[1], d.skew[2], 1, 0}, {0, 0, 0, 1}}};
    const Matrix scale{{{d.scale[0], 0, 0, 0}, {0, d.scale[1], 0, 0}, {0, 0, d.scale[2], 0}, {0, 0, 0, 1}}};
    // The leftmost factor acts first on a row vector. Changing this order breaks the round trip
    // with CATransform3DDecompose.
    const Matrix m = multiply(scale, multiply(skew, multiply(rotationMatrix(d.quaternion),
                                                              multiply(translation, perspective))));
    return fromMatrix(m);
}

CATransform3D CATransform3DInterpolate(const CATransform3D& from, const CATransform3D& to, CGFloat progress) noexcept {
    // Early returns keep the ends exact, free of the rounding and m44 normalisation of a round
    // trip.
    if (progress == 0 || from == to) return from;
    if (progress == 1) return to;
    const auto a = CATransform3DDecompose(from);
    const auto b = CATransform3DDecompose(to);
    // One end without a decomposition is enough to blend both as plain matrices, as their parts
    // could not be paired.
    if (!a || !b) {
        const Matrix x = toMatrix(from), y = toMatrix(to);
        Matrix m;
        for (int i = 0; i < 4; ++i) m[i] = lerp(x[i], y[i], progress);
        return fromMatrix(m);
    }
    CATransform3DDecomposition d;
    d.translation = lerp(a->translation, b->translation, progress);
    d.scale = lerp(a->scale, b->scale, progress);
    d.skew = lerp(a->skew, b->skew, progress);
    d.perspective = lerp(a->perspective, b->perspective, progress);
    d.quaternion = slerp(a->quaternion, b->quaternion, progress);
    return CATransform3DRecompose(d);
}

} // namespace tavelo
