// The aimed throw: the launch state that lets a falling body land on a chosen map point.
#pragma once

// The principal branch of the Lambert W function for x between -1/e and 0: w = -1, then twenty rounds of
// w = x * e^-w.
double lambert_w(double x);

// The real number of steps N after which a body falling from rest under the body step's rule (velocity -= G,
// position += velocity, velocity *= k, G = g * dt^2) has fallen dz: the closed form with lambert_w, finished by
// Newton steps on the fall. A drag factor of 1 (no drag) and one of 0 have closed forms of their own; a factor
// outside 0..1 counts as the nearer end. No height to fall or no gravity gives 1: the body is given one step to
// cover the way.
double throw_fall_steps(double dz, double G, double k);
