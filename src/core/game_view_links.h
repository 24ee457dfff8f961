// The links by which the layers below the game reach the game view (the camera's projection, the interface's
// resizing of the view, the window of the objects' visibility test): set once by the game view as the program starts. Links to code, not state: the program
// reset leaves them; while one is null its call does nothing (and the view's width is 0).
#pragma once

#include <cstdint>

struct GameViewLinks {
    // changeGameMap: resizes or moves the game view, then a full redraw.
    void (*change)(int a, int b, int relative, int x, int y) = nullptr;
    // calcViewProjection: the projection globals of ViewState from the camera values and the view's size.
    void (*projection)() = nullptr;
    // The game view's width in pixels (0 without a view).
    int32_t (*width)() = nullptr;
    // The game view's half width and half height in pixels (0 without a view).
    void (*halfSides)(int32_t& x, int32_t& y) = nullptr;
};
extern GameViewLinks gameViewLinks;

inline void gameViewChange(int a, int b, int relative, int x, int y) {
    if (gameViewLinks.change)
        gameViewLinks.change(a, b, relative, x, y);
}
inline void gameViewProjection() {
    if (gameViewLinks.projection)
        gameViewLinks.projection();
}
inline int32_t gameViewWidth() { return gameViewLinks.width ? gameViewLinks.width() : 0; }
inline void gameViewHalfSides(int32_t& x, int32_t& y) {
    x = y = 0;
    if (gameViewLinks.halfSides)
        gameViewLinks.halfSides(x, y);
}
