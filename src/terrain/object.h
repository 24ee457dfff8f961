// Object: the world object with a 3-D model. For now only its kind word and model side; the base-object
// fields and the physical parameters and motion state join it with the object classes.
#pragma once

#include <cstdint>

#include "terrain/c3d_model.h"
#include "terrain/math3d.h"

class XBuffer;

// One wheel of an .m3d vehicle.
struct Wheel {
    int32_t steer = 0;        // not 0: a steering wheel, with a model of its own
    int32_t values[3] = {};   // three values kept from the file
    Model model;
    Real3 r;                  // position in model units
    Real3 second;             // used by the dynamics
    double work = 0.0;        // used by the dynamics
};

class Object {
public:
    int32_t ID = 64;          // the kind word

    // Model side, in order.
    int32_t n_models = 0;
    Model* models = nullptr;
    int32_t frame_phase = 0;
    Model* model = nullptr;
    Model* bound = nullptr;
    int32_t xmax = 0, ymax = 0, zmax = 0;
    int32_t ground_offset = 0;
    int32_t rmax = 0;
    double scale_size = 1.0;
    double scale_size_copy = 1.0;
    int32_t body_color_offset = 0;
    int32_t body_color_shift = 0;
    int32_t n_wheels = 0;
    Wheel* wheels = nullptr;
    int32_t n_debris = 0;
    Model* debris_models = nullptr;
    Model* debris_bounds = nullptr;
    int32_t slot_mask = 0;
    Object* slot_data[3] = {nullptr, nullptr, nullptr};
    Int3 slot_positions[3];
    int32_t slot_angles[3] = {0, 0, 0};
    char parameter_file[128] = {};

    int32_t draw_mode = 0;    // the draw-mode word

    Object();

    // Model files (c3d_model.cpp).
    void load_model(const char* fileName, int size);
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
    // The model's parameters: read with the physical parameters; for now only the draw mode is set.
    void load_parameters(const char* fileName);
};
