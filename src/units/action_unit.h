// The driving-object classes ActionUnit and TrackUnit: heading, speed, the view test, the common step with the
// dynamics, the track link and the wheel marks of the terrain contacts.
#pragma once

#include <cstdint>

#include "core/math3d.h"
#include "terrain/object.h"
#include "units/track_link_standin.h"

class DeformSet;

constexpr int UNIT_WHEEL_MARKS = 6;

class ActionUnit : public Object {
public:
    int32_t attackRadius = 0;
    int32_t heading = 0;            // 0..4095 in the ground plane (hides the dynamics' own heading word)
    int32_t speed = 0;
    int32_t speedTarget = 0;
    int32_t desiredHeading = 0;     // what the driving code asks for; cleared every step
    int32_t acceleration = 0;
    Matrix33 groundMatrix;
    Matrix33 headingMatrix;
    int32_t frontPoint[3] = {};
    int32_t backPoint[3] = {};
    int32_t inView = 0;             // 1 while the unit is in the view
    int32_t previousInView = 0;
    int32_t underGround = 0;
    int32_t modelIndex = 0;
    DeformSet* deformSet = nullptr;  // the splash animation drawn while the unit is in a liquid
    int32_t deformFrame = 0;         // its frame position
    // Driving start values (set when the unit is created): the aim vector, the border steering (length,
    // angle) and its impulse count, the gear, the maximum, wander and base values of speed and acceleration.
    int32_t aimVector[3] = {};
    int32_t borderLength = 0, borderAngle = 0, borderImpulses = 0;
    int32_t gear = 1;
    int32_t maxSpeed = 50, wanderSpeed = 50, baseAcceleration = 200;

    // Pool initialisation: the object's own Init, then Status 2 and attack radius 300.
    void Init(ObjectStack* pool) override;
    using GeneralObject::Init;
    void Quant() override { action_quant(); }
    // The model, then, while the contact word has the liquid bit, the splash animation over it.
    void DrawQuant() override;

    // The view test of every frame; the player's own unit is always in view.
    virtual void PreQuant();
    // Never called; kept for its table place.
    virtual void keyhandler(int key);
    // Puts the unit on the ground where it stands.
    virtual void Place();
    virtual void ReleaseToEkt() {}

    // The common step (the dynamics in view, the stored heading out of view).
    void action_quant();
    // Whether the unit's position lies in the current view, widened by twice its radius.
    bool in_view_test() const;
    void ground_place();
};

class TrackUnit : public ActionUnit {
public:
    TrackLinkType trackLink;
    int32_t trackPosition[3] = {};
    uint8_t* nodeWays = nullptr;    // way tables: 8 bytes a node, 4 bytes a branch
    uint8_t* branchWays = nullptr;
    int32_t trackNodeCount = 0, trackBranchCount = 0;  // sizes the way tables are allocated with
    int32_t wheelTouched[UNIT_WHEEL_MARKS] = {};
    int32_t wheelContact[UNIT_WHEEL_MARKS] = {};
    int32_t wheelPrevX[UNIT_WHEEL_MARKS] = {};
    int32_t wheelPrevY[UNIT_WHEEL_MARKS] = {};
    int32_t wheelTraceFlag[UNIT_WHEEL_MARKS] = {};
    int32_t softGroundFrames = 0;   // contact frames on soft ground (upper level, or the landslide count)

    ~TrackUnit() override;
    void Open() override;
    void Close() override;
    void Quant() override { track_unit_quant(); }
    void TerrainContact(int x, int y, int strength, int upper, int wheel) override;
    void Place() override;

    void track_unit_quant();
    void track_place();
};

// The track network's sizes that the way tables follow (0 while the world has no track network).
extern int32_t trackNetworkNodes, trackNetworkBranches;
