// Stand-in: the mobile locations and the location engines of a world.
#pragma once

class Parser;

struct MobileLocation {
    static void free_all();
    static void reset_all();
    static void load_all();
    static void reload_all();
};

struct LocationEngine {
    // Reads the world's engines from "level.lst" (before "TrackName").
    static void load_all(Parser& levelList);
    static void free_all();
};
