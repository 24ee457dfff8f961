// Object's position update (wrap, cap, network correction, screen and drawing data) and placement on the map.
#include <cmath>

#include "terrain/common_params.h"
#include "terrain/terrain_sampling.h"
#include "core/object_size_factor.h"
#include "core/view_state.h"
#include "terrain/object.h"
#include "terrain/vmap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleUnits = 651.8986469044033;  // 4096 / 2pi

// Wraps v onto [0, size); a map without rows leaves it.
double wrap(double v, double size) { return size > 0 ? std::fmod(v + size, size) : v; }

}  // namespace

int Object::update_position(int keep_previous) {
    using namespace ViewState;
    if (R.z > 450)
        R.z = 450;
    // Saved before x, y and z are overwritten below; a nonzero keep_previous leaves the earlier
    // saved position standing.
    if (!keep_previous) {
        prevX = x;
        prevY = y;
        prevZ = z;
    }
    const double H = MapRows;
    Real3 shown;
    // While a correction runs, only the shown position is wrapped and offset; R itself stays as
    // the physics left it.
    if (correction_on) {
        shown = Real3(wrap(R.x + correction.x, 2048), wrap(R.y + correction.y, H), R.z + correction.z);
        Matrix33 Rq;
        correction_turn.to_matrix(Rq);
        // A_l2g is D times a proper rotation, so the turn is conjugated by D to act on A_l2g
        // directly.
        const Matrix33 D(1, 0, 0, 0, -1, 0, 0, 0, 1);
        draw_matrix = viewMatrix * (D * Rq * D) * A_l2g;
        // Shrinks after being shown: with a factor of 0.5, an offset of 8 shows as 8, 4, 2.
        correction *= commonParameters.correction_tau;
        Quaternion turn = correction_turn;
        correction_turn.slerp(Quaternion(), turn, commonParameters.correction_tau);
    } else {
        R.x = wrap(R.x, 2048);
        R.y = wrap(R.y, H);
        shown = R;
        draw_matrix = viewMatrix * A_l2g;
    }
    x = round_to_int(shown.x);
    y = round_to_int(shown.y);
    z = round_to_int(shown.z);

    // The reference point moves only when the threshold is passed, so slow creep adds up until it
    // counts as movement.
    if (std::abs(x - refX) + std::abs(y - refY) > commonParameters.movement_detection_threshould) {
        dynamicState |= DS_MOVED;
        refX = x;
        refY = y;
    }

    double dx = shorter_way_real(shown.x - cameraX, 2048);
    double dy = shorter_way_real(shown.y - cameraY, H);
    double p;
    if (!perspective) {
        screen_x = round_to_int(dx * cosInvScale - dy * sinInvScale) + centerX;
        screen_y = round_to_int(dx * sinInvScale + dy * cosInvScale) + centerY;
        // Height enlarges the object: z = 256 gives 512 / 384, about 1.33.
        double div = 512.0 - (z >> 1);
        p = div > 0 ? 512.0 / div : 1.0;
    } else {
        const Matrix33& M = rotation;
        // scale still holds the previous call's value here; it is recomputed further down.
        double k = ground_offset * scale;
        double t = dx * M(2, 0) + dy * M(2, 1);
        double div = 512.0 + t - (z >> 1);
        p = div > 0 ? 512.0 / div : 1.0;
        double qdiv = t + currentFocus;
        double q = qdiv > 0 ? 512.0 / qdiv : 1.0;
        screen_x = round_to_int((dx * M(0, 0) + dy * M(0, 1) - k * M(0, 2)) * q) + centerX;
        screen_y = round_to_int((dx * M(1, 0) + dy * M(1, 1) - k * M(1, 2)) * q) + centerY;
    }

    scale = p * objectSizeFactor * scale_size;
    if (scale > 1)
        scale = 1;
    draw_scale = scale * invScale;
    // Must precede radius_real: Object::render aborts once 2 * (radius_real + 2) needs more than 8
    // bits, so 125 fits and 126 does not.
    if (draw_scale > draw_scale_max)
        draw_scale = draw_scale_max;
    for (int i = 0; i < 9; ++i)
        draw_matrix[i] *= draw_scale;

    radius_real = round_to_int(rmax * draw_scale);
    xmax_real = round_to_int(xmax * scale);
    ymax_real = round_to_int(ymax * scale);
    zmax_real = round_to_int(zmax * scale);
    int r = round_to_int(rmax * scale);
    radius = r > 4 ? r : 4;

    int angle = round_to_int(std::atan2(A_l2g(0, 0), A_l2g(0, 1)) * kAngleUnits);
    // The mask wraps negatives: place() with angle 0 yields -1024, stored as 3072, and angle 1024
    // yields 0.
    heading = ((A_l2g(2, 2) >= 0 ? angle : -angle) - 1024) & 4095;

    double a = A_l2g(2, 0), b = A_l2g(2, 1), c = A_l2g(2, 2);
    double n = std::sqrt(a * a + b * b + c * c);
    // Catches a vertical or zero row before the division and acos. Upright gives 2048, upside down
    // 0, on its side 1024.
    if (std::fabs(-c) >= n - 1e-15)
        tilt = -c >= 0 ? 0 : 2048;
    else
        tilt = round_to_int(std::acos(-c / n) * kAngleUnits);
    return tilt;
}

int Object::place(int mode, int px, int py, int pz, int dz, int angle, int speed) {
    radius = round_to_int(rmax * scale_size);
    // Mode 2 keeps the current height, so R.z must be read before R is replaced.
    if (mode == 2)
        pz = round_to_int(std::trunc(R.z));
    else if (mode & 0x1C)
        pz = terrain_mean_height(mode, px, py, pz, (2 * radius) / 3) + dz + zmax_real;
    R = Real3(px, py, pz);
    V = Real3(0, speed, 0);
    W = Real3();
    // Cleared before update_position so that it wraps R and shows it without an offset.
    correction_on = 0;
    correction = Real3();
    correction_turn = Quaternion();
    zone = nullptr;
    double a = angle * 2 * kPi / 4096 - kPi / 2, c = std::cos(a), s = std::sin(a);
    // This reflection is symmetric and its own inverse, so one matrix serves both directions. The
    // quaternion needs a proper rotation, hence the negated second row below.
    A_l2g = A_g2l = Matrix33(c, -s, 0, -s, -c, 0, 0, 0, 1);
    orientation.from_matrix(Matrix33(c, -s, 0, s, c, 0, 0, 0, 1));
    return update_position(0);
}
