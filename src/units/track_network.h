// Stand-in: the world's track network.
#pragma once

struct TrackNetwork {
    static void load(const char* fileName);
    static void free();
};
