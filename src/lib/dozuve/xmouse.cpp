// XGR_Mouse: the cursor image, position, buttons, the animation step and the flush's save, draw and restore.
#include "lib/dozuve/xmouse.h"

#include <algorithm>
#include <cstring>

#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xevent.h"

// Keeps the one program cursor and draws it into the 8-bit frame. SDL events arrive in
// xgr_mouse_event_handler, which updates the position and passes presses, releases and moves to
// the installed handlers. A flush must go save, draw, restore: save copies the frame pixels under
// the cursor into the background buffer, and restore puts them back, so the frame itself never
// keeps the cursor. The timer thread advances currentFrame, and draw picks it up at the next
// flush.
XGR_Mouse xgrMouse;

namespace {

// Guards the animation state between the timer thread's step and the main thread's changes.
SDL_SpinLock animLock = 0;
// Keeps a repeated init from adding the event handler to the pump a second time.
bool handlerRegistered = false;

constexpr int kCursorW = 12;
constexpr int kCursorH = 20;

// Column ranges [from, to] of each row of the built-in arrow.
struct Span { int row, from, to; };
// Both ends of a range are inclusive, and a row may have several ranges: row 11 fills columns 1 to
// 3 and 5 to 6. Anything not listed stays 0, which is transparent.
constexpr Span kArrow[] = {
    {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4}, {5, 1, 5}, {6, 1, 6}, {7, 1, 7}, {8, 1, 8}, {9, 1, 9},
    {10, 1, 6}, {11, 1, 3}, {11, 5, 6}, {12, 1, 2}, {12, 5, 6}, {13, 1, 1}, {13, 6, 7}, {14, 6, 7},
    {15, 7, 8}, {16, 7, 8}, {17, 8, 9}, {18, 8, 9},
};

struct DefaultCursor {
    unsigned char pixels[kCursorW * kCursorH] = {};
    constexpr DefaultCursor() {
        // The index is row * 12 + column, so row 2, column 1 is byte 25.
        for (const Span& s : kArrow)
            for (int c = s.from; c <= s.to; ++c)
                pixels[s.row * kCursorW + c] = 255;
    }
};
constexpr DefaultCursor kDefaultCursor;

// Keeps the previous position and size, at every move and image change.
void rememberPrevious(XGR_Mouse& m) {
    m.prevX = m.x;
    m.prevY = m.y;
    m.prevW = m.w;
    m.prevH = m.h;
}

}  // namespace

const unsigned char* xgrDefaultCursor() { return kDefaultCursor.pixels; }

// A null data pointer selects the built-in arrow and overrides the given size and frame count.
void XGR_Mouse::init(int px, int py, int pw, int ph, int nframes, void* data) {
    if (!data) {
        pw = kCursorW;
        ph = kCursorH;
        nframes = 1;
        data = const_cast<unsigned char*>(kDefaultCursor.pixels);
    }
    // The image goes first because set_position limits the position by the new width and height.
    set_cursor(pw, ph, nframes, data);
    set_position(px, py);
    if (!handlerRegistered) {
        xt_add_event_handler(xgr_mouse_event_handler, 1);
        handlerRegistered = true;
    }
    flags |= XGR_MOUSE_INIT | XGR_MOUSE_VISIBLE;
}

// Frees only the background buffer. The image data and the prompt list belong to others, so their
// pointers are merely dropped.
void XGR_Mouse::reset() {
    // With the mode at 0 under the lock, a timer step that comes later changes nothing.
    SDL_AtomicLock(&animLock);
    frameCount = 0;
    currentFrame = 0;
    stopFrame = 0;
    animStep = 0;
    animMode = 0;
    SDL_AtomicUnlock(&animLock);
    delete[] background;
    background = nullptr;
    frames = nullptr;
    flags = 0;
    w = h = 0;
    x = y = 0;
    prevX = prevY = prevW = prevH = 0;
    hotX = hotY = 0;
    for (int b = 0; b < 3; ++b)
        pressHandler[b] = unpressHandler[b] = nullptr;
    moveHandler = nullptr;
    promptList = nullptr;
    promptOffsetX = 0;
    promptColor = 255;
    promptBackColor = 0;
    savedX = savedY = savedW = savedH = 0;
    savedOffset = 0;
    // The pump's handler list is emptied by its own reset.
    handlerRegistered = false;
}

// Takes a new image without copying it, so the data must outlive its use here. The animation is
// switched off and starts at frame 0, so set_animation has to come after this call. The hot spot
// becomes the middle: 12 by 20 gives (6, 10).
void XGR_Mouse::set_cursor(int pw, int ph, int nframes, void* data) {
    rememberPrevious(*this);
    if (pw < 0)
        pw = 0;
    if (ph < 0)
        ph = 0;
    delete[] background;
    background = new unsigned char[static_cast<size_t>(pw) * static_cast<size_t>(ph) + 1]();
    // The new buffer holds no saved pixels yet; an empty rectangle makes restore do nothing until
    // the next save.
    savedW = savedH = 0;
    SDL_AtomicLock(&animLock);
    w = pw;
    h = ph;
    frames = static_cast<const unsigned char*>(data);
    frameCount = nframes > 0 ? nframes : 1;
    currentFrame = 0;
    animMode = 0;
    SDL_AtomicUnlock(&animLock);
    hotX = pw / 2;
    hotY = ph / 2;
}

// The first argument is ignored: the animation carries on from the current frame.
void XGR_Mouse::set_animation(int, int stop, int mode, int stepValue) {
    SDL_AtomicLock(&animLock);
    stopFrame = stop;
    animStep = stepValue;
    animMode = mode;
    SDL_AtomicUnlock(&animLock);
}

void XGR_Mouse::animation_step() {
    SDL_AtomicLock(&animLock);
    const int mode = animMode;
    if (mode != 0) {
        const int count = frameCount;
        // Past either end the frame wraps to the opposite end, whatever the step size. With 4
        // frames, step 1 takes 3 to 0 and step -1 takes 0 to 3.
        int f = currentFrame + animStep;
        if (f < 0)
            f = count - 1;
        else if (f >= count)
            f = 0;
        currentFrame = f;
        // Mode 1 ends only when a step lands exactly on the stop frame, tested after the wrap;
        // that frame then stays on show.
        if (mode == 1 && f == stopFrame)
            animMode = 0;
    }
    SDL_AtomicUnlock(&animLock);
}

// Limits the position to 0 up to the frame size plus the cursor size minus 1: with an 800 wide
// frame and a 12 wide cursor, x ends at 811. The old position is remembered before the change.
void XGR_Mouse::set_position(int px, int py) {
    rememberPrevious(*this);
    if (px < 0)
        px = 0;
    if (px >= XGR_ScreenWidth + w)
        px = XGR_ScreenWidth + w - 1;
    if (py < 0)
        py = 0;
    if (py >= XGR_ScreenHeight + h)
        py = XGR_ScreenHeight + h - 1;
    x = px;
    y = py;
}

void XGR_Mouse::set_press_handler(int button, XGR_MouseHandler handler) {
    if (button >= 1 && button <= 3)
        pressHandler[button - 1] = handler;
}

void XGR_Mouse::set_unpress_handler(int button, XGR_MouseHandler handler) {
    if (button >= 1 && button <= 3)
        unpressHandler[button - 1] = handler;
}

// Buttons count from 1, and other numbers or an empty handler slot are ignored. The handler gets
// the hot spot, not the corner: the arrow at (100, 50) reports (106, 60).
void XGR_Mouse::press(int button, int fl, int px, int py) {
    if (button >= 1 && button <= 3 && pressHandler[button - 1])
        pressHandler[button - 1](fl, px + hotX, py + hotY);
}

void XGR_Mouse::unpress(int button, int fl, int px, int py) {
    if (button >= 1 && button <= 3 && unpressHandler[button - 1])
        unpressHandler[button - 1](fl, px + hotX, py + hotY);
}

void XGR_Mouse::move(int fl, int px, int py) {
    // Any movement restarts the prompt delay, even when no move handler is set.
    if (promptList)
        promptList->delayCounter = 0;
    if (moveHandler)
        moveHandler(fl, px + hotX, py + hotY);
}

// Cuts the cursor rectangle to the frame and saves just that part. An empty rectangle or a missing
// buffer leaves the saved size at 0, which tells restore to skip.
void XGR_Mouse::save() {
    savedW = savedH = 0;
    if (!xgrScreen.ScreenBuf || !background)
        return;
    const int l = std::max(x, 0), t = std::max(y, 0);
    const int r = std::min(x + w, xgrScreen.xsize), b = std::min(y + h, xgrScreen.ysize);
    if (l >= r || t >= b)
        return;
    savedX = l;
    savedY = t;
    savedW = r - l;
    savedH = b - t;
    // The buffer keeps the full cursor width as its row length, even for a cut rectangle. A 12
    // wide cursor at x 795 in an 800 wide frame saves 5 bytes per row, with rows still 12 bytes
    // apart.
    savedOffset = static_cast<size_t>(t - y) * w + (l - x);
    for (int row = 0; row < savedH; ++row)
        std::memcpy(background + savedOffset + static_cast<size_t>(row) * w, xgrScreen.line(t + row) + l,
                    static_cast<size_t>(savedW));
}

void XGR_Mouse::draw() {
    if (!frames || w <= 0 || h <= 0)
        return;
    // Read once, since the timer thread may change it meanwhile; an index outside the current
    // image falls back to frame 0.
    int f = currentFrame;
    if (f < 0 || f >= frameCount)
        f = 0;
    const unsigned char* image = frames + static_cast<size_t>(f) * w * h;
    // A cursor wholly inside needs no clipping. One that touches the right or bottom edge already
    // takes the other branch, because the comparison is strict.
    if (x >= 0 && y >= 0 && x + w < XGR_ScreenWidth && y + h < XGR_ScreenHeight) {
        xgrScreen.putspr(x, y, w, h, image, XGR_NOCLIP);
    } else {
        int l, t, r, b;
        // The clip is widened to the whole frame so that a smaller clip set by the program does
        // not cut the cursor, then it is put back.
        xgrScreen.get_clip(&l, &t, &r, &b);
        xgrScreen.set_clip(0, 0, xgrScreen.xsize, xgrScreen.ysize);
        xgrScreen.putspr(x, y, w, h, image, XGR_CLIPPED);
        xgrScreen.set_clip(l, t, r, b);
    }
}

// Relies on w being the same as at save, since it is the row length of the buffer.
void XGR_Mouse::restore() {
    if (!xgrScreen.ScreenBuf || !background || savedW <= 0 || savedH <= 0)
        return;
    for (int row = 0; row < savedH; ++row)
        std::memcpy(xgrScreen.line(savedY + row) + savedX, background + savedOffset + static_cast<size_t>(row) * w,
                    static_cast<size_t>(savedW));
}

// Moves pass on the limited cursor position, not the raw event one. Motion that SDL makes up from
// touch is dropped.
void xgr_mouse_event_handler(SDL_Event* event) {
    switch (event->type) {
    case SDL_MOUSEMOTION:
        if (event->motion.which == SDL_TOUCH_MOUSEID)
            return;
        // A motion that finds the pointer where the cursor stands has not moved it: the platform reports one when
        // the window appears under a pointer at rest (at the start, the cursor's place is the window's centre), and
        // the menus must not take it as the player choosing the entry there.
        if (event->motion.x == xgrMouse.x && event->motion.y == xgrMouse.y)
            return;
        xgrMouse.set_position(event->motion.x, event->motion.y);
        xgrMouse.move(0, xgrMouse.x, xgrMouse.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // The handlers' numbering is left 1, right 2, middle 3, which differs from SDL's; other
        // buttons stay 0 and are ignored by press and unpress.
        int button = 0;
        switch (event->button.button) {
        case SDL_BUTTON_LEFT: button = 1; break;
        case SDL_BUTTON_RIGHT: button = 2; break;
        case SDL_BUTTON_MIDDLE: button = 3; break;
        default: break;
        }
        if (event->type == SDL_MOUSEBUTTONDOWN)
            xgrMouse.press(button, 0, xgrMouse.x, xgrMouse.y);
        else
            xgrMouse.unpress(button, 0, xgrMouse.x, xgrMouse.y);
        break;
    }
    default:
        break;
    }
}
