// The aimed throw of items: the start height and horizontal speed that land a falling body on a map point.
#include "dynamics/aimed_throw.h"

#include <cmath>

#include "dynamics/moving_object.h"
#include "terrain/common_params.h"
#include "terrain/terrain_sampling.h"
#include "terrain/object.h"
#include "terrain/vmap.h"

double lambert_w(double x) {
    double w = -1.0;
    for (int i = 0; i < 20; ++i)
        w = x * std::exp(-w);
    return w;
}

double throw_fall_steps(double dz, double G, double k) {
    // No height to fall, or no gravity to fall by: one step.
    if (!(dz > 0) || !(G > 0) || !std::isfinite(dz) || !std::isfinite(G))
        return 1;
    if (!(k > 0))
        k = 0;
    else if (k > 1)
        k = 1;
    if (k == 0)
        return dz / G;  // the speed is taken away after every step: G a step
    if (k == 1)
        return (std::sqrt(1 + 8 * dz / G) - 1) / 2;  // G N (N + 1) / 2 = dz

    const double Lg = std::log(k);
    const double A = dz * (1 - k) / G + k / (1 - k);
    double N = A - lambert_w(Lg * std::pow(k, A + 1) / (1 - k)) / Lg;
    // Twenty rounds of the Lambert iteration are far from its limit when x lies near -1/e (a drag factor near
    // 1 over a short drop), which would throw short or backwards: Newton steps on the fall itself finish the
    // count. The fall grows and bends down with N, so steps from the left never pass the answer.
    if (!(N > 0) || !std::isfinite(N))
        N = (std::sqrt(1 + 8 * dz / G) - 1) / 2;
    for (int i = 0; i < 50; ++i) {
        const double kn = std::pow(k, N);
        const double fall = G / (1 - k) * (N - k * (1 - kn) / (1 - k));
        const double slope = G * (1 - k * kn) / (1 - k);
        if (!(slope > 0))
            break;
        double next = N - (fall - dz) / slope;
        if (!(next > 0))
            next = N / 2;
        const bool done = std::fabs(next - N) <= 1e-12 * (1 + N);
        N = next;
        if (done)
            break;
    }
    if (!(N > 0) || !std::isfinite(N))
        N = 1;
    return N;
}

void MovingObject::throw_to(int px, int py, int pz, int tx, int ty) {
    const CommonParameters& c = commonParameters;
    const double dt = (ID & ID_TOVREL) ? c.dt0 : c.dt_debris;
    double k = c.V_drag_stuff;
    const double G = c.g * dt * dt;
    const int dx = shorter_way(tx - px, 2048);
    const int dy = shorter_way(ty - py, MapRows);

    // The target's ground: the upper voxel of the cell pair (127 over a row that is not loaded).
    const uint8_t* line = motion_map_row(ty);
    const int h = line ? line[(tx | 1) & 2047] : 127;
    int start = pz, dz = pz - h;
    if (dz < 0) {
        start = h + 80;
        dz = 80;
    }

    // Horizontal speed: N steps of a speed that the drag shrinks by k each step cover (dx, dy).
    const double N = throw_fall_steps(dz, G, k);
    if (!(k > 0))
        k = 0;
    else if (k > 1)
        k = 1;
    const double reach = k == 1 ? N : (1 - std::pow(k, N)) / (1 - k);  // the way of a unit speed, in steps
    const double f = reach > 0 && dt > 0 ? 1.0 / (reach * dt) : 0.0;
    R = Real3(px, py, start);
    V = A_g2l * Real3(dx * f, dy * f, 0);
}
