// Tests of the 3-D value types.
#include "core/math3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xstream.h"

namespace {

// Default tolerance, several thousand times the rounding step of a double near 1. Tests that chain
// conversions pass a wider one.
constexpr double kEps = 1e-12;

void expectNear(const Matrix33& a, const Matrix33& b, double eps = kEps) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a[i], b[i], eps) << "entry " << i;
}

// Components are compared with their signs. q and -q describe the same rotation but fail here, so
// an expected value must have the sign the tested code yields.
void expectNear(const Quaternion& a, const Quaternion& b, double eps = kEps) {
    EXPECT_NEAR(a.w, b.w, eps);
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Reference turns for column vectors, with arguments given row by row: Rz(pi/2) takes (1, 0, 0) to
// (0, 1, 0).
Matrix33 Rz(double a) { return Matrix33(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1); }
// The minus sits below the diagonal here, unlike in Rx and Rz, because a positive turn about y
// takes z toward x.
Matrix33 Ry(double a) { return Matrix33(std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)); }
Matrix33 Rx(double a) { return Matrix33(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)); }

// Written out so that expected values do not lean on the type's own operators. On a column vector
// the product applies b first, then a.
Matrix33 product(const Matrix33& a, const Matrix33& b) {
    // The zeros must be spelled out: a default Matrix33 is the identity and would add 1 to every
    // diagonal sum.
    Matrix33 r(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Rodrigues' formula written out for a unit axis.
Matrix33 axisRotation(Real3 n, double a) {
    double c = std::cos(a), s = std::sin(a), t = 1 - c;
    // For n = (0, 0, 1) this reduces to Rz(a): the last entry is t + c = 1, and -s stands above
    // the diagonal.
    return Matrix33(t * n.x * n.x + c, t * n.x * n.y - s * n.z, t * n.x * n.z + s * n.y,
                    t * n.x * n.y + s * n.z, t * n.y * n.y + c, t * n.y * n.z - s * n.x,
                    t * n.x * n.z - s * n.y, t * n.y * n.z + s * n.x, t * n.z * n.z + c);
}

TEST(Matrix33, DefaultIsIdentity) { EXPECT_EQ(Matrix33(), Matrix33(1, 0, 0, 0, 1, 0, 0, 0, 1)); }

TEST(Matrix33, SetRotationTypes) {
    const double p = 0.3, q = -1.1, r = 2.2;
    Matrix33 m;
    // Type 1 takes the three values as the diagonal. They need not form a rotation: (1, -1, 1) is
    // a mirror with determinant -1.
    EXPECT_EQ(m.set_rotation(1, -1, 1, 1), 0);
    EXPECT_EQ(m, Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1));

    // Type 2 is the z-y-z angle sequence, in which the third angle acts first on a column vector.
    m.set_rotation(p, q, r, 2);
    expectNear(m, product(product(Rz(p), Ry(q)), Rz(r)));
    // The sine of 1e-16 is far below kEps, so the result must match the product without the third
    // turn.
    m.set_rotation(p, q, 1e-16, 2);
    expectNear(m, product(Rz(p), Ry(q)));
    // Type 3 is the transpose of type 2 for the same angles, which for a rotation is its inverse.
    m.set_rotation(p, q, r, 3);
    expectNear(m, product(product(Rz(p), Ry(q)), Rz(r)).transposed());

    // Type 4 reads p as the azimuth and q as the polar angle of the axis, and r as the turn about
    // it. A negative q, as here, puts the axis on the opposite side of z.
    Real3 n(std::sin(q) * std::cos(p), std::sin(q) * std::sin(p), std::cos(q));
    m.set_rotation(p, q, r, 4);
    expectNear(m, axisRotation(n, r));

    // Rotation vector: the axis direction with the vector's length as angle.
    Real3 v(0.2, -0.5, 0.7);
    m.set_rotation(v.x, v.y, v.z, 5);
    expectNear(m, axisRotation(v / v.norm(), v.norm()));
    m.set_rotation(0, 0, -0.4, 5);  // along -z: polar angle pi
    expectNear(m, Rz(-0.4));

    Matrix33 before = m;
    // Types on both sides of the range 1 to 5 leave the matrix as it was. They return 0, just as
    // the valid type 1 does, so the return value does not tell a caller that the type was unknown.
    for (int type : {0, 6, -1, 100}) {
        EXPECT_EQ(m.set_rotation(9, 9, 9, type), 0);
        EXPECT_EQ(m, before) << type;
    }
}

TEST(Matrix33, AxisAngleEdgeCases) {
    // Starting from fives shows that every entry is written, even when the angle is 0 and the axis
    // has no influence.
    Matrix33 m(5, 5, 5, 5, 5, 5, 5, 5, 5);
    m.set_rotation(0.7, 1.3, 0, 4);
    expectNear(m, Matrix33());
    m.set_rotation(0, 0, M_PI / 2, 4);
    expectNear(m, Matrix33(0, -1, 0, 1, 0, 0, 0, 0, 1));
}

TEST(Matrix33, RotationAbout) {
    Matrix33 up, down;
    // The axis may have any nonzero length, since only its direction counts. Pointing it down
    // instead of up reverses the sense of the turn.
    up.rotation_about(Real3(0, 0, 2), 0.5);
    down.rotation_about(Real3(0, 0, -3), 0.5);
    expectNear(up, Rz(0.5));
    expectNear(down, Rz(-0.5));
    Matrix33 m;
    // The length is sqrt(1 + 4 + 4) = 3, hence the division by 3 for the unit axis the reference
    // needs.
    Real3 axis(1, 2, -2);
    m.rotation_about(axis, 1.25);
    expectNear(m, axisRotation(axis / 3, 1.25));
    m.rotation_about(Real3(3, 0, 0), 0.9);
    expectNear(m, Rx(0.9));
}

TEST(Matrix33, InvertAndDeterminant) {
    // Expanded along the first row the determinant is 24 + 1 = 25, so the matrix is invertible but
    // not a rotation, and its transpose would not pass for its inverse.
    Matrix33 a(2, 1, 0, 0, 3, 1, 1, 0, 4);
    EXPECT_DOUBLE_EQ(a.det(), 2 * (12 - 0) - 1 * (0 - 1) + 0);
    Matrix33 inv;
    inv.invert(a);
    expectNear(product(a, inv), Matrix33());
    expectNear(product(inv, a), Matrix33());
    Matrix33 r;
    r.set_rotation(0.4, 1.0, -0.3, 2);
    EXPECT_NEAR(r.det(), 1, kEps);
    inv.invert(r);
    expectNear(inv, r.transposed());
    // Source and target are the same object, so invert must not read entries it has already
    // overwritten. The input is r transposed, which makes the result r again.
    inv.invert(inv);  // may alias
    expectNear(inv, r);
}

TEST(Matrix33, ToIntRoundsHalfAwayFromZero) {
    // Halves separate this rule from rounding to even, which would turn 2.5 into 2 and 0.5 into 0.
    Matrix33 m(2.5, -2.5, 0.5, -0.5, 1.49, -1.51, 126.999, -127.2, 0);
    IntMatrix33 out;
    m.to_int(out);
    const int want[9] = {3, -3, 1, -1, 1, -2, 127, -127, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[i], want[i]) << i;
    // Values beyond the int range stop at its ends and NaN becomes 0; a plain cast would be
    // undefined for all three.
    EXPECT_EQ(round_to_int(1e300), INT32_MAX);
    EXPECT_EQ(round_to_int(-1e300), INT32_MIN);
    EXPECT_EQ(round_to_int(NAN), 0);
}

TEST(Matrix33, AxisAngles) {
    Real3 angles;
    // The return value is the length of the vector of angles. The 1e-7 leaves room for an
    // arccosine near 1, where an error of 1e-16 in the cosine grows to about 1e-8 in the angle.
    double len = Matrix33().axis_angles(angles);
    EXPECT_NEAR(angles.x, 0, 1e-7);
    EXPECT_NEAR(len, angles.norm(), kEps);
    // Each component is the angle between an axis and its turned image: x and y both move by 0.6,
    // while z stays in place.
    Rz(0.6).axis_angles(angles);
    EXPECT_NEAR(angles.x, 0.6, 1e-7);
    EXPECT_NEAR(angles.y, 0.6, 1e-7);
    EXPECT_NEAR(angles.z, 0, 1e-7);
}

TEST(Quaternion, FromMatrixCases) {
    Quaternion q(9, 9, 9, 9);
    q.from_matrix(Matrix33());
    EXPECT_EQ(q, Quaternion(1, 0, 0, 0));
    // The trace is 1 - 1 - 1 = -1, so w = sqrt(1 + trace) / 2 is 0 and cannot serve as a divisor
    // for the other components.
    q.from_matrix(Matrix33(1, 0, 0, 0, -1, 0, 0, 0, -1));  // half turn about x
    EXPECT_EQ(q.w, 0);
    EXPECT_DOUBLE_EQ(q.x, 1);  // sign test compares 0 with 0: x stays positive
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(q.z, 0);
    q.from_matrix(Rz(1.0));
    expectNear(q, Quaternion(std::cos(0.5), 0, 0, std::sin(0.5)));
    // For a negative turn w stays positive and the sign goes to the vector part.
    q.from_matrix(Rx(-1.0));
    expectNear(q, Quaternion(std::cos(0.5), -std::sin(0.5), 0, 0));
}

TEST(Quaternion, MatrixRoundTrip) {
    for (double a : {0.1, 1.0, 2.5, -2.0})
        for (double b : {0.3, -1.2, 2.9}) {
            // b = 2.9 brings the turn close to a half turn: with a = 2.5, w is cos(1.45) *
            // cos(1.05), about 0.06. The matrices are compared at the end, so the sign of the
            // quaternion does not matter.
            Matrix33 r;
            r.set_rotation(a, b, a - b, 2);
            Quaternion q;
            q.from_matrix(r);
            EXPECT_NEAR(q.norm(), 1, 1e-9);
            Matrix33 back;
            q.to_matrix(back);
            expectNear(back, r, 1e-9);
        }
}

TEST(Quaternion, ToMatrixOfARotationAboutAnAxis) {
    Real3 axis(0, 3, 4);
    Quaternion q;
    // The axis of length 5 is normalised and then multiplied by sin(0.8 / 2). A caller that still
    // needs the original axis must keep a copy.
    q.from_angle_axis(0.8, axis);
    EXPECT_NEAR(axis.norm(), std::sin(0.4), kEps);  // the axis is written back scaled
    Matrix33 m;
    q.to_matrix(m);
    expectNear(m, axisRotation(Real3(0, 0.6, 0.8), 0.8));
    // A zero axis has no direction to normalise. The vector part stays 0 while w is still
    // cos(0.5), so this result is not a unit quaternion.
    Real3 zero(0, 0, 0);
    q.from_angle_axis(1.0, zero);
    EXPECT_EQ(q, Quaternion(std::cos(0.5), 0, 0, 0));
}

TEST(Quaternion, ProductInverseNegateConjugate) {
    Quaternion i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1), r;
    // The order of the factors matters: i * j is k, but j * i is -k.
    r.product(i, j);
    EXPECT_EQ(r, k);
    r.product(j, i);
    EXPECT_EQ(r, Quaternion(0, 0, 0, -1));
    r.product(k, k);
    EXPECT_EQ(r, Quaternion(-1, 0, 0, 0));
    Quaternion q(1, 2, 3, 4), inv;
    // The inverse is the conjugate divided by the squared length, 1 + 4 + 9 + 16 = 30, so it also
    // holds for quaternions that are not of unit length.
    inv.inverse(q);
    expectNear(inv, Quaternion(1 / 30.0, -2 / 30.0, -3 / 30.0, -4 / 30.0));
    r.product(q, inv);
    expectNear(r, Quaternion(1, 0, 0, 0));
    // Negation flips all four components and keeps the rotation; the conjugate keeps w and
    // reverses the rotation.
    r.negate(q);
    EXPECT_EQ(r, Quaternion(-1, -2, -3, -4));
    EXPECT_EQ(q.conjugate(), Quaternion(1, -2, -3, -4));
    EXPECT_DOUBLE_EQ(q.dot(q), 30);
    EXPECT_DOUBLE_EQ(q.norm2(), 30);
    Quaternion s = q;
    // The right-hand side becomes the right factor; j * q would give a different result.
    s *= j;
    EXPECT_EQ(s, q * j);
    // Matrices compose the same way as the quaternions.
    Quaternion a, b, ab;
    a.from_matrix(Rz(0.3));
    b.from_matrix(Rx(0.9));
    ab.product(a, b);
    Matrix33 m;
    ab.to_matrix(m);
    expectNear(m, product(Rz(0.3), Rx(0.9)), 1e-9);
}

TEST(Quaternion, Slerp) {
    Quaternion a(std::cos(0.1), 0, 0, std::sin(0.1)), r(5, 5, 5, 5);
    // Equal ends enclose an angle of 0, whose sine cannot be divided by. The result must be
    // exactly the input.
    r.slerp(a, a, 0.4);
    EXPECT_EQ(r, a);
    Quaternion id(1, 0, 0, 0), quarter(std::cos(M_PI / 4), 0, 0, std::sin(M_PI / 4));
    r.slerp(id, quarter, 0.5);
    expectNear(r, Quaternion(std::cos(M_PI / 8), 0, 0, std::sin(M_PI / 8)));
    r.slerp(id, quarter, 0);
    expectNear(r, id);
    r.slerp(id, quarter, 1);
    expectNear(r, quarter);
    // No flip toward the shorter arc: from q to -q passes through the long way.
    Quaternion minusId(-1, 0, 0, 0);
    // The arc from the identity to b is 1.4, so the midpoint lies at 0.7.
    Quaternion b(std::cos(1.4), std::sin(1.4), 0, 0);
    r.slerp(id, b, 0.5);
    expectNear(r, Quaternion(std::cos(0.7), std::sin(0.7), 0, 0));
    r.slerp(minusId, minusId, 0.5);
    EXPECT_EQ(r, minusId);
}

TEST(Quaternion, AngleAxisAndThreeAngles) {
    Quaternion q(std::cos(0.3), 0, std::sin(0.3), 0);
    double angle = 0;
    Real3 axis;
    q.angle_axis(angle, axis);
    EXPECT_NEAR(angle, 0.6, 1e-9);
    EXPECT_NEAR(axis.y, 1, 1e-9);
    double a = 0, az = 0, polar = 0;
    // The outputs are the turn, then the azimuth and polar angle of its axis. The y axis has pi /
    // 2 for both.
    q.three_angles(a, az, polar);
    EXPECT_NEAR(a, 0.6, 1e-9);
    EXPECT_NEAR(az, M_PI / 2, 1e-9);
    EXPECT_NEAR(polar, M_PI / 2, 1e-9);
    // The identity has no axis. The variables still hold the earlier results, so this also checks
    // that all three are overwritten with 0.
    Quaternion(1, 0, 0, 0).three_angles(a, az, polar);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(az, 0);
    EXPECT_EQ(polar, 0);
}

TEST(Quaternion, ScaleAndArithmetic) {
    // The length is 5, so scaling to 10 doubles each component.
    Quaternion q(0, 3, 0, 4);
    q.scale_to(10);
    EXPECT_EQ(q, Quaternion(0, 6, 0, 8));
    Quaternion c;
    c.scale_to(Quaternion(2, 0, 0, 0), 0.5);
    EXPECT_EQ(c, Quaternion(0.5, 0, 0, 0));
    EXPECT_EQ(Quaternion(1, 2, 3, 4) + Quaternion(1, 1, 1, 1), Quaternion(2, 3, 4, 5));
    EXPECT_EQ(Quaternion(1, 2, 3, 4) - Quaternion(1, 1, 1, 1), Quaternion(0, 1, 2, 3));
    EXPECT_EQ(2.0 * Quaternion(1, 2, 3, 4), Quaternion(2, 4, 6, 8));
    EXPECT_EQ(Quaternion(2, 4, 6, 8) / 2, Quaternion(1, 2, 3, 4));
}

TEST(Quaternion, IntegrationStep) {
    Quaternion q(std::cos(0.2), std::sin(0.2), 0, 0);
    Real3 r(0.02, -0.04, 0.06);
    // The step written out, each line using the components already updated.
    double hx = 0.01, hy = -0.02, hz = 0.03;
    double w = q.w - hx * q.x - hy * q.y - hz * q.z;
    double x = q.x + hx * w - hy * q.z + hz * q.y;
    double y = q.y + hy * w - hz * x + hx * q.z;
    double z = q.z + hz * w - hx * y + hy * x;
    double n = std::sqrt(w * w + x * x + y * y + z * z);
    // integrate normalises the result and changes its argument. Passing the same r again would
    // apply only half the rotation.
    q.integrate(r);
    expectNear(q, Quaternion(w / n, x / n, y / n, z / n));
    EXPECT_EQ(r, Real3(0.01, -0.02, 0.03));  // halved in place
}

TEST(Real3, AnglesBetweenVectors) {
    EXPECT_NEAR(Real3(1, 0, 0).angle(Real3(0, 2, 0)), M_PI / 2, kEps);
    EXPECT_EQ(Real3(1, 0, 0).angle(Real3(2, 0, 0)), 0);
    EXPECT_EQ(Real3(0, 0, 4).angle(Real3(0, 0, -3)), M_PI);
    // Rounding in the two lengths can push the cosine just past -1. The angle must then still come
    // out near pi and not as NaN.
    EXPECT_NEAR(Real3(1, 1, 0).angle(Real3(-2, -2, 0)), M_PI, 1e-7);
    Real3 normal(0, 0, 1);
    EXPECT_NEAR(normal.signed_angle(Real3(1, 0, 0), Real3(0, 1, 0)), M_PI / 2, kEps);
    // Signed angles run from 0 up to a full turn about the normal, so a clockwise quarter is 3 pi
    // / 2 and not -pi / 2.
    EXPECT_NEAR(normal.signed_angle(Real3(0, 1, 0), Real3(1, 0, 0)), 3 * M_PI / 2, kEps);
    EXPECT_EQ(Real3(1, 2, 3).cross(Real3(4, 5, 6)), Real3(-3, 6, -3));
    EXPECT_EQ(Real3(1, 2, 3).dot(Real3(4, 5, 6)), 32);
}

namespace {

// The four values of the binary stream tests, in this order: an Int3, a Real3, a Matrix33 and a Quaternion.
template <class Out>
void putBinaryForms(Out& out) {
    // The operator < writes the binary form and <= the text form. The four different bytes of
    // 0x01020304 make the byte order visible.
    out < Int3(1, -2, 0x01020304) < Real3(0.5, -1, 2) < Matrix33(1, 2, 3, 4, 5, 6, 7, 8, 9) < Quaternion(1, 2, 3, 4);
}

// Reads the four values back in the same order and checks each.
template <class In>
void expectBinaryForms(In& in) {
    Int3 i;
    Real3 r;
    Matrix33 m;
    Quaternion q;
    in > i > r > m > q;
    EXPECT_EQ(i, Int3(1, -2, 0x01020304));
    EXPECT_EQ(r, Real3(0.5, -1, 2));
    EXPECT_EQ(m, Matrix33(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(q, Quaternion(1, 2, 3, 4));
}

}  // namespace

TEST(StreamForms, BinaryLayoutsAndRoundTrips) {
    XBuffer b(512);
    putBinaryForms(b);
    // The values are packed without padding or separators: 3 ints, then 3, 9 and 4 doubles, 140
    // bytes in all.
    EXPECT_EQ(b.tell(), 12 + 24 + 72 + 32);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.address());
    const unsigned char int3[12] = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(p, int3, 12), 0);
    double d = 0;
    std::memcpy(&d, p + 12 + 8, 8);
    EXPECT_EQ(d, -1);
    // The matrix starts at 12 + 24 = 36, and entry 5 is row 1, column 2.
    std::memcpy(&d, p + 36 + 5 * 8, 8);
    EXPECT_EQ(d, 6);  // m12, row-major
    std::memcpy(&d, p + 108, 8);
    EXPECT_EQ(d, 1);  // w first
    // Reading starts at the current position, which stands after the last written byte, so it must
    // go back to 0 first.
    b.set(0);
    expectBinaryForms(b);
}

TEST(StreamForms, TextForms) {
    XBuffer b(512);
    b <= Int3(1, -2, 3);
    b <= Real3(0.5, 1, -2);
    b <= Quaternion(1, 0, 0.25, 0);
    b <= Matrix33(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Text items are separated by tabs and end in a newline. A quaternion has two tabs after w,
    // and a matrix takes one line per row.
    EXPECT_EQ(std::string(b.address()),
              "1 \t-2 \t3\n0.5 \t1 \t-2\n1 \t\t0 \t0.25 \t0\n1 \t2 \t3\n4 \t5 \t6\n7 \t8 \t9\n");
    b.set(0);
    Int3 i;
    Real3 r;
    Quaternion q;
    Matrix33 m;
    b >= i >= r >= q >= m;
    EXPECT_EQ(i, Int3(1, -2, 3));
    EXPECT_EQ(r, Real3(0.5, 1, -2));
    EXPECT_EQ(q, Quaternion(1, 0, 0.25, 0));
    EXPECT_EQ(m, Matrix33(1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(StreamForms, FileStreamBinaryAndTextForms) {
    fixtures::TempDir dir;
    std::string bin = dir.file("math.bin"), txt = dir.file("math.txt");
    {
        // The inner block ends the stream's life before the file is read back, so nothing is left
        // waiting in an open stream.
        XStream f(bin.c_str(), XSTREAM_WRITE);
        putBinaryForms(f);
    }
    std::string bytes = fixtures::readFile(bin);
    // This must be an ASSERT: the copies below use fixed offsets and would run past the end of a
    // shorter file.
    ASSERT_EQ(bytes.size(), 12u + 24 + 72 + 32);
    const unsigned char int3[12] = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(bytes.data(), int3, 12), 0);
    double d = 0;
    std::memcpy(&d, bytes.data() + 36 + 7 * 8, 8);
    EXPECT_EQ(d, 8);  // m21, row-major
    std::memcpy(&d, bytes.data() + 108 + 3 * 8, 8);
    EXPECT_EQ(d, 4);  // z last
    {
        XStream f(bin.c_str(), XSTREAM_READ);
        expectBinaryForms(f);
    }
    {
        XStream f(txt.c_str(), XSTREAM_WRITE);
        f <= Int3(7, 0, -7);
        f <= Real3(-0.25, 3, 1e-3);
        f <= Quaternion(0.5, -1, 0, 2);
        f <= Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 2.5);
    }
    EXPECT_EQ(fixtures::readFile(txt),
              "7 \t0 \t-7\n-0.25 \t3 \t0.001\n0.5 \t\t-1 \t0 \t2\n1 \t0 \t0\n0 \t-1 \t0\n0 \t0 \t2.5\n");
    {
        XStream f(txt.c_str(), XSTREAM_READ);
        Int3 i;
        Real3 r;
        Quaternion q;
        Matrix33 m;
        f >= i >= r >= q >= m;
        EXPECT_EQ(i, Int3(7, 0, -7));
        EXPECT_EQ(r, Real3(-0.25, 3, 1e-3));
        EXPECT_EQ(q, Quaternion(0.5, -1, 0, 2));
        EXPECT_EQ(m, Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 2.5));
    }
}

TEST(StreamForms, PrintOnStandardOutput) {
    auto r = fixtures::runInChild([] {
        print(Int3(1, -2, 3));
        print(Real3(0.5, 1, -2));
        print(Quaternion(1, 0, 0.25, 0));
        print(Matrix33(1, 2, 3, 4, 5, 6, 7, 8, 9));
        // Flushing inside the child puts buffered text into the captured output however the child
        // process ends.
        std::fflush(stdout);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "1 \t-2 \t3\n0.5 \t1 \t-2\n1 \t\t0 \t0.25 \t0\n1 \t2 \t3\n4 \t5 \t6\n7 \t8 \t9\n");
}

}  // namespace
