// The computer driver's driving: steering by the lane border, the drive control shared with the insects, the
// per-frame driving with its manoeuvres for a stuck vehicle, the direct drives to nearby points and the
// movement of vehicles off screen.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/game_random.h"
#include "terrain/common_params.h"
#include "dynamics/vehicle_motion.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/unit_sight_grid.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace {

// An angle brought to -2047..2048.
int32_t signedAngle(int32_t a) {
    // The mask also folds negative angles, so -100 becomes 3996 and comes back as -100. 3000 gives
    // -1096, and exactly half a turn stays +2048.
    a &= 4095;
    return a > 2048 ? a - 4096 : a;
}

int32_t angleOf(int32_t dx, int32_t dy) { return fixed_atan2(dy, dx) & 4095; }

int64_t sq(int64_t v) { return v * v; }

int64_t wrappedDistance2(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    // The squared distance is compared with squared limits, which saves the root; the 64-bit terms
    // keep the squares from overflowing.
    return sq(track_dx(bx - ax)) + sq(track_dy(by - ay));
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, so steps east and west
// come out equally long.
int32_t roundAway(double v) { return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// The highest jump charge the driver ever sets.
int32_t chargeCap() { return std::max(0, commonParameters.max_jump_power - 1); }

}  // namespace

void ActionUnit::issue(int code, int value) {
    // Only the first 16 commands of the record are kept, but every one is executed and counted.
    // issuedCount can therefore exceed the arrays, and a reader has to cap it at 16.
    if (issuedCount < 16) {
        issuedCode[issuedCount] = static_cast<int16_t>(code);
        issuedValue[issuedCount] = static_cast<int16_t>(value);
    }
    ++issuedCount;
    command(code, value);
}

void ActionUnit::drive_control() {
    // Without a gear the vehicle only brakes. brake() is called directly instead of through
    // issue(), so the record entry is written by hand here.
    if (gear == 0) {
        brake();
        if (issuedCount < 16) issuedCode[issuedCount] = CMD_BRAKE, issuedValue[issuedCount] = 0;
        ++issuedCount;
        return;
    }
    // In reverse the tail has to point along the desired heading, hence the half turn. With
    // heading 0, desired heading 2048 and a negative gear the sum is 4096, which is no turn at
    // all.
    int32_t r = signedAngle(desiredHeading - heading + (gear < 0 ? 2048 : 0));
    // 203 of 4096 units is about 18 degrees: turbo is asked for only when the vehicle already
    // points nearly the right way. The test comes before the clamp to 45 degrees.
    if (r >= -203 && r <= 203) issue(CMD_TURBO, 0);
    r = std::clamp(r, -512, 512);
    // From here on desiredHeading holds the clamped turn, no longer an absolute angle. A caller
    // must set it afresh before each call, or the turn would be read as a heading.
    desiredHeading = r;
    speedTarget = static_cast<int32_t>(std::clamp<int64_t>(int64_t(speedTarget) + acceleration, -maxSpeed, maxSpeed));
    const int64_t d = int64_t(speedTarget) - speed;
    // With d = target - speed, the test d <= speedTarget is the same as speed >= 0. Target 60 and
    // speed 20 give 40, so forward; speed -10 gives 70, so the backward roll is braked first.
    if (d > 0) {
        issue(d <= speedTarget ? CMD_FORWARD : CMD_BRAKE, 83);
    } else if (d < speedTarget) {
        // Here d < speedTarget means speed > 0: the vehicle still rolls forward faster than
        // wanted, so it brakes as well as pulling backward. When it is not rolling forward,
        // backward alone is enough.
        issue(CMD_BRAKE, 83);
        issue(CMD_BACKWARD, 83);
    } else {
        issue(CMD_BACKWARD, 83);
    }
    // The rudder's sign follows the actual motion, not the gear, because a vehicle that has just
    // changed gear may still be rolling the other way.
    issue(CMD_SET_RUDDER, speed >= 0 ? -r : r);
}

void TovrelUnit::steer_by_border(int32_t& headingOffset, int32_t& accel) const {
    const double fx = borderForce[0], fy = borderForce[1], fz = borderForce[2];
    // The force's length is cut to 255 because it indexes the steering tables directly.
    const int32_t length = static_cast<int32_t>(std::min(255.0, std::floor(std::sqrt(fx * fx + fy * fy + fz * fz))));
    int32_t g = 0, g2 = 0;
    if (length > 0) {
        // g is the force's direction relative to the heading over the full circle; g2 folds it to
        // 0..2048, the same for left and right. A force at 3072 with heading 0 gives g 3072 and g2
        // 1024.
        g = (angleOf(borderForce[0], borderForce[1]) - heading) & 4095;
        g2 = g <= 2048 ? g : 4096 - g;
    }
    const int64_t v = baseAcceleration;
    // Without the tables there is no border correction, only the plain acceleration signed by the
    // gear.
    if (!SteerSine || !SteerPow06 || !SteerHalf || !SteerCubeRoot) {
        headingOffset = 0;
        accel = static_cast<int32_t>(gear > 0 ? v : -v);
        return;
    }
    if (gear > 0) {
        headingOffset = static_cast<int32_t>((int64_t(SteerSine[g]) * SteerPow06[length]) >> 20);
        // The table product is a fraction with 20 bits after the point, doubled, so a strong one
        // turns the acceleration negative. With v = 100 and a product of 2^18 the subtracted part
        // is 50 and 50 remains; at 2^19 nothing remains.
        accel = static_cast<int32_t>(v - ((2 * v * SteerHalf[g2] * SteerCubeRoot[length]) >> 20));
    } else {
        // Reversing uses the same formulas seen from the tail: the angle is turned by half a
        // circle, g2 is mirrored, and the acceleration has the opposite sign.
        headingOffset = static_cast<int32_t>((int64_t(SteerSine[(g + 2048) & 4095]) * SteerPow06[length]) >> 20);
        accel = static_cast<int32_t>(((2 * v * SteerHalf[2048 - g2] * SteerCubeRoot[length]) >> 20) - v);
    }
}

void TovrelUnit::stuck_push() {
    // The sideways push needs the low two state bits to be exactly 1. It reads desiredHeading as
    // an absolute angle, so it has to run before drive_control() replaces that with a turn.
    if ((dynamicState & 3) != 1) return;
    const int32_t a = (heading - desiredHeading) & 4095;
    issue(a > 2048 || a == 0 ? CMD_SIDE_RIGHT : CMD_SIDE_LEFT, 20);
}

void TovrelUnit::ai_drive() {
    jump_charge = 0;
    const int32_t aimAngle = angleOf(aimVector[0], aimVector[1]);
    // wayRequest 2 is the direct drive begun by startDirectDrive(). Any other value follows the
    // aim vector, with the border correction while steerMode is 1.
    if (wayRequest != 2) {
        if (steerMode == 1) {
            int32_t offset = 0, accel = 0;
            steer_by_border(offset, accel);
            desiredHeading = (aimAngle + offset) & 4095;
            acceleration = accel;
        } else {
            desiredHeading = aimAngle;
            acceleration = baseAcceleration;
        }
        // A state left over from a direct drive is cleared first, and the stuck handling waits
        // until the next call.
        if (directAimState != 0) {
            directAimState = 0;
        } else if (stuckCounter <= stuckLimit || (aiStatus & 0x100)) {
            steerMode = 1;
        } else {
            stuck_push();
            bool manoeuvre = impactMemory != 0;
            // After an impact a manoeuvre may start as soon as the counter passes the limit.
            // Without one the driver first tries switching the border steering by slowMemory, and
            // a manoeuvre needs more than twice the limit.
            if (!impactMemory) {
                steerMode = slowMemory == 0 ? 1 : 0;
                manoeuvre = int64_t(stuckCounter) > 2 * int64_t(stuckLimit);
            }
            if (manoeuvre && wayRequest == 0) {
                // The two manoeuvres differ in what they try first: jump_ahead() a point on the
                // lane, run_away() an escape point. A draw of 0 picks the latter.
                if (gameRandom(5) != 0)
                    jump_ahead();
                else
                    run_away();
            }
        }
    } else {
        desiredHeading = aimAngle;
        acceleration = baseAcceleration;
        const bool near = (aiStatus & 0x100) != 0;
        // State 0 picks the way of moving, 1 climbs and makes charged jumps, 2 jumps and then
        // turns towards the aim. A state that no longer applies falls back to 0, which picks again
        // in a later call.
        switch (directAimState) {
        case 0:
            if ((aiStatus & 4) && stuckCounter > stuckLimit) stuck_push();
            // While the 0x100 status is set and there was no impact, the state stays 0 and the
            // vehicle simply drives at the aim.
            if (!(near && !impactMemory)) directAimState = (aiStatus & 8) ? 1 : 2;
            break;
        case 1:
            if ((aiStatus & 8) && !near) {
                if (z <= 349) issue(CMD_COPTER_CLIMB, 20);
                const int64_t span = 5 * int64_t(stuckLimit);
                if (stuckCounter > span) {
                    directAimState = 0;
                } else if ((dynamicState & 1) && z <= 299) {
                    // The charge grows with the time spent stuck. With a limit of 20 the span is
                    // 100, so a counter of 50 and a cap of 9 give 450 / 100 = 4.
                    jump_charge = span > 0 ? static_cast<int32_t>(stuckCounter * int64_t(chargeCap()) / span) : 0;
                    jump_charge = std::clamp(jump_charge, 0, chargeCap());
                    issue(CMD_JUMP_RELEASE, 20);
                }
            } else {
                directAimState = 0;
                issue(CMD_COPTER_DESCEND, 20);
            }
            break;
        case 2:
            if ((aiStatus & 0x20) && !near) {
                const int32_t r = signedAngle(heading - desiredHeading);
                const int c = r > 0 ? CMD_SIDE_LEFT : CMD_SIDE_RIGHT;
                switch (jumpState) {
                case 0:
                    if (dynamicState & 7) {
                        const double d = std::sqrt(static_cast<double>(wrappedDistance2(x, y, targetLink.x, targetLink.y)));
                        const int64_t distance = static_cast<int64_t>(d);
                        // The charge is proportional to the distance within the jump range and
                        // capped beyond it: 300 of a range of 400 with a cap of 8 gives 6.
                        jump_charge = distance < jumpRange
                                          ? static_cast<int32_t>(distance * chargeCap() / std::max(1, jumpRange))
                                          : chargeCap();
                        issue(CMD_JUMP_RELEASE, 20);
                        jumpState = 1;
                        stuckCounter = 0;
                        jumpCounter = 0;
                    }
                    break;
                case 1:
                    // Getting stuck or hitting something after the jump leads to the turning
                    // state, with the counter restarted to time it.
                    if (stuckCounter > stuckLimit || impactMemory) {
                        jumpState = 2;
                        jumpCounter = 0;
                    } else if (jumpCounter > 50) {
                        directAimState = 0;
                        jumpState = 1;
                        stuckCounter = 0;
                        jumpCounter = 0;
                    } else {
                        ++jumpCounter;
                        if ((dynamicState & 3) == 1) issue(c, 20);
                    }
                    break;
                default:
                    if ((dynamicState & 3) == 1) issue(c, 20);
                    // Turning ends once the aim is within about 22 degrees, or after twice the
                    // stuck limit so that it cannot go on forever.
                    if (std::abs(r) <= 255) {
                        jumpState = 0;
                    } else if (int64_t(jumpCounter) > 2 * int64_t(stuckLimit)) {
                        jumpState = 0;
                    } else {
                        ++jumpCounter;
                        // For the first part of the turn the vehicle pulls hard the opposite way.
                        // The factor does not build up, since acceleration was set from
                        // baseAcceleration earlier in this call.
                        if (jumpCounter < stuckLimit) acceleration *= -4;
                    }
                    break;
                }
            } else {
                directAimState = 0;
                jumpState = 0;
                jumpCounter = 0;
            }
            break;
        default: directAimState = 0; break;
        }
    }
    // This comes last because it consumes the heading and acceleration chosen above and overwrites
    // desiredHeading.
    drive_control();
    // The average is of the target speed, not the measured one. The current value opens the new
    // sum, so a window called on every frame holds 30 samples.
    if (frameCounter % 30 == 0) {
        averageSpeed = speedSum / 30;
        speedSum = speedTarget;
    } else {
        speedSum += speedTarget;
    }
}

bool TovrelUnit::lane_point(int64_t limit2, int32_t& px, int32_t& py) const {
    // The outputs are written only when a point is found. Off a branch there are no sections to
    // search.
    if (!trackLink.on_branch()) return false;
    const TrackBranch& b = *trackLink.branch;
    int32_t from = 0, to = -1;
    // Only sections ahead in the driving direction count: those after the own section for
    // direction 1, those before it otherwise.
    if (direction == 1) {
        from = trackLink.section + 1;
        to = b.last();
    } else {
        from = 0;
        to = trackLink.section - 1;
    }
    int64_t best = 0;
    bool found = false;
    for (int32_t k = std::max(0, from); k <= to && k < b.count(); ++k) {
        const TrackSection& s = b.sections[static_cast<size_t>(k)];
        const int64_t d2 = wrappedDistance2(x, y, s.centre[0], s.centre[1]);
        // The farthest centre inside the limit wins. Since best starts at 0, a centre exactly at
        // the unit's position is never taken.
        if (d2 > best && d2 < limit2) {
            best = d2;
            px = s.centre[0];
            py = s.centre[1];
            found = true;
        }
    }
    return found;
}

bool TovrelUnit::escape_point(int32_t& px, int32_t& py, int32_t& pz) const {
    const TrackNode* own = trackLink.node;
    if (!own) return false;
    // Only places whose way value is below that of the own link's node qualify. Distances are sums
    // of the x and y parts, limited to twice the jump range.
    const int32_t a = way_value(own->index);
    const int64_t limit = 2 * int64_t(jumpRange);
    auto manhattan = [&](int32_t qx, int32_t qy) {
        return std::llabs(track_dx(int64_t(qx) - x)) + std::llabs(track_dy(int64_t(qy) - y));
    };
    int64_t best = 0;
    bool found = false;
    for (const TrackNode& n : trackNetwork.nodes) {
        if (way_value(n.index) >= a) continue;
        const int64_t d = manhattan(n.x, n.y);
        if (d > best && d < limit) {
            best = d;
            px = n.x, py = n.y, pz = n.z;
            found = true;
        }
    }
    if (found) return true;
    // Sections are a fallback for when no node qualified, so best is still 0 here. One end with a
    // lower value admits the whole branch.
    for (const TrackBranch& b : trackNetwork.branches) {
        const bool lower = (b.begin && way_value(b.begin->index) < a) || (b.end && way_value(b.end->index) < a);
        if (!lower) continue;
        for (const TrackSection& s : b.sections) {
            const int64_t d = manhattan(s.centre[0], s.centre[1]);
            if (d > best && d < limit) {
                best = d;
                px = s.centre[0], py = s.centre[1], pz = s.centre[2];
                found = true;
            }
        }
    }
    return found;
}

namespace {

void startDirectDrive(TovrelUnit& u, int32_t px, int32_t py, int32_t pz) {
    u.targetLink.x = px & MAP_WIDTH_MASK;
    u.targetLink.y = wrapMapRow(py);
    u.targetLink.z = pz;
    // The link is looked up from the coordinates just written, so they must be set first.
    trackNetwork.find_near(u.targetLink);
    u.directAim = 1;
    // Mode 2 keeps target_quant() from writing the event's own place over this temporary target.
    u.targetCheckMode = 2;
    u.wayRequest = 2;
    // The start is remembered because direct_drive_step() ends the drive by comparing with it: a
    // changed branch or node, or the start distance covered.
    u.startBranch = u.trackLink.branch;
    u.startNode = u.trackLink.node;
    u.startPoint[0] = u.x, u.startPoint[1] = u.y, u.startPoint[2] = u.z;
    u.startDistance2 = wrappedDistance2(u.x, u.y, px, py);
    u.manoeuvreTimer = static_cast<int32_t>(std::min<int64_t>(4 * int64_t(u.stuckLimit), INT32_MAX));
}

}  // namespace

void TovrelUnit::jump_ahead() {
    int32_t px = 0, py = 0, pz = 0;
    // Squaring and dividing by 4 limits the lane point to half the jump range: a range of 400
    // gives 40000, which is 200 squared.
    if (lane_point(sq(jumpRange) / 4, px, py))
        pz = 0;
    else if (!escape_point(px, py, pz))
        return;
    startDirectDrive(*this, px, py, pz);
}

int TovrelUnit::run_away() {
    int32_t px = 0, py = 0, pz = 0;
    // Returns 1 once a drive has begun and 0 when neither search finds a point, in which case
    // nothing is changed.
    if (!escape_point(px, py, pz)) {
        if (!lane_point(sq(jumpRange) / 4, px, py)) return 0;
        pz = 0;
    }
    startDirectDrive(*this, px, py, pz);
    return 1;
}

void TovrelUnit::direct_drive_step() {
    bool end = false;
    // The countdown sits behind the visibility test, so the timer stands still while Visibility is
    // not 1.
    if (Visibility == 1 && --manoeuvreTimer <= 0) end = true;
    // Off screen too: the own link is not followed during a direct drive, so the distance ends it there.
    if (wrappedDistance2(startPoint[0], startPoint[1], x, y) >= startDistance2) end = true;
    const TrackLinkType& own = trackLink;
    // The link is compared only while it lies in a piece or a node. Sharing a current or previous
    // section with the target on the start branch counts as arrival.
    if (own.state == TRACK_IN_PIECE || own.state == TRACK_IN_NODE) {
        if (own.branch != startBranch || own.node != startNode) end = true;
        if (targetLink.at_node() && targetLink.node == startNode) end = true;
        if (own.on_branch() && targetLink.on_branch() && own.branch == startBranch && targetLink.branch == startBranch &&
            (own.section == targetLink.section || own.section == targetLink.previousSection ||
             own.previousSection == targetLink.section || own.previousSection == targetLink.previousSection))
            end = true;
    }
    if (end) {
        wayRequest = 0;
        directAim = 0;
        aiFlags |= 8;
    }
}

void TovrelUnit::offscreen_move() {
    const int32_t base = wanderSpeed;
    acceleration = base;
    if (gameRandom(100) < 20) acceleration = gameRandom(2) == 0 ? 1 : 0;
    desiredHeading = angleOf(aimVector[0], aimVector[1]);
    // State 6 is set even without a gear, although the unit then stays where it is.
    dynamicState = 6;
    int32_t r = 0;
    if (gear > 0) {
        // A base of 40 gives 20 plus a draw bounded by 20 going forward. In reverse the draw is
        // bounded by 60, so backward steps vary more.
        speedTarget = base / 2 + static_cast<int32_t>(gameRandom(static_cast<uint32_t>(std::max(0, base / 2))));
        r = desiredHeading - heading;
    } else if (gear < 0) {
        speedTarget = -(base / 2) - static_cast<int32_t>(gameRandom(static_cast<uint32_t>(std::max(0, 3 * base / 2))));
        r = desiredHeading - heading + 2048;
    } else {
        return;
    }
    r = std::clamp(signedAngle(r), -512, 512);
    desiredHeading = r;
    // The turn, at most 45 degrees, is applied at once, and the step is taken along the new
    // heading.
    heading = (heading + r) & 4095;
    const int32_t dx = roundAway(speedTarget * double(fixed_cos(heading)));
    const int32_t dy = roundAway(speedTarget * double(fixed_sin(heading)));
    x = (x + dx) & MAP_WIDTH_MASK;
    y = wrapMapRow(y + dy);
    // The sight grid is told after the position has changed and been wrapped.
    unit_sight_moved(this);
    // The aim becomes the step just made, so unless it is set anew the next call keeps this
    // direction.
    aimVector[0] = dx;
    aimVector[1] = dy;
    aimVector[2] = 0;
}
