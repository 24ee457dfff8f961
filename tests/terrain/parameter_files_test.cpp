// Tests of the physics parameter files, the derived mass, inertia and jump reach, and the state reset of a load.
#include <gtest/gtest.h>

#include <string>

#include "terrain/common_params.h"
#include "terrain/parameter_files.h"
#include "fixtures/c3d_writer.h"
#include "fixtures/child.h"
#include "fixtures/common_prm_writer.h"
#include "fixtures/model_files.h"
#include "fixtures/tempdir.h"
#include "core/sound_effects.h"
#include "terrain/object.h"
#include "terrain/parser.h"
#include "dynamics/dynamics_state.h"

using namespace fixtures;

namespace {

// Every global member by its key, typed from the key list of the file format.
struct Member {
    // The key as the parameter file spells it, without the colon that follows it in the text.
    const char* name;
    // Exactly one of the two member pointers is set in each entry. Which one it is tells the test
    // whether the key holds a real or an integer.
    double CommonParameters::*real;
    int32_t CommonParameters::*integer;
};
// The macros stringize the member name, so the key text and the member pointer of an entry cannot
// drift apart. A key without a member of that name and type does not compile.
#define D(n) Member{#n, &CommonParameters::n, nullptr}
#define I(n) Member{#n, nullptr, &CommonParameters::n}
// The order matters: the test compares this table with commonPrmKeys() index by index, and the
// reader finds the keys only in this sequence. A new key has to go in at its place in the file,
// and the count of 171 in the test must follow.
const Member kMembers[] = {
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
    D(W_drag_helicopter), D(V_drag_float), D(W_drag_float), D(V_drag_friction), D(W_drag_friction), D(V_abs_stop),
    D(W_abs_stop), D(V_drag_stuff), D(V_drag_swamp), D(V_drag_mole), D(V_abs_min), D(W_abs_min), D(dZ_max),
    I(MIN_WALL_DELTA), D(k_elastic_mole), D(K_mole), D(k_mole_rudder), D(mole_emerging_fz), D(mole_submerging_fz),
    D(k_elastic_wheel), D(k_elastic_spring), D(k_elastic_xy), D(k_elastic_db_coll), D(k_destroy_level),
    D(strong_ground_collision_threshould), D(strong_double_collision_threshould), D(k_friction_wheel_x),
    D(k_friction_wheel_x_back), D(k_friction_wheel_y), D(k_friction_wheel_z), D(k_friction_spring),
    D(f_spring_impulse), D(K_spring_impulse), D(f_traction_impulse), D(k_distance_to_force), D(V_explosion),
    D(W_explosion), I(max_jump_power), I(side_impulse_delay), I(side_impulse_duration), D(k_elastic_insect),
    D(k_traction_insect), D(V_drag_insect), D(W_drag_insect), D(K_insect), D(dt_debris),
    I(num_calls_analysis_debris), D(f_archimedean_debris), D(k_elastic_spring_debris), D(k_friction_spring_debris),
    D(V_drag_spring_debris), D(W_drag_spring_debris), D(k_elastic_spring_jumpball), D(V_drag_spring_jumpball),
    D(stuff_modulation), I(stuff_delta_phase), I(stuff_z_offset), I(dz_between_water_and_mask_levels),
    I(dz_shadow), I(SHADOWDEEP_3D), I(ground_pressing_z_offset), D(camera_mi), D(camera_miz), D(camera_mit),
    D(camera_mii), D(camera_mis), D(camera_drag), D(camera_dragz), D(camera_dragt), D(camera_dragi),
    D(camera_drags), D(camera_vz_min), D(camera_vt_min), D(camera_vs_min), I(camera_turn_impulse),
    I(max_time_vibration), D(A_vibration), D(alpha_vibration), D(oscillar_vibration), D(field_max_distance),
    D(field_rotator), D(field_rotator_moment), D(field_tractor_xy), D(field_tractor_z), D(train_field_rotator),
    D(train_field_rotator_moment), D(train_field_tractor_xy), D(train_field_tractor_z), I(modulation_power),
    I(y_border_field), D(k_border_field), I(impulse_of_tuns_explosion), I(impulse_of_jumpballs_creation),
    I(impulse_of_stuffs_throwing), D(skyfarmer_scale_incr), D(skyfarmer_scale_decr), D(skyfarmer_z),
    D(skyfarmer_Fy), D(skyfarmer_kFz), D(skyfarmer_kKy), D(skyfarmer_kKz), D(V_drag_skyfarmer),
    D(W_drag_skyfarmer), D(k_archimedean_fish), D(k_traction_fish), D(k_elastic_fish), D(k_elastic_xy_fish),
    D(k_rudder_fish), D(correction_tau), D(correction_V0), I(number_of_passed_events), I(STANDART_FRAME_RATE),
    D(speed_correction_tau),
};
#undef D
#undef I

// Keeps the global parameters of the other tests.
struct CommonGuard {
    // The destructor also runs when a failed ASSERT leaves the test early, so changed globals do
    // not leak into the next test.
    ~CommonGuard() { dynamicsStateReset(); }
};

// Builds the text that a fatal error leaves in the log. The defaults match the model and parameter
// errors, which carry val:-1, while the parser's own errors carry val:0 and need the value passed
// in. The spelling of the first word is part of the expected text.
std::string record(const std::string& message, const std::string& subject, int value = -1, int code = 1) {
    return "Abbort: " + message + " code:" + std::to_string(code) + " val:" + std::to_string(value) +
           "\nSubj:" + subject;
}

// A cube of half-size 40 with the given parameter files: volume 512000, inertia 512000 * 12800 / 12 on the
// diagonal.
M3DFile cube() {
    // Without wheels the ground offset comes from the body's zmax of 40. The edge length is 80,
    // which gives the volume 80^3 = 512000 and the inertia factor 80^2 + 80^2 = 12800.
    M3DFile f = cubeVehicle();
    f.wheels.clear();
    f.debrisModels.clear();
    f.debrisBounds.clear();
    return f;
}

}  // namespace

TEST(CommonParameters, EveryKeyIsReadInFileOrderIntoItsMember) {
    CommonGuard guard;
    // Both sizes are asserted before the loops, since these index the two tables up to 170 without
    // further checks.
    ASSERT_EQ(sizeof kMembers / sizeof kMembers[0], 171u);
    ASSERT_EQ(commonPrmKeys().size(), 171u);
    PrmValues values;
    for (size_t i = 0; i < 171; ++i) {
        const Member& m = kMembers[i];
        ASSERT_STREQ(commonPrmKeys()[i].name, m.name);
        ASSERT_EQ(commonPrmKeys()[i].integer, m.integer != nullptr) << m.name;
        // Each key gets a value derived from its own index, so a value that lands in the wrong
        // member shows up. Key 0, g, is written as 0.25 and key 3, num_calls_analysis, as 103. The
        // fraction .25 is exact in binary, which permits the comparison with EXPECT_EQ below.
        values[m.name] = m.integer ? std::to_string(100 + i) : std::to_string(i) + ".25";
    }
    values["rudder_max"] = "0x1F";     // integers are read in base 0
    values["rudder_step"] = "010";     // (octal)
    // dt0 has index 2, so 2.25 is the value the loop expects anyway. The words behind the number
    // must not disturb it or the search for the next key.
    values["dt0"] = "2.25 with a comment";
    // The temporary strings are gone at the end of this statement, so the reads below depend on
    // the parser holding its own copy of the text.
    Parser file(reinterpret_cast<const unsigned char*>(commonPrmText(values).data()),
                static_cast<int>(commonPrmText(values).size()), nullptr);
    CommonParameters c;
    ASSERT_TRUE(read_common_parameter_values(file, c));
    for (size_t i = 0; i < 171; ++i) {
        const Member& m = kMembers[i];
        // Names the key in each failure message, because the expectations in the loop look the
        // same for every index.
        SCOPED_TRACE(m.name);
        if (std::string(m.name) == "rudder_max")
            EXPECT_EQ(c.rudder_max, 31);
        else if (std::string(m.name) == "rudder_step")
            EXPECT_EQ(c.rudder_step, 8);
        else if (m.integer)
            EXPECT_EQ(c.*m.integer, static_cast<int>(100 + i));
        else
            EXPECT_EQ(c.*m.real, static_cast<double>(i) + 0.25);
    }
}

TEST(CommonParameters, StartValuesMarkerAndNonNumbers) {
    // A few members have start values other than zero before any file is read. The rest checked
    // here start at zero.
    CommonParameters fresh;
    EXPECT_EQ(fresh.camera_turn_impulse, 2048);
    EXPECT_EQ(fresh.STANDART_FRAME_RATE, 14);
    EXPECT_EQ(fresh.speed_correction_tau, 0.01);
    EXPECT_EQ(fresh.g, 0.0);
    EXPECT_EQ(fresh.MIN_WALL_DELTA, 0);

    // "COMMON:" directly followed by "g:"; a value that is no number reads as 0.
    PrmValues values{{"g", "9.5"}, {"density", "heavy"}, {"dt0", "0.5"}};
    std::string text = commonPrmText(values, "");
    Parser file(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
    CommonParameters c;
    // Starts from 7 so that the 0 expected below can come only from the read and not from a member
    // left as it was.
    c.density = 7;
    ASSERT_TRUE(read_common_parameter_values(file, c));
    EXPECT_EQ(c.g, 9.5);
    EXPECT_EQ(c.density, 0.0);
    EXPECT_EQ(c.dt0, 0.5);
}

TEST(CommonParameters, SwappedOrMissingKeysAreNotFound) {
    // Swapping two keys makes the later one unfindable.
    std::string text = commonPrmText({});
    // The leading line break keeps the search from stopping inside a longer key: "camera_drag:"
    // also ends in "g:".
    size_t a = text.find("\ng:"), b = text.find("\ndensity:");
    ASSERT_NE(a, std::string::npos);
    // Replaces both entries by the same two in reverse order. The length added to b relies on the
    // writer giving a key without a value the text " 0". When read, "g:" is found behind
    // "density:", and the search for "density:" then goes on from there to the end of the text.
    std::string swapped = text.substr(0, a) + "\ndensity: 0\ng: 0" + text.substr(b + std::string("\ndensity: 0").size());
    Parser file(reinterpret_cast<const unsigned char*>(swapped.data()), static_cast<int>(swapped.size()), nullptr);
    CommonParameters c;
    XLoadStatus s = read_common_parameter_values(file, c);
    // The status converts to true on success, so the message and the subject are looked at only
    // after a failure.
    ASSERT_FALSE(s);
    EXPECT_STREQ(s.message, "Parser: Name not found");
    EXPECT_EQ(s.subject, "density:");

    // A model file without its last key.
    std::string model = modelPrmText({});
    // The cut falls right before the key name, so every earlier key is still found and the subject
    // must be the last one.
    model = model.substr(0, model.find("LowerRamPower"));
    Parser mf(reinterpret_cast<const unsigned char*>(model.data()), static_cast<int>(model.size()), nullptr);
    ObjectPhysicalParameters p;
    double scale = 0;
    s = read_model_parameter_values(mf, scale, p);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.subject, "LowerRamPower:");

    // Through a load the record is the parser's own.
    TempDir dir;
    writeM3D(dir.file("car.m3d"), cube());
    writeParameterFiles(dir.path());
    writeFile(dir.file("common.prm"), swapped);
    // A failed load ends the process with exit code 1, so it runs in a child whose log and exit
    // code can be inspected.
    ChildResult r = runInChild(
        [&] {
            Object o;
            o.load_model(dir.file("car.m3d").c_str(), 256);
        },
        dir.path());
    EXPECT_EQ(r.exitCode, 1);
    // The parser reports val:0, so the default of -1 does not fit here.
    EXPECT_NE(r.log.find(record("Parser: Name not found", "density:", 0)), std::string::npos) << r.log;
}

TEST(ObjectParameters, OwnFileReplacesTheScaleAndFillsTheModelValues) {
    CommonGuard guard;
    ModelFiles files;
    PrmValues common = neutralCommonValues();
    common["density"] = "2";
    common["V_drag_free"] = "0.75";
    common["W_drag_free"] = "0.5";
    common["analysis_off"] = "3";
    common["wheel_analyze"] = "4";
    files.parameterFiles(common);
    // The values differ from key to key, apart from a few that recur in other units, so that a
    // mix-up of neighbouring keys shows. LowerRamPower is given in hexadecimal to show that
    // integers here follow the prefix rules as well.
    files.parameters("car.m3d", {{"scale_size", "0.5"},     {"scale_bound", "1.5"},  {"scale_box", "2.5"},
                                 {"z_offset_of_mass_center", "-7"}, {"speed_factor", "3.5"},
                                 {"mobility_factor", "4.5"}, {"water_speed_factor", "5.5"},
                                 {"air_speed_factor", "6.5"}, {"underground_speed_factor", "7.5"},
                                 {"k_archimedean", "8.5"},  {"k_water_traction", "9.5"},
                                 {"k_water_rudder", "10.5"}, {"TerraMoverSx", "11.5"}, {"TerraMoverSy", "12.5"},
                                 {"TerraMoverSz", "13.5"},  {"FrontDefense", "1"},   {"BackDefense", "2"},
                                 {"SideDefense", "3"},      {"UpperDefense", "4"},   {"LowerDefense", "5"},
                                 {"FrontRamPower", "6"},    {"BackRamPower", "7"},   {"SideRamPower", "8"},
                                 {"UpperRamPower", "9"},    {"LowerRamPower", "0x10"}});
    Object o;
    files.load(o, "car.m3d", cube(), 64);  // catalogue scale 0.25, replaced by the file's 0.5
    // The parameter file belongs to the model by name: car.m3d goes with car.prm in the same
    // directory.
    EXPECT_EQ(std::string(o.parameter_file), files.path() + "/car.prm");
    EXPECT_EQ(o.scale_size, 0.5);
    // The copy has to follow the replacement too. A value of 0.25 here would mean that it was
    // taken before the parameter file was read.
    EXPECT_EQ(o.scale_size_copy, 0.5);
    EXPECT_EQ(o.scale_bound, 1.5);
    EXPECT_EQ(o.scale_box, 2.5);
    EXPECT_EQ(o.z_offset_of_mass_center, -7);
    EXPECT_EQ(o.speed_factor, 3.5);
    EXPECT_EQ(o.mobility_factor, 4.5);
    EXPECT_EQ(o.water_speed_factor, 5.5);
    EXPECT_EQ(o.air_speed_factor, 6.5);
    EXPECT_EQ(o.underground_speed_factor, 7.5);
    EXPECT_EQ(o.k_archimedean, 8.5);
    EXPECT_EQ(o.k_water_traction, 9.5);
    EXPECT_EQ(o.k_water_rudder, 10.5);
    EXPECT_EQ(o.TerraMoverSx, 11.5);
    EXPECT_EQ(o.TerraMoverSy, 12.5);
    EXPECT_EQ(o.TerraMoverSz, 13.5);
    EXPECT_EQ(o.FrontDefense, 1);
    EXPECT_EQ(o.BackDefense, 2);
    EXPECT_EQ(o.SideDefense, 3);
    EXPECT_EQ(o.UpperDefense, 4);
    EXPECT_EQ(o.LowerDefense, 5);
    EXPECT_EQ(o.FrontRamPower, 6);
    EXPECT_EQ(o.BackRamPower, 7);
    EXPECT_EQ(o.SideRamPower, 8);
    EXPECT_EQ(o.UpperRamPower, 9);
    EXPECT_EQ(o.LowerRamPower, 16);
    // These two come from the common file written above and not from the model's own file.
    EXPECT_EQ(o.analysis_off, 3);
    EXPECT_EQ(o.wheel_analyze, 4);

    // mass = 0.5^2 * 512000 * 2; inertia 0.25 / 512000 * 512000 * 12800 / 12 = 266.67 on the diagonal.
    EXPECT_DOUBLE_EQ(o.mass, 256000.0);
    // J_inv is the inverse, so the expected value is 1 / 266.67 = 0.00375. The density of 2 counts
    // in the mass above but does not enter the inertia.
    EXPECT_DOUBLE_EQ(o.J_inv(0, 0), 0.00375);
    EXPECT_DOUBLE_EQ(o.J_inv(1, 1), 0.00375);
    EXPECT_DOUBLE_EQ(o.J_inv(2, 2), 0.00375);
    EXPECT_EQ(o.J_inv(0, 1), 0.0);

    // The reset: mirror diagonal orientation, extents at the parameter scale, drags from the free values.
    EXPECT_EQ(o.A_l2g, Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1));
    EXPECT_EQ(o.A_g2l, o.A_l2g.transposed());
    EXPECT_EQ(o.orientation, Quaternion(1, 0, 0, 0));
    EXPECT_EQ(o.ground_offset, 40);   // no wheels: the model's zmax
    EXPECT_EQ(o.draw_mode, 1);
    EXPECT_EQ(o.zone_factor, 1.0);
    EXPECT_EQ(o.V_drag, 0.75);
    EXPECT_EQ(o.W_drag, 0.5);
    EXPECT_EQ(o.skyfarmer_direction, Real3(1, 0, 0));
    EXPECT_DOUBLE_EQ(o.draw_scale_max, 255 / 256.0);  // 32256 / 70 - 2 = 458, capped
    o.free_models();
}

TEST(ObjectParameters, DefaultFileKeepsTheLoaderScaleAndWheelsGiveTheGroundOffset) {
    CommonGuard guard;
    ModelFiles files;
    // The default file gives a scale of 3 on purpose. The load must ignore it and keep 128 / 256 =
    // 0.5, yet still take the other values, such as speed_factor, from the same file.
    files.parameterFiles(neutralCommonValues(), {{"scale_size", "3"}, {"speed_factor", "2.5"}});
    Object car;
    files.load(car, "car.m3d", cubeVehicle(), 128);
    EXPECT_STREQ(car.parameter_file, "resource/m3d/mechous/default.prm");
    EXPECT_EQ(car.scale_size, 0.5);
    EXPECT_EQ(car.scale_size_copy, 0.5);
    EXPECT_EQ(car.speed_factor, 2.5);
    EXPECT_EQ(car.ground_offset, 12 - (-35));  // second value of the first wheel minus its truncated z
    // The half-size of 40 at the scale 0.5.
    EXPECT_EQ(car.xmax_real, 20);

    // A model of radius 200: 32256 / 200 - 2 = 159 (integer division) over 256.
    M3DFile big = tetrahedronFile(20);
    big.rmax = 200;
    Object o;
    files.load(o, "big.m3d", big, 256);
    // 32256 / 200 is 161.28 and is cut to 161 before the 2 is taken off. The result of 159 lies
    // below the cap of 255, so this case shows the formula itself.
    EXPECT_DOUBLE_EQ(o.draw_scale_max, 159 / 256.0);
    o.free_models();
    car.free_models();
}

TEST(ObjectParameters, SetActiveChoosesTheKindAndSwitchAnalysisStops) {
    CommonGuard guard;
    ModelFiles files;
    files.parameterFiles(neutralCommonValues());
    // Only this model gets a parameter file of its own. The other two fall back on the default
    // file.
    files.parameters("own.m3d", {{"scale_size", "1"}});
    Object item, bird, car;
    files.load(item, "item.m3d", tetrahedronFile(20), 256);
    files.load(bird, "bird.a3d", animatedPair(), 256);
    files.load(car, "own.m3d", cube(), 256);
    {
        // set_active(1) reads files by relative names, so the working directory must be the one
        // that holds them. The call with 0 further down comes after this scope has ended and works
        // without it.
        ScopedChdir here(files.path());
        item.set_active(1);
        bird.set_active(1);
        car.set_active(1);
    }
    // The three IDs go with a plain model on default parameters, an .a3d model and a model with
    // its own parameter file, in this order.
    EXPECT_EQ(item.ID, 0x1000);
    EXPECT_EQ(bird.ID, 8);
    EXPECT_EQ(car.ID, 0x40);
    EXPECT_EQ(car.active, 1);
    car.set_active(0);  // reads nothing
    EXPECT_EQ(car.active, 0);
    EXPECT_EQ(car.ID, 0x40);

    // Every part of the state gets a value that differs from its reset value, so the checks can
    // tell what switch_analysis clears from what it leaves alone.
    car.R = Real3(10, 20, 30);
    car.A_l2g = Matrix33(0, 1, 0, 1, 0, 0, 0, 0, 1);
    car.V = Real3(1, 2, 3);
    car.W = Real3(4, 5, 6);
    car.traction = 100;
    car.rudder = -30;
    loopRequest = 0x13;
    car.switch_analysis(1);
    EXPECT_EQ(car.analysis_off, 1);
    EXPECT_EQ(car.V, Real3());
    EXPECT_EQ(car.W, Real3());
    EXPECT_EQ(car.traction, 0);
    EXPECT_EQ(car.rudder, 0);
    // The loop request is a global and not part of the object, but stopping the object has to
    // clear it as well.
    EXPECT_EQ(loopRequest, 0);
    // Position and orientation survive: the object stops where it is and keeps its heading.
    EXPECT_EQ(car.R, Real3(10, 20, 30));
    EXPECT_EQ(car.A_l2g, Matrix33(0, 1, 0, 1, 0, 0, 0, 0, 1));
    item.free_models();
    bird.free_models();
    car.free_models();
}

TEST(ObjectParameters, JumpDistanceEstimate) {
    CommonGuard guard;
    ModelFiles files;
    // mass 1 (density 1 / 512000 at scale 1), start speed 5 * 4 * 1 = 20, no drag, g and dt0 1: the flight lands
    // after 38 steps of 20 * 0.30785 each.
    PrmValues c = neutralCommonValues();
    // 1 / 512000 written out, so that the cube's volume gives a mass of 1 and the mass drops out
    // of the start speed.
    c["density"] = "0.000001953125";
    c["max_jump_power"] = "4";
    c["k_distance_to_force"] = "1";
    c["g"] = "1";
    c["dt0"] = "1";
    // With the drags at 1 the speed keeps its full value from step to step.
    c["V_drag_free"] = "1";
    c["V_drag_speed"] = "1";
    files.parameterFiles(c);
    Object o;
    files.load(o, "car.m3d", cube(), 256);
    // 38 steps of 20 * 0.30785 = 6.157 come to 233.97, which the estimate gives as 234.
    EXPECT_EQ(o.jump_distance, 234);
    o.free_models();

    // Without gravity and time step the flight never lands: the estimate still ends.
    c["g"] = "0";
    // With a time step of 0 no step covers any ground, so the distance is 0 however many steps are
    // taken. The loop needs an end that does not depend on landing.
    c["dt0"] = "0";
    files.parameterFiles(c);
    Object flat;
    files.load(flat, "car.m3d", cube(), 256);
    EXPECT_EQ(flat.jump_distance, 0);
    flat.free_models();
}

TEST(ObjectParameters, BadModelsAndNamesAreRefused) {
    TempDir dir;
    writeParameterFiles(dir.path());
    M3DFile empty = cube();
    // The mass is a product with the volume, so a volume of 0 makes it 0 whatever the density is.
    empty.body.volume = 0;
    writeM3D(dir.file("empty.m3d"), empty);
    M3DFile flat = cube();
    for (double& t : flat.body.tensor)
        t = 0;
    // Elements 0 and 4 are the first two diagonal entries. The third row stays zero, the
    // determinant is 0 and the tensor has no inverse.
    flat.body.tensor[0] = flat.body.tensor[4] = 1;  // rank 2
    writeM3D(dir.file("flat.m3d"), flat);
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {{"empty.m3d", "Bad model mass..."}, {"flat.m3d", "Singular inertia tensor..."}};
    for (const Case& c : cases) {
        ChildResult r = runInChild(
            [&] {
                Object o;
                o.load_model(c.file, 256);
            },
            dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.file;
        // The subject is the parameter file in use and not the model file, although the bad value
        // comes from the model.
        EXPECT_NE(r.log.find(record(c.message, "resource/m3d/mechous/default.prm")), std::string::npos) << r.log;
    }

    // A world without density gives no mass either.
    TempDir light;
    // The empty set of values leaves the density at 0, so even a sound cube ends up with a mass of
    // 0.
    writeParameterFiles(light.path(), {});
    writeM3D(light.file("car.m3d"), cube());
    ChildResult r = runInChild(
        [] {
            Object o;
            o.load_model("car.m3d", 256);
        },
        light.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Bad model mass..."), std::string::npos) << r.log;

    // 127 characters fit the name field; 128 are refused before anything is read or written.
    std::string ok(127 - 4, 'a');
    ok += ".m3d";
    std::string tooLong(128 - 4, 'a');
    tooLong += ".m3d";
    ChildResult fits = runInChild(
        [&] {
            Object o;
            // load_parameters is called directly here, without the model load that would otherwise
            // come first, so the count is set by hand.
            o.n_models = 1;
            o.load_parameters(ok.c_str());
        },
        dir.path());
    // The model has no body: it fails on the mass, after the name was taken.
    EXPECT_NE(fits.log.find("Bad model mass..."), std::string::npos) << fits.log;
    ChildResult refused = runInChild(
        [&] {
            Object o;
            o.load_parameters(tooLong.c_str());
        },
        dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    // The value is the length of the refused name, 124 + 4 = 128, and the subject is the name in
    // full.
    EXPECT_NE(refused.log.find(record("Parameter file name too long...", tooLong, 128)), std::string::npos)
        << refused.log;
}

TEST(ObjectParameters, BorrowedShapeCarriesThePhysicalBlock) {
    CommonGuard guard;
    ModelFiles files;
    PrmValues common = neutralCommonValues();
    common["density"] = "1";
    common["max_jump_power"] = "10";
    common["k_distance_to_force"] = "1";
    common["g"] = "1";
    common["dt0"] = "1";
    common["V_drag_free"] = "1";
    common["V_drag_speed"] = "1";
    files.parameterFiles(common);
    files.parameters("heavy.m3d", {{"scale_size", "1"}, {"speed_factor", "9.5"}, {"FrontRamPower", "12"}});
    Object light, heavy;
    files.load(light, "light.m3d", tetrahedronFile(20), 256);
    files.load(heavy, "heavy.m3d", cube(), 256);
    // Both checks of the jump distance further down mean something only if the two objects differ
    // to begin with.
    ASSERT_NE(light.jump_distance, heavy.jump_distance);
    // The object's own values have to be saved here, because the borrowing replaces them in its
    // members.
    const double lightMass = light.mass;
    const int lightJump = light.jump_distance;
    // A mark in the motion state. It must outlast the borrowing, which concerns the shape and the
    // physical values alone.
    light.traction = 77;
    light.borrow_shape(&heavy);
    EXPECT_EQ(light.mass, heavy.mass);
    EXPECT_EQ(light.J_inv, heavy.J_inv);
    EXPECT_EQ(light.speed_factor, 9.5);
    EXPECT_EQ(light.FrontRamPower, 12);
    EXPECT_EQ(light.jump_distance, heavy.jump_distance);
    EXPECT_STREQ(light.parameter_file, heavy.parameter_file);
    EXPECT_EQ(light.traction, 77);  // the motion state stays
    // A null pointer ends the borrowing and brings back the object's own values.
    light.borrow_shape(nullptr);
    EXPECT_EQ(light.mass, lightMass);
    EXPECT_EQ(light.jump_distance, lightJump);
    // The light model was loaded with the default file, which sets no speed_factor, so its own
    // value is 0.
    EXPECT_EQ(light.speed_factor, 0.0);
    light.free_models();
    heavy.free_models();
}
