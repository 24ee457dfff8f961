// Readers of the physics parameter files, and the parts of Object that load, derive and reset its parameters.
#include "terrain/parameter_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/sound_effects.h"
#include "terrain/object_dynamics.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/parser.h"

namespace {

// Fills an Object's physics values from a model's parameter file and from common.prm, then derives
// mass, inverse inertia and jump distance from them. load_parameters picks the model file and
// resets the motion state, while set_active only re-reads; both go through read_parameters, which
// runs the two key readers over a Parser. The readers search forward from the last match, so keys
// have to be requested in the order the file lists them. A missing key comes back as an
// XLoadStatus, and read_parameters passes that to xtAbortOnFailure.
constexpr const char* kNameNotFound = "Parser: Name not found";

// Looks the key up from the current read position and converts the number behind it. When the key
// is missing, neither `value` nor the read position changes, so the caller still holds its earlier
// value.
template <class T> XLoadStatus readKey(Parser& file, const char* key, T& value) {
    if (!file.try_find_key(key))
        return XLoadStatus::failure(kNameNotFound, key, 1, 0);
    int v = 0;
    double d = 0.0;
    // The number is read through a local int or double chosen by T at compile time, so a fraction
    // is parsed only for double fields.
    if constexpr (std::is_same_v<T, double>) {
        file >= d;
        value = d;
    } else {
        file >= v;
        value = v;
    }
    return XLoadStatus::success();
}

// The global keys in file order: a double or an int member of CommonParameters each.
struct CommonKey {
    const char* key;
    double CommonParameters::*real;
    int32_t CommonParameters::*integer;
};

// The key text is made from the member's own name plus a colon, so renaming a member also changes
// the key searched for in common.prm. Odd spellings must therefore stay as the file has them.
#define D(name) CommonKey{#name ":", &CommonParameters::name, nullptr}
#define I(name) CommonKey{#name ":", nullptr, &CommonParameters::name}
// The order is part of the format: an entry placed ahead of its position in the file moves the
// search past the keys in between, and those are then not found. Keys match as plain bytes, so
// "g:" would also match the end of a longer key such as "V_drag_spring:"; reading in order keeps
// the short names on their own line.
const CommonKey kCommonKeys[] = {
    D(g), D(density), D(dt0), I(num_calls_analysis), I(movement_detection_threshould), I(num_skip_updates),
    I(wheel_analyze), I(analysis_off), D(elastic_restriction), D(elastic_time_scale_factor), D(rolling_scale),
    D(normal_threshould), D(k_wheel), D(horizontal_impulse_factor), D(vertical_impulse_factor),
    D(k_friction_impulse), I(rudder_step), I(rudder_max), D(rudder_k_decr), I(traction_increment),
    I(traction_decrement), D(global_speed_factor), D(global_mobility_factor), D(global_water_speed_factor),
    D(global_air_speed_factor), D(global_underground_speed_factor), D(k_traction_turbo), D(f_brake_max),
    I(max_helicopter_height), I(helicopter_height_incr), I(helicopter_height_decr), D(k_helicopter_thrust),
    D(k_helicopter_rotate), D(k_helicopter_strife), I(max_helicopter_time), D(heli_x_convert), D(heli_y_convert),
    D(heli_rudder_decr), D(heli_traction_decr), D(heli_z_offset), D(helicopter_ampl), I(helicopter_dphi),
    D(helicopter_circle_radius_x), D(helicopter_circle_radius_y), I(helicopter_circle_dphi), D(V_drag_speed),
    D(W_drag_speed), D(V_drag_wheel_speed), D(V_drag_z), D(V_drag_free), D(W_drag_free), D(V_drag_wheel),
    D(W_drag_wheel), D(V_drag_spring), D(W_drag_spring), D(V_drag_coll), D(W_drag_coll), D(V_drag_helicopter),
    D(W_drag_helicopter), D(V_drag_float), D(W_drag_float), D(V_drag_friction), D(W_drag_friction),
    D(V_abs_stop), D(W_abs_stop), D(V_drag_stuff), D(V_drag_swamp), D(V_drag_mole), D(V_abs_min), D(W_abs_min),
    D(dZ_max), I(MIN_WALL_DELTA), D(k_elastic_mole), D(K_mole), D(k_mole_rudder), D(mole_emerging_fz),
    D(mole_submerging_fz), D(k_elastic_wheel), D(k_elastic_spring), D(k_elastic_xy), D(k_elastic_db_coll),
    D(k_destroy_level), D(strong_ground_collision_threshould), D(strong_double_collision_threshould),
    D(k_friction_wheel_x), D(k_friction_wheel_x_back), D(k_friction_wheel_y), D(k_friction_wheel_z),
    D(k_friction_spring), D(f_spring_impulse), D(K_spring_impulse), D(f_traction_impulse),
    D(k_distance_to_force), D(V_explosion), D(W_explosion), I(max_jump_power), I(side_impulse_delay),
    I(side_impulse_duration), D(k_elastic_insect), D(k_traction_insect), D(V_drag_insect), D(W_drag_insect),
    D(K_insect), D(dt_debris), I(num_calls_analysis_debris), D(f_archimedean_debris), D(k_elastic_spring_debris),
    D(k_friction_spring_debris), D(V_drag_spring_debris), D(W_drag_spring_debris), D(k_elastic_spring_jumpball),
    D(V_drag_spring_jumpball), D(stuff_modulation), I(stuff_delta_phase), I(stuff_z_offset),
    I(dz_between_water_and_mask_levels), I(dz_shadow), I(SHADOWDEEP_3D), I(ground_pressing_z_offset),
    D(camera_mi), D(camera_miz), D(camera_mit), D(camera_mii), D(camera_mis), D(camera_drag), D(camera_dragz),
    D(camera_dragt), D(camera_dragi), D(camera_drags), D(camera_vz_min), D(camera_vt_min), D(camera_vs_min),
    I(camera_turn_impulse), I(max_time_vibration), D(A_vibration), D(alpha_vibration), D(oscillar_vibration),
    D(field_max_distance), D(field_rotator), D(field_rotator_moment), D(field_tractor_xy), D(field_tractor_z),
    D(train_field_rotator), D(train_field_rotator_moment), D(train_field_tractor_xy), D(train_field_tractor_z),
    I(modulation_power), I(y_border_field), D(k_border_field), I(impulse_of_tuns_explosion),
    I(impulse_of_jumpballs_creation), I(impulse_of_stuffs_throwing), D(skyfarmer_scale_incr),
    D(skyfarmer_scale_decr), D(skyfarmer_z), D(skyfarmer_Fy), D(skyfarmer_kFz), D(skyfarmer_kKy),
    D(skyfarmer_kKz), D(V_drag_skyfarmer), D(W_drag_skyfarmer), D(k_archimedean_fish), D(k_traction_fish),
    D(k_elastic_fish), D(k_elastic_xy_fish), D(k_rudder_fish), D(correction_tau), D(correction_V0),
    I(number_of_passed_events), I(STANDART_FRAME_RATE), D(speed_correction_tau),
};
#undef D
#undef I
// Catches an entry dropped or doubled by accident; adding a global key means changing this number
// as well.
static_assert(sizeof(kCommonKeys) / sizeof(kCommonKeys[0]) == 171, "171 global keys");

// Upper bound of the flight steps of the jump estimate (a flight of real parameters ends within a few
// hundred steps; zero gravity or time step would never land).
constexpr int kMaxJumpSteps = 100000;

}  // namespace

XLoadStatus read_model_parameter_values(Parser& file, double& scale_size, ObjectPhysicalParameters& p) {
    XLoadStatus s;
// Adds the colon to the key and leaves the function at the first failure, so fields after the
// missing key keep what they held before.
#define R(key, field)                                    \
    if (!(s = readKey(file, key ":", field)))            \
        return s;
    // scale_size is passed separately from the other values because the caller may want to discard
    // what was read into it.
    R("scale_size", scale_size);
    R("scale_bound", p.scale_bound);
    R("scale_box", p.scale_box);
    R("z_offset_of_mass_center", p.z_offset_of_mass_center);
    R("speed_factor", p.speed_factor);
    R("mobility_factor", p.mobility_factor);
    R("water_speed_factor", p.water_speed_factor);
    R("air_speed_factor", p.air_speed_factor);
    R("underground_speed_factor", p.underground_speed_factor);
    R("k_archimedean", p.k_archimedean);
    R("k_water_traction", p.k_water_traction);
    R("k_water_rudder", p.k_water_rudder);
    R("TerraMoverSx", p.TerraMoverSx);
    R("TerraMoverSy", p.TerraMoverSy);
    R("TerraMoverSz", p.TerraMoverSz);
    R("FrontDefense", p.FrontDefense);
    R("BackDefense", p.BackDefense);
    R("SideDefense", p.SideDefense);
    R("UpperDefense", p.UpperDefense);
    R("LowerDefense", p.LowerDefense);
    R("FrontRamPower", p.FrontRamPower);
    R("BackRamPower", p.BackRamPower);
    R("SideRamPower", p.SideRamPower);
    R("UpperRamPower", p.UpperRamPower);
    R("LowerRamPower", p.LowerRamPower);
#undef R
    return XLoadStatus::success();
}

XLoadStatus read_common_parameter_values(Parser& file, CommonParameters& c) {
    int discarded = 0;
    // Moves the read position behind the section mark, so text ahead of "COMMON:" can't supply a
    // global key. The integer has to be read into something, but its value plays no part.
    XLoadStatus s = readKey(file, "COMMON:", discarded);
    if (!s)
        return s;
    for (const CommonKey& k : kCommonKeys) {
        // Just one of the two member pointers is set in a table entry, and the non-null one
        // selects the double or the integer reader.
        s = k.real ? readKey(file, k.key, c.*k.real) : readKey(file, k.key, c.*k.integer);
        if (!s)
            return s;
    }
    return XLoadStatus::success();
}

// Reads both files again on every call and then recomputes what depends on them. The order
// matters: mass needs the scale and the global density, and the jump estimate needs the mass and
// the global drag and gravity values.
void Object::read_parameters(const char* fileName) {
    Parser file(fileName);
    // The default file does not decide the object's size. With scale_size 0.4 before the call and
    // 1.0 in that file, 0.4 is put back; a model's own file would leave 1.0.
    double kept = scale_size;
    xtAbortOnFailure(read_model_parameter_values(file, scale_size, *this));
    if (std::strcmp(fileName, DEFAULT_PARAMETER_FILE) == 0)
        scale_size = kept;
    scale_size_copy = scale_size;

    Parser common("common.prm");
    xtAbortOnFailure(read_common_parameter_values(common, commonParameters));
    // The object keeps its own copies of these two switches, so a value set through
    // switch_analysis lasts only until the parameters are read again.
    wheel_analyze = commonParameters.wheel_analyze;
    analysis_off = commonParameters.analysis_off;

    // A body without volume (or a world without density) has no mass: every impulse would divide by it.
    double volume = model ? model->volume : 0.0;
    // Mass grows with the square of the scale: scale 0.5, volume 8000 and density 0.5 give 0.25 *
    // 8000 * 0.5 = 1000. A missing model counts as volume 0 and so ends in the check below.
    mass = scale_size * scale_size * volume * commonParameters.density;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(mass > 0.0) || !std::isfinite(mass))
        xtAbortOnFailure(XLoadStatus::failure("Bad model mass...", fileName, 1, -1));
    // The model pointer is used unchecked here because a null model has mass 0; this relies on the
    // abort above not returning.
    Matrix33 inertia = model->J;
    // The stored tensor is divided by the volume and multiplied by the squared scale: with scale
    // 0.5 and volume 8000 the factor is 0.25 / 8000 = 0.00003125.
    double k = scale_size * scale_size / volume;
    for (int i = 0; i < 9; ++i)
        inertia[i] *= k;
    // Inverting needs a determinant that is finite and not zero, so it is tested on the scaled
    // tensor, the one that is actually inverted.
    double det = inertia.det();
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det))
        xtAbortOnFailure(XLoadStatus::failure("Singular inertia tensor...", fileName, 1, -1));
    J_inv.invert(inertia);
    jump_distance = estimate_jump_distance();
}

// Simulates one flight at full jump power in steps of dt0 and returns the horizontal distance
// covered, rounded. It needs the current mass and commonParameters, which is why read_parameters
// calls it last.
int Object::estimate_jump_distance() {
    // CosTable is read just below, so the tables have to be set up first.
    init_fixed_tables();
    const CommonParameters& c = commonParameters;
    // The launch speed falls with mass to the power 0.3: a body of mass 1000 starts about 7.9
    // times slower than one of mass 1.
    double s = 5.0 * c.max_jump_power * c.k_distance_to_force / std::pow(mass, 0.3);
    double vh = s * CosTable[3276], vz = s * CosTable[204], v3 = 0.0;
    double d = 0.0, h = 0.0;
    for (int step = 0; step < kMaxJumpSteps; ++step) {
        // Gravity changes the speed before the position moves, so if the first step already turns
        // vz negative, the flight ends after that step with d = vh * dt0.
        vz -= c.g * c.dt0;
        d += vh * c.dt0;
        h += vz * c.dt0;
        // The damping factor depends on the current speed, as V_drag_speed is raised to the length
        // of the velocity. It is applied after the move and takes effect from the next step.
        double drag = c.V_drag_free * std::pow(c.V_drag_speed, std::sqrt(vh * vh + vz * vz + v3 * v3));
        vh *= drag;
        vz *= drag;
        v3 *= drag;
        // The flight is over once the height drops below the start; the distance of that last step
        // stays counted. Values that overflow also stop the loop.
        if (h < 0 || !std::isfinite(h) || !std::isfinite(d))
            break;
    }
    return std::isfinite(d) ? round_to_int(d) : 0;
}

// Chooses the parameter file for a model name, reads it and puts the object into its starting
// state. The resets come after the read because the real sizes use the scale just loaded and the
// drags come from commonParameters.
void Object::load_parameters(const char* fileName) {
    const char* name = fileName ? fileName : "";
    size_t n = std::strlen(name);
    // The name and its terminator must fit the field; a longer one is refused rather than cut or overflowed.
    if (n >= sizeof parameter_file)
        xtAbortOnFailure(XLoadStatus::failure("Parameter file name too long...", name, 1, static_cast<int>(n)));
    std::memcpy(parameter_file, name, n + 1);
    bool own = false;
    if (n >= 3) {
        // Replaces the last three characters, so "car.m3d" becomes "car.prm"; the terminator
        // copied above stays in place. Names shorter than three characters go straight to the
        // default file.
        std::memcpy(parameter_file + n - 3, "prm", 3);
        // Opening is only a test that the file exists, since Parser treats a file it can't open as
        // fatal.
        if (std::FILE* f = std::fopen(parameter_file, "rb")) {
            std::fclose(f);
            own = true;
        }
    }
    if (!own)
        std::snprintf(parameter_file, sizeof parameter_file, "%s", DEFAULT_PARAMETER_FILE);
    // parameter_file now holds the name really used, and set_active later compares and re-reads
    // that same field.
    read_parameters(parameter_file);

    R = V = W = Real3();
    // This diagonal matrix with 1, -1, -1 is its own inverse, so one value serves for both
    // directions.
    A_l2g = A_g2l = Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1);
    orientation = Quaternion();
    correction_on = 0;
    correction = Real3();
    correction_turn = Quaternion();
    // With wheels, the offset comes from the first wheel, whose z is cut to an integer before the
    // subtraction; without wheels, the model's unscaled zmax stands in.
    ground_offset = n_wheels > 0 && wheels ? wheels[0].values[1] - static_cast<int32_t>(wheels[0].r.z) : zmax;
    xmax_real = round_to_int(scale_size * xmax);
    ymax_real = round_to_int(scale_size * ymax);
    zmax_real = round_to_int(scale_size * zmax);
    radius = radius_real = round_to_int(scale_size * rmax);
    draw_scale = scale = 0.5;
    // A model without a radius would divide by zero: it gets the largest drawn scale.
    int limit = rmax > 0 ? 32256 / rmax - 2 : 255;
    // The scale is held in 1/256 units and capped at 255: rmax 200 gives 161 - 2 = 159, or about
    // 0.62, while rmax 100 gives 320 and is cut to 255, or about 0.996.
    draw_scale_max = (limit < 255 ? limit : 255) / 256.0;
    rudder = traction = 0;
    brake_flag = hand_brake = turbo = 0;
    frame_distance = buoyancy_level = submersion = 0;
    zone = nullptr;
    jump_charge = side_timer = crot_rig_counter = rig_timer = 0;
    commands = previous_commands = 0;
    copter_height = strafe_flag = copter_phase = copter_circle_phase = 0;
    collision_timer = terrain_top = 0;
    draw_mode = 1;
    zone_factor = 1.0;
    ground_depth = water_depth = 0.0;
    skyfarmer_state = 0;
    skyfarmer_direction = Real3(1, 0, 0);
    V_drag = commonParameters.V_drag_free;
    W_drag = commonParameters.W_drag_free;
    // Comes last, after position, matrices and sizes have their starting values.
    update_position(0);
}

// Switching off only clears the flag. Switching on sets the ID again from the parameter file in
// use and reloads the values, without the motion reset that load_parameters does.
void Object::set_active(int on) {
    active = on;
    if (!on)
        return;
    // The default file marks an object without a parameter file of its own; the model count then
    // separates items (fewer than two) from insects.
    if (std::strcmp(parameter_file, DEFAULT_PARAMETER_FILE) == 0)
        ID = n_models < 2 ? ID_ITEM : ID_INSECT;
    else
        ID = ID_TOVREL;
    read_parameters(parameter_file);
}

// Motion analysis on or off: the controls and the motion stop, and the vehicle's looping sounds are asked off.
void Object::switch_analysis(int off) {
    // Holds until the next read_parameters, which copies the value from common.prm over it.
    analysis_off = off;
    traction = rudder = 0;
    V = W = Real3();
    loopRequest = 0;
}
