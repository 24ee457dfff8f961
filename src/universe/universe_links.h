// The links by which the universe reaches the game above it (the world's life cycle, the change of world with its
// loading picture, the network pump): each is set once as the program starts by the file that owns the service.
// Links to code, not state: the program reset leaves them; while one is null its call does nothing.
#pragma once

struct UniverseLinks {
    // Opens the current world (game/data/world_life.h: open_world).
    void (*openWorld)() = nullptr;
    // Frees everything that lives in the current world (close_world).
    void (*closeWorld)() = nullptr;
    // Closes the world and opens the current one again without a loading picture (change_world).
    void (*changeWorld)() = nullptr;
    // The change of world behind the world's loading picture (game/data/loading_picture.h).
    void (*changeWorldWithPicture)(int world, int openNow) = nullptr;
    // Routes the received network events while a network game is on (game/net/net_routing.h: process_net_events).
    void (*processNetEvents)() = nullptr;
};
extern UniverseLinks universeLinks;

inline void universeOpenWorld() {
    if (universeLinks.openWorld)
        universeLinks.openWorld();
}
inline void universeCloseWorld() {
    if (universeLinks.closeWorld)
        universeLinks.closeWorld();
}
inline void universeChangeWorld() {
    if (universeLinks.changeWorld)
        universeLinks.changeWorld();
}
inline void universeChangeWorldWithPicture(int world, int openNow) {
    if (universeLinks.changeWorldWithPicture)
        universeLinks.changeWorldWithPicture(world, openNow);
}
inline void universeProcessNetEvents() {
    if (universeLinks.processNetEvents)
        universeLinks.processNetEvents();
}
