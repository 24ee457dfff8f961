// Stand-in: the compass of the vehicles (game-data init, world open and close, named targets).
#pragma once

struct Compas {
    static void init();
    static void free();
    static void open();
    static void close();
};

// Registers a named target (type 0 escave, 1 spot, 2 passage, 5 sensor).
void compas_add_named(int type, const char* name, const char* displayName);
// Selects the target by display name; null clears the selection.
void compas_select(const char* displayName);
