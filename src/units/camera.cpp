// The camera's steps: following, the shake, the zoom, slope and turn springs, flights and turn kicks.
#include "units/camera.h"

#include <cmath>
#include <cstdlib>

#include "terrain/common_params.h"
#include "core/game_view_links.h"
#include "core/view_state.h"
#include "lib/zurur/xrto.h"
#include "units/menu_options.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/unit_calls.h"

// Moves the game view once per frame by writing the centre, zoom, slope and turn in ViewState,
// then has the projection rebuilt. camera_quant picks the mode: while a flight runs it steps the
// velocities that camera_fly_to set, otherwise it hands the player's unit to camera_follow, whose
// damped springs pull the view toward the target. Both modes share the velocities and remainders
// held here, so camera_init clears them when a flight ends. Shakes and turn kicks only change this
// state, and later steps carry them out.
CameraState cameraState;

namespace {

constexpr int32_t CAMERA_JUMP = 400;
// With 4096 units to a full turn this is about -30 degrees; it is both the slope target at full
// speed and the lower limit.
constexpr int32_t SLOPE_FLOOR = -341;
constexpr int32_t ZOOM_SNAP = 3;
constexpr int32_t ANGLE_SNAP = 7;
constexpr int32_t FULL_SPEED = 20;

// Reduces a difference to the shorter way round a cyclic axis: with size 2048, 2000 becomes -48
// and -2000 becomes 48. A size of 0 or less returns d unchanged, which also keeps the remainder
// from dividing by zero.
int32_t wrapDelta(int32_t d, int32_t size) {
    if (size <= 0) return d;
    d %= size;
    const int32_t a = d < 0 ? -d : d;
    if (a > size - a) d += d < 0 ? size : -size;
    return d;
}
int32_t dx(int32_t d) { return wrapDelta(d, 2048); }
int32_t dy(int32_t d) { return wrapDelta(d, MapRows); }
// Shortest angle difference, -2048..2048.
int32_t angleDelta(int32_t d) { return wrapDelta(d, 4096); }

int32_t baseZoom() { return gameViewWidth(); }

// Advances an integer value by R(velocity x dt + remainder), keeping the fraction R left.
int32_t advance(double velocity, double dt, double& rest) {
    // The remainder lets slow speeds add up: at 0.4 per frame with dt 1, five calls return 0, 1,
    // 0, 1, 0, a total of 2, where plain rounding would never move.
    const double v = velocity * dt + rest;
    const double r = std::round(v);
    rest = v - r;
    return static_cast<int32_t>(r);
}

// The damping of the zoom, slope and turn springs: below the dead-band speed the velocity dies out quickly.
double damp(double velocity, double deadBand, double drag) {
    // At the dead-band speed the power gives 0.97, at a tenth of it about 0.74, and far above it
    // nearly 1, leaving drag alone. The tiny addend avoids a division by zero at rest.
    return velocity * std::pow(0.97, deadBand / (std::fabs(velocity) + 1e-10)) * drag;
}

int32_t absolute(int32_t v) { return v < 0 ? -v : v; }

void flight_step(double dt) {
    CameraState& c = cameraState;
    ViewState::cameraX += advance(c.velocityX, dt, c.restX);
    ViewState::cameraY += advance(c.velocityY, dt, c.restY);
    ViewState::zoom += advance(c.velocityZoom, dt, c.restZoom);
    ViewState::slope += advance(c.velocitySlope, dt, c.restSlope);
    ViewState::turn += advance(c.velocityTurn, dt, c.restTurn);
    if (ViewState::slope < SLOPE_FLOOR) ViewState::slope = SLOPE_FLOOR;
    gameViewProjection();
}

void shake_step(double dt) {
    CameraState& c = cameraState;
    const CommonParameters& p = commonParameters;
    const int32_t k = c.vibrationCounter;
    const double a = p.A_vibration * std::exp(-p.alpha_vibration * k);
    const double t = (k + c.vibrationPhase) * p.oscillar_vibration;
    const double sx = std::round(a * std::sin(1.276 * t) + 0.8 * std::sin(2.878 * t) + 0.3 * std::sin(23.876 * t));
    const double sy = std::round(a * std::sin(0.981 * t) + 0.8 * std::sin(2.98 * t) + 0.3 * std::sin(20.82 * t));
    ViewState::cameraX = static_cast<int32_t>(ViewState::cameraX + dt * sx);
    ViewState::cameraY = static_cast<int32_t>(ViewState::cameraY + dt * sy);
    c.vibrationCounter = k + 1;
    // With a maximum of 10, a shake started at 1 runs ten steps. The zero then stops camera_follow
    // from calling this, and the new phase starts the next shake elsewhere on the curves.
    if (c.vibrationCounter > p.max_time_vibration) {
        c.vibrationCounter = 0;
        c.vibrationPhase = std::rand() % 1367339;
    }
}

}  // namespace

void camera_init() {
    CameraState& c = cameraState;
    c.velocityX = c.velocityY = c.velocityZoom = c.velocitySlope = c.velocityTurn = 0;
    c.restX = c.restY = c.restZoom = c.restSlope = c.restTurn = 0;
    c.flightCounter = 0;
    cameraScaleMode = cameraScaleMode2 = unitsOptionValue(OPTION_CAMERA_SCALE);
    cameraSlopeMode = unitsOptionValue(OPTION_CAMERA_SLOPE);
    cameraTurnMode = unitsOptionValue(OPTION_CAMERA_TURN);
}

void camera_follow(int32_t targetX, int32_t targetY, int32_t targetTurn, int32_t speed) {
    CameraState& c = cameraState;
    const CommonParameters& p = commonParameters;
    const double dt = xtFrameRatio;
    const int32_t z0 = baseZoom();

    // 1. The view centre.
    int32_t refX, refY, errX, errY;
    // With the scale mode on, the spring works from the camera's own position, so the view trails
    // the target. Otherwise the camera is first carried along by the target's movement since the
    // last call, and the spring closes only the offset left. A target going from x 2040 to 8
    // counts as 16 steps, not a jump.
    if (cameraScaleMode) {
        refX = ViewState::cameraX;
        refY = ViewState::cameraY;
        errX = dx(targetX - refX);
        errY = dy(targetY - refY);
    } else {
        const int32_t moveX = dx(targetX - c.lastTargetX), moveY = dy(targetY - c.lastTargetY);
        if (absolute(moveX) >= CAMERA_JUMP || absolute(moveY) >= CAMERA_JUMP) {
            refX = targetX;
            refY = targetY;
            errX = errY = 0;
        } else {
            refX = ViewState::cameraX + moveX;
            refY = ViewState::cameraY + moveY;
            errX = dx(targetX - refX);
            errY = dy(targetY - refY);
        }
    }
    // Too large an error places the view on the target at once instead of letting the spring sweep
    // across the map.
    if (absolute(errX) > CAMERA_JUMP || absolute(errY) > CAMERA_JUMP) {
        ViewState::cameraX = targetX;
        ViewState::cameraY = targetY;
    } else {
        c.velocityX = (c.velocityX + p.camera_mi * errX * dt) * p.camera_drag;
        c.velocityY = (c.velocityY + p.camera_mi * errY * dt) * p.camera_drag;
        ViewState::cameraX = refX + advance(c.velocityX, dt, c.restX);
        ViewState::cameraY = refY + advance(c.velocityY, dt, c.restY);
    }

    // 2. The shake.
    if (c.vibrationCounter != 0) shake_step(dt);
    // The target is stored, not the shaken camera, so the shake never enters the next movement
    // difference.
    c.lastTargetX = targetX;
    c.lastTargetY = targetY;

    // 3. The zoom (none without a game view to take the base zoom from).
    if (z0 > 0) {
    // In the scale mode, speeds below 20 shift the target linearly toward 1.5 times the base: with
    // base 800, cameraZoomTarget 400 and speed 10, m is 400 + 10 * 800 / 20 = 800.
    int32_t m = cameraZoomTarget;
    if (cameraScaleMode) {
        if (speed < FULL_SPEED)
            m = static_cast<int32_t>(cameraZoomTarget +
                                     static_cast<int64_t>(speed) * (z0 * 384 / 256 - cameraZoomTarget) / FULL_SPEED);
        else
            m = 800;
    }
    c.velocityZoom += (m - ViewState::zoom) * p.camera_miz * dt;
    c.velocityZoom = damp(c.velocityZoom, p.camera_vz_min, p.camera_dragz);
    ViewState::zoom += advance(c.velocityZoom, dt, c.restZoom);
    // The zoom stays between half and one and a half times the base, 400 to 1200 for a base of
    // 800.
    if (ViewState::zoom > 384 * z0 / 256) ViewState::zoom = 384 * z0 / 256;
    if (ViewState::zoom < 128 * z0 / 256) ViewState::zoom = 128 * z0 / 256;
    if (absolute(ViewState::zoom - z0) <= ZOOM_SNAP) ViewState::zoom = z0;
    }

    // 4. The slope.
    int32_t slopeTarget = 0;
    // Speed 10 gives -341 * 10 / 20, truncated to -170.
    if (cameraSlopeMode) slopeTarget = speed < FULL_SPEED ? SLOPE_FLOOR * speed / FULL_SPEED : SLOPE_FLOOR;
    c.velocitySlope += (slopeTarget - ViewState::slope) * p.camera_mis * dt;
    c.velocitySlope = damp(c.velocitySlope, p.camera_vs_min, p.camera_drags);
    ViewState::slope += advance(c.velocitySlope, dt, c.restSlope);
    if (ViewState::slope < SLOPE_FLOOR) ViewState::slope = SLOPE_FLOOR;
    if (absolute(angleDelta(ViewState::slope)) <= ANGLE_SNAP) ViewState::slope = 0;

    // 5. The turn.
    const int32_t turnTarget = cameraTurnMode ? targetTurn : 0;
    // The view turns the shorter way: from 4000 to 100 the error is 196, through 0, not -3900.
    const int32_t err = angleDelta(turnTarget - ViewState::turn);
    c.velocityTurn += err * p.camera_mit * dt;
    c.velocityTurn = damp(c.velocityTurn, p.camera_vt_min, p.camera_dragt);
    // The mask keeps the angle in 0..4095 for negative sums too: -5 becomes 4091.
    ViewState::turn = (ViewState::turn + advance(c.velocityTurn, dt, c.restTurn)) & 4095;
    if (absolute(angleDelta(ViewState::turn)) <= ANGLE_SNAP) ViewState::turn = 0;

    // 6.
    gameViewProjection();
}

void camera_quant() {
    CameraState& c = cameraState;
    if (c.flightCounter > 0) {
        c.flightCounter--;
        flight_step(xtFrameRatio);
        // Clearing the velocities here lets following start from rest rather than with the
        // flight's speed.
        if (c.flightCounter == 0) camera_init();
        return;
    }
    TovrelUnit* u = actionDispatcher.playerUnit;
    // Without a player unit, or with one marked for removal, the view stays where it is.
    if (!u || (u->Status & STATUS_REMOVE)) return;
    const double speed = std::sqrt(u->V.x * u->V.x + u->V.y * u->V.y + u->V.z * u->V.z);
    camera_follow(u->x, u->y, u->ObjectDynamicState::heading, static_cast<int32_t>(speed));
}

void camera_fly_to(int32_t x, int32_t y, int32_t zoom, int32_t turn, int32_t slope, int32_t frames) {
    CameraState& c = cameraState;
    // A flight of no frames places the view in one step.
    const int32_t n = frames > 0 ? frames : 1;
    c.flightCounter = n;
    // The path crosses the map edge when that is shorter: from x 2000 to 100 in 37 frames is 148 /
    // 37 = 4 per frame.
    c.velocityX = static_cast<double>(dx(x - ViewState::cameraX)) / n;
    c.velocityY = static_cast<double>(dy(y - ViewState::cameraY)) / n;
    c.velocityZoom = (static_cast<double>(zoom) * baseZoom() / 256 - ViewState::zoom) / n;
    // The slope argument has the opposite sign to the view's slope, so 100 leads to -100.
    c.velocitySlope = static_cast<double>(-slope - ViewState::slope) / n;
    c.velocityTurn += static_cast<double>(angleDelta(turn - ViewState::turn)) / n * xtFrameRatio;
}

// The world's objects shake and kick the camera through the world's table of calls.
static const bool worldCameraCallsLinked = [] {
    worldUnitCalls.cameraTurnImpulse = camera_add_turn_impulse;
    worldUnitCalls.cameraVibration = camera_start_vibration;
    return true;
}();

// Calling this during a shake restarts it from its strongest point.
void camera_start_vibration() { cameraState.vibrationCounter = 1; }

void camera_add_turn_impulse(int32_t strength) {
    const int64_t k = commonParameters.camera_turn_impulse;
    // A key of 0 or below gives no random part (the range 2K would be empty).
    const int64_t r = k > 0 ? std::rand() % (2 * k) : 0;
    // With k 100, r is 0..199 and the factor runs from -99 to 100, so the kick may go either way.
    // Strength is in 1/256: 128 with a factor of 50 adds 25. The 64-bit product cannot overflow.
    cameraState.velocityTurn += static_cast<double>((static_cast<int64_t>(strength) * (k - r)) >> 8);
}
