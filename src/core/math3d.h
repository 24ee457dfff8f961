// 3-D value types: integer and real vectors, 3x3 matrices and quaternions, with their stream forms.
#pragma once

#include <cmath>
#include <cstdint>

class XStream;
class XBuffer;

// A double to int, rounding half away from zero (values beyond the int range are clamped).
inline int round_to_int(double v) {
    double r = std::round(v);
    if (!(r >= -2147483648.0))
        return r != r ? 0 : INT32_MIN;
    if (r > 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(r);
}

struct Int3 {
    int32_t x = 0, y = 0, z = 0;

    Int3() = default;
    Int3(int32_t ax, int32_t ay, int32_t az) : x(ax), y(ay), z(az) {}

    Int3 operator+(const Int3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Int3 operator-(const Int3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Int3& operator+=(const Int3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Int3& operator-=(const Int3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    bool operator==(const Int3& v) const = default;
};

struct Real3 {
    double x = 0, y = 0, z = 0;

    Real3() = default;
    Real3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

    Real3 operator+(const Real3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Real3 operator-(const Real3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Real3 operator-() const { return {-x, -y, -z}; }
    Real3 operator*(double f) const { return {x * f, y * f, z * f}; }
    Real3 operator/(double f) const { return {x / f, y / f, z / f}; }
    Real3& operator+=(const Real3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Real3& operator-=(const Real3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Real3& operator*=(double f) { x *= f; y *= f; z *= f; return *this; }
    Real3& operator/=(double f) { x /= f; y /= f; z /= f; return *this; }
    bool operator==(const Real3& v) const = default;

    double dot(const Real3& v) const { return x * v.x + y * v.y + z * v.z; }
    Real3 cross(const Real3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    double norm2() const { return x * x + y * y + z * z; }
    double norm() const { return std::sqrt(norm2()); }

    // Angle between this and v: acos of the normalised dot product (0 or pi when it reaches 1 in magnitude).
    double angle(const Real3& v) const;
    // Angle from u to v about this vector as normal: 2pi minus the angle when (u x v).normal < -1e-10.
    double signed_angle(const Real3& u, const Real3& v) const;
};

inline Real3 operator*(double f, const Real3& v) { return v * f; }

// Integer matrix, row-major, made from a Matrix33 by rounding.
struct IntMatrix33 {
    int32_t m[3][3] = {};
    int32_t& operator()(int r, int c) { return m[r][c]; }
    int32_t operator()(int r, int c) const { return m[r][c]; }
    int32_t& operator[](int i) { return m[i / 3][i % 3]; }
    int32_t operator[](int i) const { return m[i / 3][i % 3]; }
};

// 3x3 matrix of doubles, row-major (m[r][c]), acting on column vectors.
struct Matrix33 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Matrix33() = default;
    Matrix33(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
             double m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

    double& operator()(int r, int c) { return m[r][c]; }
    double operator()(int r, int c) const { return m[r][c]; }
    // Entry i of the row-major order (0 = m00 .. 8 = m22).
    double& operator[](int i) { return m[i / 3][i % 3]; }
    double operator[](int i) const { return m[i / 3][i % 3]; }
    bool operator==(const Matrix33& o) const;

    static Matrix33 identity() { return Matrix33(); }

    Real3 operator*(const Real3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Matrix33 operator*(const Matrix33& o) const;
    Matrix33 transposed() const;

    // Overwrites the matrix by `type`: 1 diagonal, 2 Rz(p)Ry(q)Rz(r), 3 its transpose, 4 angle r about the
    // axis of polar angle q and azimuth p, 5 the rotation vector (p, q, r); other types leave it. Returns 0.
    int set_rotation(double p, double q, double r, int type);
    // Rotation by `angle` about `axis` (normalised here).
    void rotation_about(const Real3& axis, double angle);
    // this = adj(m) / det(m) (no test for a zero determinant).
    void invert(const Matrix33& src);
    double det() const;
    // Rounds every entry half away from zero.
    void to_int(IntMatrix33& out) const;
    // acos(m00/|col0|), acos(m11/|col1|), acos(m22/|col2|) into `angles`; returns that vector's length.
    double axis_angles(Real3& angles) const;
};

struct Quaternion {
    double w = 1, x = 0, y = 0, z = 0;

    Quaternion() = default;
    Quaternion(double aw, double ax, double ay, double az) : w(aw), x(ax), y(ay), z(az) {}

    void set(double aw, double ax, double ay, double az) { w = aw; x = ax; y = ay; z = az; }
    bool operator==(const Quaternion& q) const = default;

    void from_matrix(const Matrix33& m);
    void to_matrix(Matrix33& out) const;
    void inverse(const Quaternion& q);
    void negate(const Quaternion& q);
    // this = a * b (Hamilton product, a on the left).
    void product(const Quaternion& a, const Quaternion& b);
    double dot(const Quaternion& q) const { return w * q.w + x * q.x + y * q.y + z * q.z; }
    // Spherical interpolation from a (t = 0) to b (t = 1), without a flip toward the shorter arc.
    void slerp(const Quaternion& a, const Quaternion& b, double t);

    // w = cos(angle/2), vector = sin(angle/2) * axis/|axis| (also written back into `axis`).
    void from_angle_axis(double angle, Real3& axis);
    Quaternion conjugate() const { return {w, -x, -y, -z}; }
    // axis = (x, y, z)/sqrt(1 - w^2), angle = acos(2w^2 - 1).
    void angle_axis(double& angle, Real3& axis) const;
    // 2 acos(w), atan2(y, x), acos(z / s) with s = sqrt(1 - w^2); all 0 when s < 1e-15.
    void three_angles(double& angle, double& azimuth, double& polar) const;
    double norm2() const { return w * w + x * x + y * y + z * z; }
    double norm() const { return std::sqrt(norm2()); }
    // Scales to the given length (every component times length / norm).
    void scale_to(double length);
    void scale_to(const Quaternion& q, double length);

    Quaternion operator+(const Quaternion& q) const { return {w + q.w, x + q.x, y + q.y, z + q.z}; }
    Quaternion operator-(const Quaternion& q) const { return {w - q.w, x - q.x, y - q.y, z - q.z}; }
    Quaternion operator*(double f) const { return {w * f, x * f, y * f, z * f}; }
    Quaternion operator/(double f) const { return {w / f, x / f, y / f, z / f}; }
    Quaternion& operator+=(const Quaternion& q) { w += q.w; x += q.x; y += q.y; z += q.z; return *this; }
    Quaternion& operator-=(const Quaternion& q) { w -= q.w; x -= q.x; y -= q.y; z -= q.z; return *this; }
    Quaternion& operator*=(double f) { w *= f; x *= f; y *= f; z *= f; return *this; }
    Quaternion& operator/=(double f) { w /= f; x /= f; y /= f; z /= f; return *this; }
    // In-place product with this on the left.
    Quaternion& operator*=(const Quaternion& q) { Quaternion a = *this; product(a, q); return *this; }
    Quaternion operator*(const Quaternion& q) const { Quaternion r; r.product(*this, q); return r; }
    void add(const Quaternion& a, const Quaternion& b) { *this = a + b; }
    void subtract(const Quaternion& a, const Quaternion& b) { *this = a - b; }
    void scale(const Quaternion& q, double f) { *this = q * f; }
    void scale_inv(const Quaternion& q, double f) { *this = q / f; }

    // One integration step by the small rotation vector r (halved in place), then scaled to length 1.
    void integrate(Real3& r);
};

inline Quaternion operator*(double f, const Quaternion& q) { return q * f; }

// Text output on standard output.
void print(const Int3& v);
void print(const Real3& v);
void print(const Matrix33& m);
void print(const Quaternion& q);

// Text output (<=), text input (>=), binary output (<) and binary input (>) on XStream and XBuffer.
XStream& operator<=(XStream& s, const Int3& v);
XStream& operator<=(XStream& s, const Real3& v);
XStream& operator<=(XStream& s, const Matrix33& m);
XStream& operator<=(XStream& s, const Quaternion& q);
XStream& operator>=(XStream& s, Int3& v);
XStream& operator>=(XStream& s, Real3& v);
XStream& operator>=(XStream& s, Matrix33& m);
XStream& operator>=(XStream& s, Quaternion& q);
XStream& operator<(XStream& s, const Int3& v);
XStream& operator<(XStream& s, const Real3& v);
XStream& operator<(XStream& s, const Matrix33& m);
XStream& operator<(XStream& s, const Quaternion& q);
XStream& operator>(XStream& s, Int3& v);
XStream& operator>(XStream& s, Real3& v);
XStream& operator>(XStream& s, Matrix33& m);
XStream& operator>(XStream& s, Quaternion& q);

XBuffer& operator<=(XBuffer& s, const Int3& v);
XBuffer& operator<=(XBuffer& s, const Real3& v);
XBuffer& operator<=(XBuffer& s, const Matrix33& m);
XBuffer& operator<=(XBuffer& s, const Quaternion& q);
XBuffer& operator>=(XBuffer& s, Int3& v);
XBuffer& operator>=(XBuffer& s, Real3& v);
XBuffer& operator>=(XBuffer& s, Matrix33& m);
XBuffer& operator>=(XBuffer& s, Quaternion& q);
XBuffer& operator<(XBuffer& s, const Int3& v);
XBuffer& operator<(XBuffer& s, const Real3& v);
XBuffer& operator<(XBuffer& s, const Matrix33& m);
XBuffer& operator<(XBuffer& s, const Quaternion& q);
XBuffer& operator>(XBuffer& s, Int3& v);
XBuffer& operator>(XBuffer& s, Real3& v);
XBuffer& operator>(XBuffer& s, Matrix33& m);
XBuffer& operator>(XBuffer& s, Quaternion& q);
