// Object: construction, body colour, shape copies and borrowing, and freeing of the model side (the model files
// are read in c3d_model.cpp, the drawing is in object_render.cpp).
#include "terrain/object.h"

#include "lib/zurur/xerrh.h"
#include "terrain/color_id.h"

Object::Object() {
    ID = ID_TOVREL;
    set_color_id(7);
}

Object::~Object() { delete saved_shape; }

void Object::set_color_id(int id) {
    // Negative ids would index before the table: they are as bad as ids above 25.
    if (id > 25 || id < 0)
        xtErrorLog.abort("Bad color id", 1, id);
    body_color_offset = ColorIdTable[id].base;
    body_color_shift = ColorIdTable[id].shift;
}

void Object::copy_state(const Object& other) {
    static_cast<ObjectModelFields&>(*this) = other;
    static_cast<ObjectPhysicalParameters&>(*this) = other;
    static_cast<ObjectMotionState&>(*this) = other;
    static_cast<ObjectDynamicState&>(*this) = other;
}

void Object::borrow_shape(const Object* other) {
    if (other) {
        // The copy holds the current (possibly already borrowed) state.
        Object* copy = new Object;
        copy->copy_state(*this);
        delete saved_shape;
        saved_shape = copy;
        static_cast<ObjectModelFields&>(*this) = *other;
        static_cast<ObjectPhysicalParameters&>(*this) = *other;
    } else if (saved_shape) {
        static_cast<ObjectModelFields&>(*this) = *saved_shape;
        static_cast<ObjectPhysicalParameters&>(*this) = *saved_shape;
        delete saved_shape;
        saved_shape = nullptr;
    }
    update_position(0);
}

void Object::free_models() {
    for (int i = 0; i < n_models && models; ++i)
        models[i].free();
    delete[] models;
    if (bound)
        bound->free();
    delete[] bound;
    for (int i = 0; i < n_wheels && wheels; ++i)
        if (wheels[i].steer)
            wheels[i].model.free();
    delete[] wheels;
    for (int i = 0; i < n_debris; ++i) {
        if (debris_models)
            debris_models[i].free();
        if (debris_bounds)
            debris_bounds[i].free();
    }
    delete[] debris_models;
    delete[] debris_bounds;
    n_models = frame_phase = n_wheels = n_debris = 0;
    models = model = bound = debris_models = debris_bounds = nullptr;
    wheels = nullptr;
    slot_mask = 0;
    for (Object*& s : slot_data)
        s = nullptr;
}
