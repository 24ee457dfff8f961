// Trails: points flying to the trail's centre (homing) or along straight legs between targets.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "terrain/map_geometry.h"
#include "world/effects/particle_steps.h"
#include "terrain/vmap.h"

// Moves a set of points each time it is drawn and plots them on the screen. start() fixes the
// centre, lifetime and mode and empties the array, so it must run before addPoint() or addFrom(),
// which read those values. Quant() counts the age, thins out a homing trail near its end and marks
// the object for removal; DrawQuant() does the moving, so the points advance per draw and not per
// Quant(). Positions are in 1/256 of a map unit.
TargetParticleObject::TargetParticleObject(int pointCapacity)
    : capacity(std::max(pointCapacity, 1)), points(new TrailPoint[static_cast<size_t>(std::max(pointCapacity, 1))]) {}

TargetParticleObject::~TargetParticleObject() { Free(); }

// Nulling the pointer lets the destructor call this again after an explicit Free().
void TargetParticleObject::Free() {
    delete[] points;
    points = nullptr;
}

void TargetParticleObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
}

void TargetParticleObject::start(const Int3& point, int lifeTime, int homingFlag) {
    homing = static_cast<uint8_t>(homingFlag);
    age = 0;
    pointCount = 0;
    life = lifeTime;
    x = point.x & MAP_WIDTH_MASK;
    y = point.y & MapRowMask;
    z = point.z;
    centerX = times256(x);
    centerY = times256(y);
    centerZ = times256(z);
    radius = 0;
    Status = 0;
    fadeStart = fadeStep = 0;
}

// The radius is the largest distance along one axis, not the diagonal: a point 30 across and 40
// down gives 40.
void TargetParticleObject::grow(int px, int py) {
    radius = std::max({radius, std::abs(wrapDX(px - x)), std::abs(wrapDY(py - y))});
}

void TargetParticleObject::addPoint(const Int3& q, int colour, int speed, int pull) {
    if (pointCount >= capacity)
        return;
    grow(q.x, q.y);
    TrailPoint& p = points[pointCount++];
    // Slots are reused after start(), so old followOn and secondSteps values must be cleared here.
    p = TrailPoint{};
    p.colour = static_cast<uint8_t>(colour);
    p.x = times256(q.x);
    p.y = times256(q.y);
    p.targetX = centerX;
    p.targetY = centerY;
    const double dx = wrapDX(x - q.x), dy = wrapDY(y - q.y), dz = static_cast<double>(z) - q.z;
    const int64_t D = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
    if (D != 0) {
        // The direct velocity (u, w) is turned by 45 degrees, so the point starts off on a curve.
        // With dx 30, dy 40, dz 0 and speed 100, D is 50, u is 60 and w is 80, which gives a
        // velocity of (140, 20).
        const int64_t u = static_cast<int64_t>(dx) * speed / D, w = int64_t{speed} * static_cast<int64_t>(dy) / D;
        p.vx = static_cast<int32_t>(u + w);
        p.vy = static_cast<int32_t>(w - u);
    }
    p.pull = pull;
    p.distance = static_cast<uint16_t>(D);
}

// Without followOn the point goes from the object to q in `life` steps. With it the point goes
// from q to the object in life / 2 steps and then back to q in as many; vx and vy then hold the
// second target, not a velocity.
void TargetParticleObject::addFrom(const BaseObject& o, const Int3& q, int colour, int followOnFlag) {
    if (pointCount >= capacity)
        return;
    grow(o.x, o.y);
    TrailPoint& p = points[pointCount++];
    p = TrailPoint{};
    p.colour = static_cast<uint8_t>(colour);
    p.followOn = static_cast<uint8_t>(followOnFlag);
    if (!followOnFlag) {
        p.x = times256(o.x);
        p.y = times256(o.y);
        p.targetX = times256(q.x);
        p.targetY = times256(q.y);
        p.distance = static_cast<uint16_t>(life);
    } else {
        p.x = times256(q.x);
        p.y = times256(q.y);
        p.targetX = times256(o.x);
        p.targetY = times256(o.y);
        p.vx = times256(q.x);
        p.vy = times256(q.y);
        p.distance = static_cast<uint16_t>(life / 2);
        p.secondSteps = static_cast<uint16_t>(life / 2);
    }
}

void TargetParticleObject::Quant() {
    particleCheckVisible(*this);
    if (homing) {
        if (age == 0) {
            // The fade is worked out at the first step, so the points must have been added by
            // then. With life 100 and 95 points, 3 points go per step from age 70 on; fewer than
            // 30 points give a step of 0 and no fading.
            fadeStart = life - 30;
            fadeStep = pointCount / 30;
        } else if (age >= fadeStart) {
            pointCount = std::max(pointCount - fadeStep, 0);
        }
    }
    ++age;
    if (age > life)
        Status |= STATUS_REMOVE;
}

void TargetParticleObject::DrawQuant() {
    for (int i = 0; i < pointCount; ++i) {
        TrailPoint& p = points[i];
        const int64_t d = wrapParticle(wrapAdd(p.targetX, -p.x), 0x80000);
        const int64_t e = wrapAdd(p.targetY, -p.y);
        if (homing) {
            // A point exactly on its target is neither moved nor plotted again, and h below cannot
            // be zero as a divisor.
            if (d == 0 && e == 0)
                continue;
            const int64_t h = std::llabs(d) + std::llabs(e);
            const int32_t ax = static_cast<int32_t>(d * p.pull / h), ay = static_cast<int32_t>(p.pull * e / h);
            // An eighth of the pull acts sideways and keeps the point circling: with d 300, e 100
            // and pull 80, (ax, ay) is (60, 20) and the velocity changes by (62, 13).
            p.vx = wrapAdd(p.vx, wrapAdd(ax, ay >> 3));
            p.vy = wrapAdd(p.vy, wrapAdd(ay, -(ax >> 3)));
            // Only a point that has moved away since the last draw loses a sixteenth of its speed.
            if (h > p.distance) {
                p.vx -= p.vx >> 4;
                p.vy -= p.vy >> 4;
            }
            p.y = wrapAdd(p.y, p.vy);
            p.x = wrapAdd(p.x, p.vx) & 0x7FFFF;
            p.distance = static_cast<uint16_t>(h);
        } else if (p.distance != 0) {
            const int n = p.distance;
            // Dividing what remains by the steps left makes the last step land exactly: a distance
            // of 10 in 3 steps goes 3, 3, 4.
            p.x = wrapAdd(p.x, static_cast<int32_t>(d / n)) & 0x7FFFF;
            p.y = wrapAdd(p.y, static_cast<int32_t>(e / n));
            p.distance = static_cast<uint16_t>(n - 1);
            // followOn stays set, so the end of the second leg loads the same target again and the
            // point rests there.
            if (n == 1 && p.followOn) {
                p.distance = p.secondSteps;
                p.targetX = p.vx;
                p.targetY = p.vy;
            }
        }
        particlePlot(p.x, p.y, centerZ, times256(p.colour), false);
    }
}
