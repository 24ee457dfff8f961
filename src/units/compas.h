// Stand-in: the compass of the vehicles (game-data init, world open and close, named targets, its step and
// the check point and task calls of the world quant).
#pragma once

struct Compas {
    static void init();
    static void free();
    static void open();
    static void close();
    void quant() {}  // draws the compass arrow
};
extern Compas compas;
void compas_check_point();
void compas_tasks();

// Registers a named target (type 0 escave, 1 spot, 2 passage, 5 sensor).
void compas_add_named(int type, const char* name, const char* displayName);
// Selects the target by display name; null clears the selection.
void compas_select(const char* displayName);

class StuffObject;
// A map item of kinds 37 to 40 becomes a compass target, or stops being one.
void compas_add_item(StuffObject* item);
void compas_remove_item(StuffObject* item);
