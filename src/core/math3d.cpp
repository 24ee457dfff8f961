// 3-D value types: rotations, inversion, quaternion conversions and the stream forms.
#include "core/math3d.h"

#include <cstdio>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xstream.h"

namespace {
// Lengths, sines and angles below this count as zero. It is also added under the root in
// axis_angles, so that a zero column has a non-zero length to divide by.
constexpr double kTiny = 1e-15;

int sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Polar angle of a vector whose z component is `z` and length `length`.
double polarAngle(double z, double length) {
    // Catches vectors along the z axis and the zero vector before the division: with z = 0 and
    // length = 0 the test holds and the angle is 0, not 0/0.
    if (std::fabs(z) >= length - kTiny)
        return z >= 0 ? 0.0 : M_PI;
    return std::acos(z / length);
}
}  // namespace

// Both vectors must be non-zero, since q divides by the product of their lengths.
double Real3::angle(const Real3& v) const {
    double d = dot(v);
    double q = d / (norm() * v.norm());
    // Rounding can push q of parallel vectors just past 1, where acos gives NaN; the sign of d
    // then tells 0 from pi.
    if (std::fabs(q) >= 1)
        return d >= 0 ? 0.0 : M_PI;
    return std::acos(q);
}

// Extends angle, which stops at pi, to a full turn. About the normal (0, 0, 1), going from x to y
// gives pi/2, while y to x has the cross product (0, 0, -1) and gives 2pi - pi/2 = 3pi/2.
double Real3::signed_angle(const Real3& u, const Real3& v) const {
    double a = u.angle(v);
    // The small negative margin keeps rounding noise in the cross product of parallel vectors from
    // turning an angle of 0 into 2pi.
    if (u.cross(v).dot(*this) < -1e-10)
        return 2 * M_PI - a;
    return a;
}

// Exact comparison without a tolerance: matrices that differ by rounding are unequal, and so is
// one holding a NaN, even to itself.
bool Matrix33::operator==(const Matrix33& o) const {
    for (int i = 0; i < 9; ++i)
        if ((*this)[i] != o[i])
            return false;
    return true;
}

// The product acts on a column vector as o first, then this matrix. It is gathered in r, so an
// operand can also be the target of the assignment.
Matrix33 Matrix33::operator*(const Matrix33& o) const {
    Matrix33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

Matrix33 Matrix33::transposed() const {
    Matrix33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

int Matrix33::set_rotation(double p, double q, double r, int type) {
    switch (type) {
    case 1:
        *this = Matrix33(p, 0, 0, 0, q, 0, 0, 0, r);
        break;
    case 2:
    case 3: {
        double cp = std::cos(p), sp = std::sin(p), cq = std::cos(q), sq = std::sin(q);
        double cr = 1, sr = 0;
        // A negligible third angle keeps cr = 1 and sr = 0, so the matrix is exactly that of the
        // first two rotations.
        if (std::fabs(r) >= kTiny) {
            cr = std::cos(r);
            sr = std::sin(r);
        }
        *this = Matrix33(cp * cq * cr - sp * sr, -cp * cq * sr - sp * cr, cp * sq,
                         sp * cq * cr + cp * sr, cp * cr - sp * cq * sr, sp * sq,
                         -sq * cr, sq * sr, cq);
        // The transpose of a rotation is its inverse, so type 3 undoes type 2 for the same three
        // angles.
        if (type == 3)
            *this = transposed();
        break;
    }
    case 4: {
        // The axis has length 1 by construction, which the formula below needs. With q = 0 it is
        // the z axis whatever p is.
        double nx = std::sin(q) * std::cos(p), ny = std::sin(q) * std::sin(p), nz = std::cos(q);
        // Axis-angle formula. For the axis (0, 0, 1) and r = pi/2, c = 0, s = 1 and t = 1 give the
        // rows (0, -1, 0), (1, 0, 0), (0, 0, 1), which turn x into y.
        double c = std::cos(r), s = std::sin(r), t = 1 - c;
        *this = Matrix33(c + nx * nx * t, nx * ny * t - nz * s, nx * nz * t + ny * s,
                         nx * ny * t + nz * s, c + ny * ny * t, ny * nz * t - nx * s,
                         nx * nz * t - ny * s, ny * nz * t + nx * s, c + nz * nz * t);
        break;
    }
    case 5: {
        // The direction of (p, q, r) is the axis and its length the angle in radians. A zero
        // vector ends as an angle of 0 about z, the identity.
        double length = std::sqrt(p * p + q * q + r * r);
        set_rotation(std::atan2(q, p), polarAngle(r, length), length, 4);
        break;
    }
    default:
        break;
    }
    return 0;
}

void Matrix33::rotation_about(const Real3& axis, double angle) {
    // Only the direction of the axis counts. A zero axis yields azimuth 0 and polar angle 0, so
    // the rotation is then about z.
    set_rotation(std::atan2(axis.y, axis.x), polarAngle(axis.z, axis.norm()), angle, 4);
}

double Matrix33::det() const {
    return m[2][2] * m[0][0] * m[1][1] - m[2][1] * m[0][0] * m[1][2] - m[2][2] * m[0][1] * m[1][0] +
           m[2][1] * m[1][0] * m[0][2] + m[1][2] * m[0][1] * m[2][0] - m[1][1] * m[0][2] * m[2][0];
}

void Matrix33::invert(const Matrix33& src) {
    const auto& a = src.m;
    double d = src.det();
    // The cofactors are laid out already transposed, and the result is built in r before this
    // matrix is written, so a matrix can be inverted into itself.
    Matrix33 r(a[1][1] * a[2][2] - a[1][2] * a[2][1], a[0][2] * a[2][1] - a[0][1] * a[2][2],
               a[0][1] * a[1][2] - a[0][2] * a[1][1],
               a[1][2] * a[2][0] - a[1][0] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
               a[0][2] * a[1][0] - a[0][0] * a[1][2],
               a[1][0] * a[2][1] - a[1][1] * a[2][0], a[0][1] * a[2][0] - a[0][0] * a[2][1],
               a[0][0] * a[1][1] - a[0][1] * a[1][0]);
    for (int i = 0; i < 9; ++i)
        r[i] /= d;
    *this = r;
}

void Matrix33::to_int(IntMatrix33& out) const {
    for (int i = 0; i < 9; ++i)
        out[i] = round_to_int((*this)[i]);
}

// Takes each axis's angle to its own rotated image. For a turn of 0.5 about z the angles are 0.5,
// 0.5 and about 0, and the returned length is about 0.707.
double Matrix33::axis_angles(Real3& angles) const {
    auto column = [this](int c) {
        return std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c] + kTiny);
    };
    angles = Real3(std::acos(m[0][0] / column(0)), std::acos(m[1][1] / column(1)), std::acos(m[2][2] / column(2)));
    return angles.norm();
}

// Expects a rotation matrix. The diagonal gives the size of each component (1 + m00 + m11 + m22 is
// 4w²) and the off-diagonal differences give the signs; w is taken as non-negative.
void Quaternion::from_matrix(const Matrix33& a) {
    const auto& m = a.m;
    // Rounding can make a sum that should be 0 slightly negative; it counts as 0, since its root
    // would be NaN.
    auto half = [](double v) { return 0.5 * std::sqrt(v > 0 ? v : 0.0); };
    w = half(1 + m[0][0] + m[1][1] + m[2][2]);
    x = half(1 + m[0][0] - m[1][1] - m[2][2]);
    y = half(1 - m[0][0] + m[1][1] - m[2][2]);
    z = half(1 - m[0][0] - m[1][1] + m[2][2]);
    // m21 - m12 equals 4wx, so its sign is that of x while w is positive; y and z follow alike. A
    // quarter turn about -z has m10 - m01 = -2, so z becomes -0.707.
    if (sgn(w * x) != sgn(m[2][1] - m[1][2]))
        x = -x;
    if (sgn(w * y) != sgn(m[0][2] - m[2][0]))
        y = -y;
    if (sgn(w * z) != sgn(m[1][0] - m[0][1]))
        z = -z;
}

// Gives a pure rotation for a unit quaternion only: the entries grow with the squared length, so a
// quaternion of length 2 yields the rotation times 4.
void Quaternion::to_matrix(Matrix33& out) const {
    out = Matrix33(w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y),
                   2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x),
                   2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z);
}

// Conjugate over squared length, so q must not be zero. The arguments of set are computed before
// it stores them, so q may be this object.
void Quaternion::inverse(const Quaternion& q) {
    double n = q.norm2();
    set(q.w / n, -q.x / n, -q.y / n, -q.z / n);
}

// The negated quaternion stands for the same rotation, but slerp takes a different arc from it.
void Quaternion::negate(const Quaternion& q) { set(-q.w, -q.x, -q.y, -q.z); }

// As rotations, b is applied first and then a. Every component is computed before set stores any,
// so a or b may be this object.
void Quaternion::product(const Quaternion& a, const Quaternion& b) {
    set(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x);
}

void Quaternion::slerp(const Quaternion& a, const Quaternion& b, double t) {
    // The dot product of unit quaternions may stray past 1 by rounding; acos needs it within [-1, 1].
    double d = a.dot(b);
    if (d > 1)
        d = 1;
    else if (d < -1)
        d = -1;
    double alpha = std::acos(d);
    double s = std::sin(alpha);
    // The sine vanishes for equal and for opposite quaternions; both stand for one rotation, so a
    // is returned without dividing by s. At alpha = pi/2 and t = 0.5 both weights are 0.707.
    if (std::fabs(s) < kTiny) {
        *this = a;
        return;
    }
    *this = (b * std::sin(t * alpha) + a * std::sin((1 - t) * alpha)) / s;
}

void Quaternion::from_angle_axis(double angle, Real3& axis) {
    w = std::cos(angle / 2);
    double length = axis.norm();
    // Scales the caller's axis in place to length sin(angle/2); an axis of nearly no length is
    // left as it is, to avoid the division.
    if (length > kTiny)
        axis *= std::sin(angle / 2) / length;
    x = axis.x;
    y = axis.y;
    z = axis.z;
}

void Quaternion::angle_axis(double& angle, Real3& axis) const {
    // Needs a unit quaternion with w strictly between -1 and 1, because s is the divisor of the
    // axis.
    double s = std::sqrt(1 - w * w);
    axis = Real3(x / s, y / s, z / s);
    angle = std::acos(2 * w * w - 1);
}

void Quaternion::three_angles(double& angle, double& azimuth, double& polar) const {
    double s = std::sqrt(1 - w * w);
    // Without a rotation there is no axis to measure, and z / s would divide by zero.
    if (s < kTiny) {
        angle = azimuth = polar = 0;
        return;
    }
    // Ranges from 0 to 2pi, so a negative w gives an angle above pi.
    angle = 2 * std::acos(w);
    azimuth = std::atan2(y, x);
    polar = std::acos(z / s);
}

// The quaternion must not be zero, since its norm is the divisor.
void Quaternion::scale_to(double length) { *this *= length / norm(); }

void Quaternion::scale_to(const Quaternion& q, double length) {
    *this = q;
    scale_to(length);
}

void Quaternion::integrate(Real3& r) {
    r *= 0.5;
    // The order of these four lines is part of the result: x uses the w just stored, y the new w
    // and x, and z all three.
    w = w - r.x * x - r.y * y - r.z * z;
    x = x + r.x * w - r.y * z + r.z * y;
    y = y + r.y * w - r.z * x + r.x * z;
    z = z + r.z * w - r.x * y + r.y * x;
    // The step changes the length, and without this the error would build up over repeated calls.
    scale_to(1);
}

// ---- stream forms ----

void print(const Int3& v) { std::printf("%d \t%d \t%d\n", v.x, v.y, v.z); }
void print(const Real3& v) { std::printf("%.8g \t%.8g \t%.8g\n", v.x, v.y, v.z); }
void print(const Matrix33& m) {
    for (int r = 0; r < 3; ++r)
        std::printf("%.8g \t%.8g \t%.8g\n", m.m[r][0], m.m[r][1], m.m[r][2]);
}
void print(const Quaternion& q) { std::printf("%.8g \t\t%.8g \t%.8g \t%.8g\n", q.w, q.x, q.y, q.z); }

namespace {
// The last value is followed by a newline and the first by afterFirst, by which a quaternion's w
// is set apart with two tabs.
template <class S, class T> S& textOut(S& s, const T* values, int count, const char* afterFirst) {
    for (int i = 0; i < count; ++i) {
        s.print(values[i]);
        s.put(i + 1 == count ? "\n" : (i == 0 ? afterFirst : " \t"));
    }
    return s;
}
template <class S> S& textOutMatrix(S& s, const Matrix33& m) {
    for (int r = 0; r < 3; ++r)
        textOut(s, m.m[r], 3, " \t");
    return s;
}
template <class S, class T> S& textIn(S& s, T* values, int count) {
    for (int i = 0; i < count; ++i)
        s.scan(values[i]);
    return s;
}
// Writes the bare values with no count or type mark, so the reader must ask for the same type in
// the same order.
template <class S, class T> S& binOut(S& s, const T* values, int count) {
    for (int i = 0; i < count; ++i)
        s.put(values[i]);
    return s;
}
template <class S, class T> S& binIn(S& s, T* values, int count) {
    for (int i = 0; i < count; ++i)
        s.get(values[i]);
    return s;
}
}  // namespace

// Defines sixteen operators for one stream class. Each returns the stream, and the relational
// operators group from left to right, so s < a < b writes a and then b. Quaternions travel as w,
// x, y, z.
#define MATH3D_STREAM_OPS(S)                                                                           \
    S& operator<=(S& s, const Int3& v) { const int32_t a[3] = {v.x, v.y, v.z}; return textOut(s, a, 3, " \t"); } \
    S& operator<=(S& s, const Real3& v) { const double a[3] = {v.x, v.y, v.z}; return textOut(s, a, 3, " \t"); } \
    S& operator<=(S& s, const Matrix33& m) { return textOutMatrix(s, m); }                               \
    S& operator<=(S& s, const Quaternion& q) { const double a[4] = {q.w, q.x, q.y, q.z}; return textOut(s, a, 4, " \t\t"); } \
    S& operator>=(S& s, Int3& v) { int32_t a[3] = {}; textIn(s, a, 3); v = Int3(a[0], a[1], a[2]); return s; } \
    S& operator>=(S& s, Real3& v) { double a[3] = {}; textIn(s, a, 3); v = Real3(a[0], a[1], a[2]); return s; } \
    S& operator>=(S& s, Matrix33& m) { return textIn(s, &m.m[0][0], 9); }                               \
    S& operator>=(S& s, Quaternion& q) { double a[4] = {}; textIn(s, a, 4); q.set(a[0], a[1], a[2], a[3]); return s; } \
    S& operator<(S& s, const Int3& v) { const int32_t a[3] = {v.x, v.y, v.z}; return binOut(s, a, 3); } \
    S& operator<(S& s, const Real3& v) { const double a[3] = {v.x, v.y, v.z}; return binOut(s, a, 3); } \
    S& operator<(S& s, const Matrix33& m) { return binOut(s, &m.m[0][0], 9); }                           \
    S& operator<(S& s, const Quaternion& q) { const double a[4] = {q.w, q.x, q.y, q.z}; return binOut(s, a, 4); } \
    S& operator>(S& s, Int3& v) { int32_t a[3] = {}; binIn(s, a, 3); v = Int3(a[0], a[1], a[2]); return s; } \
    S& operator>(S& s, Real3& v) { double a[3] = {}; binIn(s, a, 3); v = Real3(a[0], a[1], a[2]); return s; } \
    S& operator>(S& s, Matrix33& m) { return binIn(s, &m.m[0][0], 9); }                                 \
    S& operator>(S& s, Quaternion& q) { double a[4] = {}; binIn(s, a, 4); q.set(a[0], a[1], a[2], a[3]); return s; }

// Each class must offer print, put, scan and get for int32_t and double, and put for a string.
MATH3D_STREAM_OPS(XStream)
MATH3D_STREAM_OPS(XBuffer)
