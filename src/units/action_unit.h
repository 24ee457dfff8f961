// The driving-object classes ActionUnit and TrackUnit: heading, speed, the view test, the common step with the
// dynamics, the track link and the wheel marks of the terrain contacts.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math3d.h"
#include "dynamics/moving_object.h"
#include "terrain/object.h"
#include "units/track_network.h"

class DeformSet;

constexpr int UNIT_WHEEL_MARKS = 6;

class ActionUnit : public MovingObject {
public:
    int32_t attackRadius = 0;
    int32_t heading = 0;            // 0..4095 in the ground plane (hides the dynamics' own heading word)
    int32_t speed = 0;
    int32_t speedTarget = 0;
    int32_t desiredHeading = 0;     // what the driving code asks for; cleared every step
    int32_t acceleration = 0;
    int32_t frontPoint[3] = {};
    int32_t backPoint[3] = {};
    int32_t inView = 0;             // 1 while the unit is in the view
    int32_t previousInView = 0;
    int32_t underGround = 0;
    int32_t modelIndex = 0;
    // Driving start values (set when the unit is created): the aim vector, the border steering (length,
    // angle) and its impulse count, the gear, the maximum, wander and base values of speed and acceleration.
    int32_t aimVector[3] = {};
    int32_t borderLength = 0, borderAngle = 0, borderImpulses = 0;
    int32_t gear = 1;
    int32_t maxSpeed = 50, wanderSpeed = 50, baseAcceleration = 200;  // wanderSpeed: the base speed
    // The driving commands issued since the unit's common step began this frame (the first 16 are listed).
    int32_t issuedCount = 0;
    int16_t issuedCode[16] = {}, issuedValue[16] = {};
    // The ground and heading matrices and the splash animation come after the values a computer driver's frame
    // reads, which so lie in neighbouring cache lines.
    Matrix33 groundMatrix;
    Matrix33 headingMatrix;
    DeformSet* deformSet = nullptr;  // the splash animation drawn while the unit is in a liquid
    int32_t deformFrame = 0;         // its frame position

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
    // In view: the ground matrix, heading and heading matrix from the body's axes (the body drives along its own
    // y axis; the ground matrix's column 0 is that forward axis, the one the weapons shoot along). The heading reads
    // row 0 alone: it agrees with that axis because the dynamics keep the body's matrix mirrored in the ground plane
    // (a car driving north has (1 0 0 / 0 -1 0 / 0 0 1)), which the weapons' four-heading test pins.
    void take_body_axes();
    // Whether the unit's position lies in the current view, widened by twice its radius.
    bool in_view_test() const;
    void ground_place();
    // A driving command to the dynamics, listed among this frame's.
    void issue(int code, int value);
    // Turns the desired heading and the acceleration into the dynamics' commands.
    void drive_control();
};

class TrackUnit : public ActionUnit {
public:
    // Track state: where the unit is (x, y, z copied from the unit at the end of every motion step), the direct
    // aim flag, a spare link, the look-ahead point it steers at, the way tables (finished and building, one
    // value per node, in one block; branch weights, 65535 for a blocked branch), the forced direction, the
    // target, the direction on the branch (1 toward its end), the last way choice, the branch of the last node
    // entry, the relocation counters and the AI flags (1 the seed marks the target's nodes, 2 a table is being
    // built, 8 the look-ahead must be seeded anew).
    TrackLinkType trackLink;
    int32_t directAim = 0;
    TrackLinkType lookLink;
    int32_t* finishedWays = nullptr;
    int32_t* wayBlock = nullptr;
    int32_t* buildingWays = nullptr;
    int32_t* branchWeights = nullptr;
    int32_t forcedDirection = -1;
    TrackLinkType targetLink;
    uint8_t direction = 1;
    uint8_t nodeChoice = 255;
    TrackBranch* previousBranch = nullptr;
    int32_t relocationCount = 15, relocationLimit = 15;
    int32_t targetRelocationLimit = 50;
    uint8_t aiFlags = 0;
    int32_t borderForce[3] = {};
    int32_t flight = 0;             // the AI's flight value (1: the copter rig may be used)
    int32_t wayRequest = 0;         // 1 turn back, 2 direct drive (set by the AI)
    int32_t trackNodeCount = 0, trackBranchCount = 0;  // sizes the way tables are allocated with
    // The spare link and the relaxation's bit sets come after the values of every frame, which so lie in
    // neighbouring cache lines.
    TrackLinkType spareLink;
    // The nodes the next relaxation passes over (one bit a node, two sets: this pass and the next), whether the
    // next pass goes over every node (the first after a seed) and the network's generation of the last pass.
    std::vector<uint64_t> wayPending;
    bool wayFullPass = true;
    uint32_t wayGeneration = 0;
    int32_t wheelTouched[UNIT_WHEEL_MARKS] = {};
    int32_t wheelContact[UNIT_WHEEL_MARKS] = {};
    int32_t wheelPrevX[UNIT_WHEEL_MARKS] = {};
    int32_t wheelPrevY[UNIT_WHEEL_MARKS] = {};
    int32_t wheelTraceFlag[UNIT_WHEEL_MARKS] = {};
    int32_t softGroundFrames = 0;   // contact frames on soft ground (upper level, or the landslide count)
    void forget_traces();           // every wheel without a trace point

    ~TrackUnit() override;
    void Open() override;
    void Close() override;
    void Quant() override { track_unit_quant(); }
    void TerrainContact(int x, int y, int strength, int upper, int wheel) override;
    void Place() override;

    void track_unit_quant();
    void track_place();

    // Links a unit made on the map to the nearest section of the network and resets its track state.
    void place_on_track();
    // The branch weights become the lengths of the network's branches.
    void fill_branch_weights();
    // The per-frame update of the own link.
    void track_quant();
    // The own link found again near its last node (answers whether found), or anywhere on the network.
    bool relocate_local();
    void relocate_full();
    // The player's link upkeep: relocation with the whole-network search after too many misses.
    void link_upkeep();
    // Way tables: a new build for the target link, one relaxation pass (answers the nodes changed), the end of
    // a build.
    void seed_way();
    int32_t relax_way();
    void finish_way();
    // The branch to take from the link's node toward the target (the link enters it); answers 1 toward its end,
    // 0 toward its begin, 255 at the target node.
    uint8_t way_from_node(TrackLinkType& link);
    // The direction to take on the link's branch (0 or 1), 255 when the link is not on a branch.
    uint8_t branch_direction(const TrackLinkType& link);
    // The per-frame AI track step: relaxation, look-ahead and aim vector.
    void way_step();
    // The lane-border force of this frame.
    void border_force();
    // Whether the target can be reached without following the track.
    bool near_by_track() const;
    // The AI's pending way request: 1 turns back on the own branch.
    void request_step();

    // Parts of the way step: the look-ahead seeding and step, the move of the look-ahead along its branch, and
    // the aim vector.
    void seed_look_ahead();
    void look_ahead_step();
    void move_look_ahead();
    void write_aim();
    // The point the aim starts from: the unit's front point when driving forward, its back point otherwise.
    void reference_point(int32_t& rx, int32_t& ry) const;
    // Whether the look-ahead travels toward its branch's end this frame.
    bool travels_to_end() const;
    // The section step of a link along its branch.
    void section_step(TrackLinkType& link);
    int32_t way_value(int32_t node) const;
    int32_t branch_weight(int32_t branch) const;
};

