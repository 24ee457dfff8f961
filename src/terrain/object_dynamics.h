// The dynamic part of an Object: the physical parameters that follow its model and the motion and control state.
#pragma once

#include <cstdint>

#include "core/math3d.h"

class HazardZone;

// The block a borrowed shape carries along with the model side: mass, inverse inertia, the values of the
// model's parameter file (scale_size itself lives with the model side) and the jump estimate.
struct ObjectPhysicalParameters {
    double mass = 0.0;                   // scale_size^2 * model volume * density
    Matrix33 J_inv;                      // inverse inertia tensor, body axes
    double scale_bound = 0.0;            // bound model scale relative to scale
    double scale_box = 0.0;              // collision box
    int32_t z_offset_of_mass_center = 0; // model units
    double speed_factor = 0.0;
    double mobility_factor = 0.0;
    double water_speed_factor = 0.0;
    double air_speed_factor = 0.0;
    double underground_speed_factor = 0.0;
    double k_archimedean = 0.0;
    double k_water_traction = 0.0;       // read, not used
    double k_water_rudder = 0.0;
    double TerraMoverSx = 0.0, TerraMoverSy = 0.0, TerraMoverSz = 0.0;  // read, not used
    int32_t FrontDefense = 0, BackDefense = 0, SideDefense = 0, UpperDefense = 0, LowerDefense = 0;
    int32_t FrontRamPower = 0, BackRamPower = 0, SideRamPower = 0, UpperRamPower = 0, LowerRamPower = 0;
    int32_t jump_distance = 0;           // horizontal reach of a full-charge jump on flat ground
};

// Motion, control and contact state beyond what the renderer reads (see ObjectMotionState).
struct ObjectDynamicState {
    int32_t heading = 0;                 // 0..4095, from A_l2g
    int32_t tilt = 0;                    // 0..2048
    double draw_scale_max = 0.0;         // keeps the drawn radius under 126 pixels
    int32_t frame_distance = 0;          // distance covered in the last frame
    int32_t submersion = 0;              // 0..256
    double zone_factor = 1.0;            // 1 on firm ground
    double ground_depth = 0.0;
    double water_depth = 0.0;
    Quaternion orientation;              // the same orientation as A_l2g, without its reflection
    double V_drag = 0.0, W_drag = 0.0;   // damping factors of the current sub-step
    int32_t collision_timer = 0;
    int32_t correction_on = 0;           // a received network position is being blended in
    Quaternion correction_turn;          // orientation offset still to be shown
    int32_t analysis_off = 0;            // nonzero: the object does not move
    int32_t wheel_analyze = 0;
    int32_t brake_flag = 0;              // the brake flag of the frame (brake() is the operation)
    int32_t hand_brake = 0, turbo = 0;
    int32_t buoyancy_level = 0;          // 0..256
    int32_t jump_charge = 0;
    int32_t jump_gauge = 0, jump_gauge_max = 1;  // the charge and full value the player's jump gauge shows
    int32_t side_timer = 0;              // frames since the last side impulse
    int32_t crot_rig_counter = 0;
    int32_t engine_load = 0;
    int32_t rig_timer = 0;               // tick time before which the copter rig may not take off again
    int32_t previous_commands = 0, commands = 0;
    int32_t copter_height = 0;
    int32_t strafe_flag = 0;
    int32_t copter_phase = 0, copter_circle_phase = 0;
    int32_t skyfarmer_state = 0;         // 1 growing, 0 flying, -1 leaving
    HazardZone* zone = nullptr;          // the hazard zone the vehicle is in
    int32_t crot_rig_moving = 0;         // 1 while the crot rig digs forward
};

// Contact bits of the BaseObject dynamic-state word.
enum DynamicStateBits : int32_t {
    DS_GROUND = 0x1,          // a bound polygon touches the ground
    DS_WHEEL = 0x2,           // a wheel without steering touches
    DS_STEER_WHEEL = 0x4,     // a steering wheel touches
    DS_COLLISION = 0x8,       // object collision
    DS_UNDER_WATER = 0x10,    // drawn (partly) below the water surface (renderer)
    DS_ABOVE = 0x20,          // drawn (partly) above terrain or water (renderer)
    DS_MOVED = 0x40,          // moved beyond movement_detection_threshould
    DS_WALL_IMPULSE = 0x80,   // a wall impulse was applied
    DS_STRONG_IMPACT = 0x100, // a strong impact (collision sound)
};

// The default parameter file, used when a model has none of its own.
constexpr const char* DEFAULT_PARAMETER_FILE = "resource/m3d/mechous/default.prm";
