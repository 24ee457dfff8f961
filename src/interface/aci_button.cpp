// The interface's buttons: frames, keys and the press and release steps.
#include "interface/aci_button.h"

#include "core/controls.h"
#include "lib/dozuve/xgraph.h"

// Loads a button's frames, collects its keys and plays its press animation. load_frames supplies
// the numFrames that step uses to turn round at the last frame.
XLoadStatus aciButton::load_frames() {
    if (flags & B_LOADED)
        return XLoadStatus::success();
    frames.flags = BML_NO_OFFSET;
    XLoadStatus s = frames.load(framesName.c_str());
    if (!s)
        return s;
    sizeX = frames.SizeX;
    sizeY = frames.SizeY;
    numFrames = frames.SizeZ;
    flags |= B_LOADED;
    return s;
}

void aciButton::free_frames() {
    frames.free_data();
    flags &= ~B_LOADED;
}

XLoadStatus aciButton::prepare() {
    XLoadStatus s = load_frames();
    if (!s)
        return s;
    if (controlID) {
        // Emptied first, so a repeated prepare does not add the same keys twice; a binding of 0
        // adds none.
        keys.clear();
        for (int slot = 0; slot < 2; ++slot)
            if (const int code = controls_binding(controlID, slot))
                keys.add(code);
    }
    return s;
}

void aciButton::step() {
    flags |= B_REDRAW;
    if (!(flags & B_PRESSED)) {
        flushCount = 0;
        flags |= B_PRESSED | B_REDRAW;
    }
    if (flags & B_BACKWARD) {
        if (--curFrame <= 0) {
            curFrame = 0;
            flags &= ~(B_BACKWARD | B_PRESSED);
        }
    } else if (++curFrame >= numFrames) {
        // With 4 frames, steps from 0 show 1, 2, 3, and the fourth stays on 3 and turns round.
        // Without B_UNPRESS the press ends there, and later steps run back 2, 1, 0.
        curFrame = numFrames > 0 ? numFrames - 1 : 0;
        flags |= B_BACKWARD;
        if (!(flags & B_UNPRESS))
            flags &= ~B_PRESSED;
    }
}

void aciButton::draw() const { frames.draw_at(x, y, curFrame); }

void aciButton::flush() {
    xgrScreen.flush_rect(x, y, sizeX, sizeY);
    flags &= ~B_FLUSH;
}
