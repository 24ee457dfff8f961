// The blast of a destroyed vehicle: one flying debris object for each of its debris models.
#include <cmath>
#include <cstdint>

#include "terrain/common_params.h"
#include "dynamics/dynamics_links.h"
#include "dynamics/moving_object.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"

namespace {

// A whole number from -spread to spread - 1 out of a fresh random value.
int spreadDraw(int spread) { return static_cast<int>((static_cast<int64_t>(random_value()) * 2 * spread) >> 15) - spread; }
// A whole number from 0 to 255.
int spinDraw() { return static_cast<int>((static_cast<int64_t>(random_value()) * 256) >> 15); }

}  // namespace

int MovingObject::blast(int spread, int value) {
    const CommonParameters& c = commonParameters;
    const int N = n_debris;
    if (N <= 0 || !debris_models || !debris_bounds || !dynamicsLinks.newBlastPart)
        return 0;
    const double M = mass / (5.0 * N);
    for (int i = 0; i < N; ++i) {
        MovingObject* part = dynamicsLinks.newBlastPart();
        part->copy_state(*this);
        part->active = 0;

        // Mass and inertia of the piece's own model, shared out so that every piece weighs M. A piece without
        // volume, or a vehicle without mass, keeps the vehicle's inertia.
        Model& piece = debris_models[i];
        const double s2 = part->scale_size * part->scale_size;
        if (piece.volume > 0) {
            const double m = s2 * piece.volume * c.density;
            Matrix33 inertia = piece.J;
            for (int k = 0; k < 9; ++k)
                inertia[k] *= s2 / piece.volume;
            Matrix33 inv;
            inv.invert(inertia);
            const double f = M > 0 ? m / M : 1.0;
            bool finiteInverse = true;
            for (int k = 0; k < 9; ++k) {
                inv[k] *= f;
                finiteInverse = finiteInverse && std::isfinite(inv[k]);
            }
            if (finiteInverse)
                part->J_inv = inv;
        }
        part->mass = M;
        part->k_archimedean = 0;
        part->body_color_shift += 1;

        // The piece's own model.
        part->n_models = 1;
        part->models = part->model = &piece;
        part->bound = &debris_bounds[i];
        part->xmax = piece.xmax;
        part->ymax = piece.ymax;
        part->zmax = piece.zmax;
        part->rmax = piece.rmax;
        part->n_wheels = 0;
        part->wheels = nullptr;
        part->n_debris = 0;
        part->debris_models = part->debris_bounds = nullptr;
        part->radius = radius;

        // Where it sits on the vehicle, and how it flies off.
        part->R = R + A_l2g * Real3(piece.x_off, piece.y_off, piece.z_off);
        Real3 v;
        v.z = c.V_explosion * spreadDraw(spread);
        v.y = c.V_explosion * spreadDraw(spread);
        v.x = c.V_explosion * spreadDraw(spread);
        part->V = v;
        Real3 w;
        w.z = c.W_explosion * spinDraw();
        w.y = c.W_explosion * spinDraw();
        w.x = c.W_explosion * spinDraw();
        part->W = w;
        part->update_position(0);
        if (dynamicsLinks.startBlastPart)
            dynamicsLinks.startBlastPart(*part, value, i);
    }
    return N;
}
