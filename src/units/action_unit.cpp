// ActionUnit and TrackUnit: pool initialisation, the view test, placement and the common per-frame step.
#include "units/action_unit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "world/effects/sprite_set.h"
#include "core/view_state.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "lib/zurur/xtrace.h"

namespace {

// Rounds half away from zero.
int32_t roundAway(double v) { return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// A map x difference taken into -1024..1023, a y difference by the map height.
int32_t wrapDx(int32_t d) { return ((d + 1024) & MAP_WIDTH_MASK) - 1024; }
int32_t wrapDy(int32_t d) {
    const int32_t half = (MapRowMask + 1) >> 1;
    return ((d + half) & MapRowMask) - half;
}

}  // namespace

void ActionUnit::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    Status = STATUS_REMOVE;
    attackRadius = 300;
}

bool ActionUnit::in_view_test() const {
    const double dx = wrapDx(x - ViewState::cameraX);
    const double dy = wrapDy(y - ViewState::cameraY);
    const double c = fixed_cos(ViewState::turn), s = fixed_sin(ViewState::turn);
    double vx = dx * c + dy * s;
    double vy = -dx * s + dy * c;
    double halfW = ViewState::halfZoomX, halfH = ViewState::halfZoomY;
    if (ViewState::perspective) {
        // Depth along the view axis: the camera height over the tilted ground plane.
        const double depth = ViewState::focusReal + vy * fixed_sin(ViewState::slope);
        if (depth <= 0) return false;
        const double k = ViewState::focusReal / depth;
        vx *= k;
        vy *= k;
    }
    const double margin = 2.0 * radius;
    return std::fabs(vx) <= halfW + margin && std::fabs(vy) <= halfH + margin;
}

void ActionUnit::PreQuant() {
    dynamicState &= ~DS_COLLISION;
    previousInView = inView;
    if (Status & STATUS_DRIVEN_HERE)
        inView = 1;
    else
        inView = in_view_test() ? 1 : 0;
    // The object's own in-view word, which the draw pass reads.
    Visibility = inView;
}

void ActionUnit::DrawQuant() {
    render();
    if (!(dynamicState & DS_UNDER_WATER) || !deformSet) return;
    if (deformSet->isDone(deformFrame)) deformFrame = 0;
    // Drawn over the unit itself: the opaque displacement.
    deformSet->draw(screen_x, screen_y, deformFrame, 1);
}

void ActionUnit::keyhandler(int key) { xt_trace("virtual ActionUnit::keyhandler key:%d\n", key); }

void ActionUnit::ground_place() {
    place(16, x, y, z + zmax, 0, -heading, speed);
}

void ActionUnit::Place() { ground_place(); }

void ActionUnit::take_body_axes() {
    const Matrix33& r = A_l2g;
    groundMatrix = Matrix33(r(0, 1), -r(0, 0), r(0, 2), r(1, 1), -r(1, 0), r(1, 2), r(2, 1), -r(2, 0), r(2, 2));
    heading = roundAway(std::atan2(-r(0, 0), r(0, 1)) * 4096.0 / (2.0 * M_PI)) & 4095;
    const double c = fixed_cos(heading), s = fixed_sin(heading);
    headingMatrix = Matrix33(c, -s, 0, s, c, 0, 0, 0, 1);
}

void ActionUnit::action_quant() {
    desiredHeading = 0;
    acceleration = 0;
    issuedCount = 0;
    if (inView) {
        if (!previousInView) Place();
        motion_quant();
        take_body_axes();
        speed = static_cast<int32_t>(V.y);
        x &= MAP_WIDTH_MASK;
        y &= MapRowMask;
        underGround = 0;
    } else {
        const double c = fixed_cos(heading), s = fixed_sin(heading);
        headingMatrix = Matrix33(c, -s, 0, s, c, 0, 0, 0, 1);
        groundMatrix = headingMatrix;
        speed = speedTarget;
        underGround = 0;
    }
    const double len = ymax_real;
    frontPoint[0] = roundAway(len * fixed_cos(heading));
    frontPoint[1] = roundAway(len * fixed_sin(heading));
    frontPoint[2] = 0;
    for (int i = 0; i < 3; ++i) backPoint[i] = -frontPoint[i];
}

TrackUnit::~TrackUnit() { Close(); }

void TrackUnit::Open() {
    Close();
    trackNodeCount = trackNetwork.node_count();
    trackBranchCount = trackNetwork.branch_count();
    wayFullPass = true;
    if (trackNodeCount > 0) {
        wayBlock = new int32_t[static_cast<size_t>(trackNodeCount) * 2]();
        finishedWays = wayBlock;
        buildingWays = wayBlock + trackNodeCount;
    }
    if (trackBranchCount > 0) branchWeights = new int32_t[static_cast<size_t>(trackBranchCount)]();
}

void TrackUnit::Close() {
    delete[] wayBlock;
    delete[] branchWeights;
    wayBlock = finishedWays = buildingWays = branchWeights = nullptr;
    trackNodeCount = trackBranchCount = 0;
}

void TrackUnit::track_place() {
    const int32_t lift = zmax;
    if (const TrackSection* s = trackLink.current())
        place(1, x, y, s->centre[2] + lift, 0, -heading, speed);
    else if (trackLink.node)
        place(1, x, y, trackLink.node->z + lift, 0, -heading, speed);
}

void TrackUnit::Place() { track_place(); }

void TrackUnit::forget_traces() {
    for (int i = 0; i < UNIT_WHEEL_MARKS; ++i) wheelPrevX[i] = wheelPrevY[i] = wheelTraceFlag[i] = 0;
}

void TrackUnit::track_unit_quant() {
    const int wheels = n_wheels < UNIT_WHEEL_MARKS ? n_wheels : UNIT_WHEEL_MARKS;
    for (int i = 0; i < wheels; ++i) wheelTouched[i] = 0;
    action_quant();
    trackLink.x = x & MAP_WIDTH_MASK;
    trackLink.y = y & MapRowMask;
    trackLink.z = z;
    // A wheel that laid no trace this frame (off the soft ground, or off the ground) forgets its trace point, so
    // that its next soft ground starts a new trace instead of a line stamped across the water or rock between.
    for (int i = 0; i < wheels; ++i) {
        if (!wheelTouched[i]) wheelContact[i] = 0;
        if (!wheelTraceFlag[i]) wheelPrevY[i] = 0;
        wheelTraceFlag[i] = 0;
    }
}
