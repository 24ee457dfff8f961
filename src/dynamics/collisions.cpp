// Object-to-object collisions: reach, light pairs and running over, the box test of solid pairs, the elastic
// impulse on both bodies and the damage of two vehicles by ram power and defence.
#include "dynamics/collisions.h"

#include <cmath>
#include <cstdint>

#include "dynamics/moving_object.h"
#include "terrain/common_params.h"
#include "dynamics/contact_scan.h"
#include "terrain/terrain_sampling.h"
#include "core/sound_effects.h"
#include "terrain/object.h"
#include "terrain/vmap.h"

namespace {

// Kinds whose pairs only touch: bullets, insects, jump balls, static location objects, 0x10000, hordes.
constexpr int32_t LIGHT_KINDS = 0x9C009;

double component(const Real3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
double& component(Real3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
Real3 column(const Matrix33& m, int c) { return Real3(m(0, c), m(1, c), m(2, c)); }

int sign(double v) { return (v > 0) - (v < 0); }

// The axis of the largest of three values: the first only when strictly larger than both others, between
// the second and the third the second when strictly larger.
int largest(double v0, double v1, double v2) {
    if (v0 > v1 && v0 > v2)
        return 0;
    return v1 > v2 ? 1 : 2;
}

// An insect, or a vehicle in a borrowed shape.
bool isSmall(const Object& o) { return o.ID == ID_INSECT || (o.ID == ID_TOVREL && o.saved_shape); }

// Sides of a vehicle hit at the point p (body axes) of a box with half sizes e.
enum Side { FRONT, BACK, SIDE, UPPER, LOWER };

Side hitSide(const Real3& p, const Real3& e) {
    // A box without an extent along an axis is never hit on that axis's faces.
    auto ratio = [](double v, double s) { return s != 0 ? std::fabs(v / s) : 0.0; };
    const double cx = ratio(p.x, e.x), cy = ratio(p.y, e.y), cz = ratio(p.z, e.z);
    if (cy > cx && cy > cz)
        return p.y > 0 ? FRONT : BACK;
    if (cy > cx || !(cx > cz))
        return p.z > 0 ? UPPER : LOWER;
    return SIDE;
}

// Defence and ram power of a side. A defence below 1 (0 in a parameter file) counts as 1.
void sideValues(const Object& o, Side side, int& defence, int& ram) {
    switch (side) {
    case FRONT: defence = o.FrontDefense; ram = o.FrontRamPower; break;
    case BACK: defence = o.BackDefense; ram = o.BackRamPower; break;
    case SIDE: defence = o.SideDefense; ram = o.SideRamPower; break;
    case UPPER: defence = o.UpperDefense; ram = o.UpperRamPower; break;
    case LOWER: defence = o.LowerDefense; ram = o.LowerRamPower; break;
    }
    if (defence < 1)
        defence = 1;
}

bool finite(const Real3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

int boxes_separated(const Matrix33& R, const Real3& T, const Real3& a, const Real3& b) {
    double absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absR[i][j] = std::fabs(R(i, j)) + 1e-6;
    const double t[3] = {T.x, T.y, T.z};
    const double A[3] = {a.x, a.y, a.z};
    const double B[3] = {b.x, b.y, b.z};
    auto faceA = [&](int i) { return std::fabs(t[i]) > A[i] + B[0] * absR[i][0] + B[1] * absR[i][1] + B[2] * absR[i][2]; };
    auto faceB = [&](int j) {
        return std::fabs(t[0] * R(0, j) + t[1] * R(1, j) + t[2] * R(2, j)) >
               A[0] * absR[0][j] + A[1] * absR[1][j] + A[2] * absR[2][j] + B[j];
    };
    // The face axes in their order: A0, B0, A1, A2, B1, B2.
    if (faceA(0)) return 1;
    if (faceB(0)) return 2;
    if (faceA(1)) return 3;
    if (faceA(2)) return 4;
    if (faceB(1)) return 5;
    if (faceB(2)) return 6;
    int number = 7;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j, ++number) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const double distance = std::fabs(t[i2] * R(i1, j) - t[i1] * R(i2, j));
            const double reach = A[i1] * absR[i2][j] + A[i2] * absR[i1][j] + B[j1] * absR[i][j2] + B[j2] * absR[i][j1];
            if (distance > reach)
                return number;
        }
    }
    return 0;
}

Real3 box_contact_point(const Real3& T, const Real3 hIn[3], const Real3& a) {
    Real3 p, q = T, e = a;
    Real3 h[3] = {hIn[0], hIn[1], hIn[2]};
    for (int round = 0; round < 12; ++round) {
        const Real3 d = q - p;
        const int k = largest(std::fabs(d.x * e.x), std::fabs(d.y * e.y), std::fabs(d.z * e.z));
        const int sk = sign(component(d, k) * component(e, k));
        component(e, k) /= 2;
        component(p, k) += sk * component(e, k);
        const int m = largest(std::fabs(d.dot(h[0])), std::fabs(d.dot(h[1])), std::fabs(d.dot(h[2])));
        const int sm = sign(d.dot(h[m]));
        h[m] /= 2;
        q -= h[m] * sm;
    }
    return p;
}

int MovingObject::runs_over(const Object& small) const {
    if (std::fabs(V.y) < 2)
        return 0;
    const double w = scale;
    if (!(w > 0) || !wheels)
        return 0;
    const Real3 p = (A_g2l * (small.R - R)) / w;
    const int s = round_to_int(small.radius * 0.25 / w);
    for (int i = 0; i < n_wheels; ++i) {
        // The second kept value of a wheel is its radius (the ground offset is taken from it too).
        const double reach = s + wheels[i].values[1];
        if ((wheels[i].r - p).norm2() < reach * reach && s + wheels[i].values[1] > 0)
            return 1;
    }
    return 0;
}

void MovingObject::collide(MovingObject& other) {
    const CommonParameters& c = commonParameters;

    // Step 1 (reach): the int positions closer than the sum of the radii.
    const int64_t dx = shorter_way(other.x - x, 2048), dy = shorter_way(other.y - y, MapRows);
    const int64_t dz = static_cast<int64_t>(other.z) - z;
    const int64_t r = static_cast<int64_t>(radius) + other.radius;
    if (dx * dx + dy * dy + dz * dz >= r * r)
        return;

    // Step 2: light pairs only touch; a vehicle touches a small object only when it runs it over.
    if ((ID | other.ID) & LIGHT_KINDS) {
        MovingObject* vehicle = nullptr;
        Object* victim = nullptr;
        if (isSmall(*this) && other.ID == ID_TOVREL) {
            vehicle = &other;
            victim = this;
        } else if (isSmall(other) && ID == ID_TOVREL) {
            vehicle = this;
            victim = &other;
        }
        if (vehicle) {
            if (vehicle->runs_over(*victim))
                victim->Touch(vehicle);
            return;
        }
        dynamicState |= DS_COLLISION;
        other.dynamicState |= DS_COLLISION;
        Touch(&other);
        other.Touch(this);
        return;
    }

    // Step 3 (solid pairs): the two boxes.
    const Real3 d(shorter_way_real(other.R.x - R.x, 2048), shorter_way_real(other.R.y - R.y, MapRows),
                  other.R.z - R.z);
    const Real3 T = A_g2l * d;
    const Matrix33 Rm = A_g2l * other.A_l2g;
    const Real3 a = Real3(xmax_real, ymax_real, zmax_real) * scale_box;
    const Real3 b = Real3(other.xmax_real, other.ymax_real, other.zmax_real) * other.scale_box;
    if (boxes_separated(Rm, T, a, b))
        return;

    // Step 4: touch.
    dynamicState |= DS_COLLISION;
    other.dynamicState |= DS_COLLISION;
    Touch(&other);
    other.Touch(this);
    if (analysis_off || other.analysis_off)
        return;

    // Step 5: partners and timers.
    collision_partner = &other;
    other.collision_partner = this;
    const bool repeated = collision_timer >= 1 || other.collision_timer > 0;
    const bool vehicles = ID == ID_TOVREL && other.ID == ID_TOVREL;
    if (vehicles)
        collision_timer = other.collision_timer = 2;

    // 6-7. Contact point, levers and the closing speed.
    const Real3 h[3] = {column(Rm, 0) * b.x, column(Rm, 1) * b.y, column(Rm, 2) * b.z};
    const Real3 r1 = box_contact_point(T, h, a);
    const Real3 r2 = r1 - T;
    const Real3 W2 = Rm * other.W;
    const Real3 u = (V + W.cross(r1)) - (Rm * other.V + W2.cross(r2));
    if (u.dot(T) <= 0)
        return;

    // 8-10. The elastic impulse. Bodies without mass take none.
    const double m1 = mass, m2 = other.mass;
    if (!(m1 > 0) || !(m2 > 0))
        return;
    const double tl = T.norm();
    const Real3 n = tl > 1e-15 ? T / tl : Real3();
    const Real3 j = n * u.dot(n);
    Matrix33 K1, K2;
    collision_matrix(K1, r1, J_inv);
    collision_matrix(K2, r2, Rm * other.J_inv * Rm.transposed());
    Matrix33 K, Kinv;
    for (int i = 0; i < 9; ++i)
        K[i] = K1[i] / m1 + K2[i] / m2;
    Kinv.invert(K);
    const Real3 I = (Kinv * j) * -2.0;
    if (!finite(I))
        return;
    const Matrix33 Rt = Rm.transposed();
    V += I / m1;
    W += (J_inv * r1.cross(I)) / m1;
    other.V -= (Rt * I) / m2;
    other.W -= (other.J_inv * (Rt * r2.cross(I))) / m2;

    // Step 11: damage between two vehicles, once per contact.
    const double strength = I.norm();
    if (!vehicles || repeated || strength < c.strong_double_collision_threshould)
        return;
    if (active || other.active)
        soundPlay(SOUND_COLLIS, 0, 0);
    int D1, P1, D2, P2;
    sideValues(*this, hitSide(r1, a), D1, P1);
    sideValues(other, hitSide(Rt * r2, b), D2, P2);
    double q = (other.scale_size * scale_size_copy) / (other.scale_size_copy * scale_size);
    q *= q;
    // Sizes of 0 give no size ratio: the two count as of one size.
    if (!(q > 0) || !std::isfinite(q))
        q = 1.0;
    const double X = strength * c.k_destroy_level;
    Damage(round_to_int(q * X * (P2 * 65536.0) / D1), &other);
    other.Damage(round_to_int(X * (P1 * 65536.0) / (q * D2)), this);
}
