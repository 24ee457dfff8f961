// Object: the world object with a 3-D model and rigid-body motion. Its fields come in named groups: the model
// side (which models it shows, extents, colour, wheels, debris, weapon slots), the physical parameters and the
// motion state; whole groups are copied between objects by assignment.
#pragma once

#include <cstdint>

#include "terrain/object_dynamics.h"
#include "core/world_object.h"
#include "terrain/c3d_model.h"
#include "core/math3d.h"

class XBuffer;
class Object;

// One wheel of an .m3d vehicle.
struct Wheel {
    int32_t steer = 0;        // not 0: a steering wheel, with a model of its own, drawn turned by the rudder
    int32_t values[3] = {};   // three values kept from the file
    Model model;
    Real3 r;                  // position in model units
    Real3 second;             // used by the dynamics
    double work = 0.0;        // used by the dynamics
};

// The model side, in order: from n_models to the parameter file name.
struct ObjectModelFields {
    int32_t n_models = 0;              // 1 for an .m3d model, the frame count for an .a3d model, 0 when none
    Model* models = nullptr;
    int32_t frame_phase = 0;           // animation phase in 1/256 frames
    Model* model = nullptr;            // the body drawn now: the .m3d body or the current frame
    Model* bound = nullptr;            // polygons, for contacts
    int32_t xmax = 0, ymax = 0, zmax = 0;
    int32_t ground_offset = 0;
    int32_t rmax = 0;
    double scale_size = 1.0;
    double scale_size_copy = 1.0;      // the loaded size, then the final scale_size once parameters are read
    int32_t body_color_offset = 0;     // palette base of the body colour
    int32_t body_color_shift = 0;      // right shift of a light value before it is added to the base
    int32_t n_wheels = 0;
    Wheel* wheels = nullptr;
    int32_t n_debris = 0;
    Model* debris_models = nullptr;
    Model* debris_bounds = nullptr;
    int32_t slot_mask = 0;             // bit n: weapon slot n exists
    Object* slot_data[3] = {nullptr, nullptr, nullptr};  // the object mounted on each slot
    Int3 slot_positions[3];            // model units
    int32_t slot_angles[3] = {0, 0, 0};  // 4096 per turn
    char parameter_file[128] = {};
};

// Motion and drawing state.
struct ObjectMotionState {
    int32_t screen_x = 0, screen_y = 0;  // screen position of the centre
    Matrix33 draw_matrix;                // view matrix times A_l2g times draw_scale
    double draw_scale = 0.0;
    double scale = 0.0;                  // current size factor
    int32_t xmax_real = 0, ymax_real = 0, zmax_real = 0;
    int32_t radius_real = 0;             // drawn radius in pixels
    int32_t terrain_top = 0;             // highest terrain under an insect
    Real3 R, V, W;                       // position (world), velocity and angular velocity (body axes)
    Matrix33 A_l2g, A_g2l;               // body to world and back
    Object* collision_partner = nullptr;
    Real3 correction;                    // network position offset still to be shown
    int32_t active = 0;                  // the object the player drives
    int32_t rudder = 0;                  // steering
    int32_t traction = 0;                // throttle; also the animation speed of an .a3d object
    int32_t draw_mode = 0;               // 1 normal with shadow, 2 translucent
    Real3 skyfarmer_direction;           // a sky farmer's horizontal heading, world axes, z 0
};

class Object : public BaseObject,
               public ObjectModelFields,
               public ObjectPhysicalParameters,
               public ObjectMotionState,
               public ObjectDynamicState {
public:
    Object* saved_shape = nullptr;       // kept by borrow_shape; the only memory an Object owns for itself

    Object();
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Draws the model (object_render.cpp).
    void DrawQuant() override { render(); }
    // The motion state in the body of an object event (dynamics/net_state.cpp).
    void NetEvent(const NetEventRecord& event) override;
    void NetSend() override;

    // Operations of the moving classes; the defaults do nothing or answer 0.
    virtual int TestCollisions() { return 0; }
    virtual void TerrainContact(int /*x*/, int /*y*/, int /*strength*/, int /*upper*/, int /*wheel*/) {}
    virtual void Damage(int /*amount*/, GeneralObject* /*source*/) {}
    virtual void CrotRigStart() {}
    virtual int CopterRig(int /*use*/) { return 0; }
    virtual int CrotRig(int /*use*/) { return 0; }
    virtual int CutterRig(int /*use*/) { return 0; }

    // Model files (c3d_model.cpp).
    void load_model(const char* fileName, int size);
    // The checking core of load_model: the first error of the file comes back as its fatal record.
    XLoadStatus read_model(const char* fileName, int size);
    void load_m3d(const char* fileName);
    void load_a3d(const char* fileName);
    // Checking cores of the two loaders: fill the model side from a whole file image and report the first
    // error by return (the object is left loaded or, after an error, holding what was read so far).
    C3DStatus read_m3d(XBuffer& file);
    C3DStatus read_a3d(XBuffer& file);
    void set_slot_data(int n, Object* value);

    // Frees what the loaders made and clears the model side.
    void free_models();
    // Body colour from an entry of the colour-id table; an id above 25 is fatal "Bad color id".
    void set_color_id(int id);
    // Takes the model side, parameters and motion state of other (the base-object fields stay); the models
    // are shared, not copied.
    void copy_state(const Object& other);
    // other given: keeps a copy of this object's state and takes other's model side and physical parameters;
    // none: puts the kept shape back. Then the position data are recomputed.
    void borrow_shape(const Object* other);
    // Physical parameters and motion state (parameter_files.cpp, object_position.cpp); the motion itself is
    // dynamics/moving_object.h.
    // Reads the model's parameter file (or the default one) and "common.prm", then resets the motion state.
    void load_parameters(const char* fileName);
    void read_parameters(const char* fileName);
    int estimate_jump_distance();
    void set_active(int on);
    // Motion analysis on or off: the controls and the motion stop, the looping sounds are asked off.
    void switch_analysis(int off);
    // Wraps and caps the position, rebuilds the integer position and the drawing data; returns the tilt.
    int update_position(int keep_previous);
    // Puts the object on the map (mode 2 keeps the height, 4/8/16 on the terrain, else z as given).
    int place(int mode, int x, int y, int z, int dz, int heading, int speed);

    // Drawing (object_render.cpp).
    void render();
    void render_horde();

    // Terrain shaping under the body model (terrain_shaping.cpp).
    void dent_terrain();  // collapses the two-level cells under a vehicle that lands hard
    void move_terrain();  // presses the ground under a working terrain-moving device
};
