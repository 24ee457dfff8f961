// The interface's operations that the menus call: a table the interface fills as the game starts and at the
// program's reset (the menus' own reset keeps it), so that the menus never include the interface. An empty entry
// does nothing (the flags read 0).
#pragma once

struct iScreenInterfaceCalls {
    // The interface's mouse callbacks while the player is in a town (button 1 left, 2 right).
    void (*townMousePress)(int button, int x, int y) = nullptr;
    void (*townMouseRelease)(int button, int x, int y) = nullptr;
    void (*townMouseMove)(int x, int y) = nullptr;
    void (*prepareExitImage)() = nullptr;      // the exit picture shown as the program ends
    int (*curWorldFlags)() = nullptr;          // the interface world map's flags of the current location's world
    void (*mlFlushRect)(int x, int y, int w, int h) = nullptr;  // a rectangle of the animation layer flushed
};
extern iScreenInterfaceCalls iscreen_interface_calls;
