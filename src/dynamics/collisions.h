// Geometry of object-to-object contact: the separating-axis test of two boxes and their contact point.
#pragma once

#include "core/math3d.h"

// Separating-axis test of two oriented boxes. R turns the second box's axes into the first's, T is the second
// box's centre in the first box's axes, a and b the half sizes. 0 when they overlap (a tie does not separate),
// else the 1-based number of the first separating axis in the order A0, B0, A1, A2, B1, B2, then A0xB0, A0xB1,
// A0xB2, A1xB0, ..., A2xB2.
int boxes_separated(const Matrix33& R, const Real3& T, const Real3& a, const Real3& b);

// Contact point of two overlapping boxes in the first box's axes: twelve rounds of halving toward each other
// from the first box's centre (half sizes a) and the second's (centre T, half-axis vectors h[0..2]).
Real3 box_contact_point(const Real3& T, const Real3 h[3], const Real3& a);
