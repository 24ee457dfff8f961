// The town screens' shutter sequences: gates at the entry, around the in-game menu and at the end of the town
// screen, and the matrix shutters of a vehicle exchange.
#include "interface/iscreen_town.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "media/aci_picture.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_records.h"
#include "menus/palette_fades.h"

// Slides shutters over the 8-bit screen: the picture beneath is saved once, then each step moves
// the shutters, puts that picture back, draws the shutters on top and shows the result. The
// shutter tables belong to the current location of aciCurrentDispatcher, so the sequences first
// test for it and skip the motion without it. Direction 1 closes and 0 opens. An exchange changes
// its matrices while the shutters are closed, then saves the new picture for the opening half. The
// motions block until the shutters have arrived, polling events as they go.
void (*iscreen_town_autosave)() = nullptr;

namespace {

// Ticks of the entry's pause, in 1/18 s.
constexpr int gatePauseTicks = 10;
constexpr int ticksPerSecond = 18;

// How a motion shows its steps.
enum class Present { Frame, Rect };

aciLocationInfo* location() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    return d ? d->curLocation : nullptr;
}

// Null for an empty table too, so callers need one test for "no gates". The pointer leads into the
// location itself, so the shutters keep their loaded state and position from one sequence to the
// next.
std::vector<aciShutter>* gates() {
    aciLocationInfo* l = location();
    return l && !l->gateShutters.empty() ? &l->gateShutters : nullptr;
}

// The whole 8-bit frame, saved and written back row by row.
class SavedScreen {
public:
    // Rows are packed without gaps, whatever the spacing of the screen's own lines: at width 800,
    // row 2 starts at byte 1600. Without a screen buffer the earlier contents stay as they are.
    void save() {
        const int w = xgrScreen.xsize, h = xgrScreen.ysize;
        if (!xgrScreen.ScreenBuf || w <= 0 || h <= 0)
            return;
        bytes.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(&bytes[static_cast<size_t>(y) * static_cast<size_t>(w)], xgrScreen.line(y),
                        static_cast<size_t>(w));
    }
    void restore() const {
        const int w = xgrScreen.xsize, h = xgrScreen.ysize;
        // The size test keeps the copy inside the saved bytes: nothing is written back if no
        // picture was saved or the pixel count has changed since.
        if (!xgrScreen.ScreenBuf || bytes.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
            return;
        for (int y = 0; y < h; ++y)
            std::memcpy(xgrScreen.line(y), &bytes[static_cast<size_t>(y) * static_cast<size_t>(w)],
                        static_cast<size_t>(w));
    }

private:
    std::vector<uint8_t> bytes;
};

void present(Present how) {
    if (how == Present::Frame)
        xgrScreen.flush();
    else
        xgrScreen.flush_rect(0, 0, XGR_ScreenWidth, XGR_ScreenHeight);
}

// Loads every shutter of the tables and starts its motion.
void startShutters(std::initializer_list<std::vector<aciShutter>*> tables, int dir) {
    for (std::vector<aciShutter>* t : tables)
        for (aciShutter& s : *t) {
            xtAbortOnFailure(s.load());
            s.set_dir(dir);
        }
}

// Draws into the frame only; the caller presents it. Tables are drawn in the order given, so a
// later one covers an earlier one where they overlap.
void drawShutters(std::initializer_list<std::vector<aciShutter>*> tables) {
    for (std::vector<aciShutter>* t : tables)
        for (const aciShutter& s : *t)
            s.redraw();
}

void freeShutters(std::initializer_list<std::vector<aciShutter>*> tables) {
    for (std::vector<aciShutter>* t : tables)
        for (aciShutter& s : *t)
            s.free();
}

// Steps every shutter until all have arrived, each step drawn over the saved screen and shown; `fade` takes a
// music fade step after each shutter's step.
void moveShutters(std::initializer_list<std::vector<aciShutter>*> tables, const SavedScreen& under, Present how,
                  bool fade = false) {
    size_t count = 0;
    for (std::vector<aciShutter>* t : tables)
        count += t->size();
    size_t arrived = 0;
    // Loaded shutters always move, but a motion never runs longer than a shutter crossing a very long way one
    // pixel a step: then every shutter is put on its target.
    int steps = 0;
    // The body runs at least once, so the shutters are drawn and presented even if they stand at
    // their targets already.
    do {
        // The positions are forced before quant() runs, so the same step can already count the
        // shutters as arrived.
        if (++steps > iscreenShutterStepLimit) {
            for (std::vector<aciShutter>* t : tables)
                for (aciShutter& s : *t) {
                    s.x = s.targetX;
                    s.y = s.targetY;
                }
        }
        // Counted afresh each step, because a shutter that has arrived is asked again. With three
        // shutters, two arrived and one still moving gives 2 < 3, so another step follows.
        arrived = 0;
        for (std::vector<aciShutter>* t : tables)
            for (aciShutter& s : *t) {
                arrived += static_cast<size_t>(s.quant());
                // The fade runs per shutter, not per drawn step: two shutters take two fade steps
                // for each picture shown.
                if (fade)
                    musicFadeStep();
            }
        // Wipes the shutters from their previous places; without it they would leave trails across
        // the picture.
        under.restore();
        drawShutters(tables);
        present(how);
        xt_poll_events();
    } while (arrived < count);
}

// Hides the cursor; whether it was shown.
bool hideCursor() {
    // The result lets a sequence show the cursor again only if it was visible before. Sequences
    // hide it before saving the screen, so that a cursor drawn in the frame does not end up in the
    // saved picture.
    const bool shown = (xgrMouse.flags & XGR_MOUSE_VISIBLE) != 0;
    if (shown)
        xgrMouse.hide();
    return shown;
}

void layerStep() {
    if (iMLDispatcher) {
        iMLDispatcher->quant();
        iMLDispatcher->flush();
    }
}

// The location's matrix picture element (entry 2 the hold's, 3 the second matrix's), or null.
iScrBitmapElement* matrixPicture(int entry) {
    aciLocationInfo* l = location();
    iScrListItem* item = l ? l->objects[entry] : nullptr;
    auto* e = static_cast<iScrElement*>(item);
    // The downcast to a bitmap element is valid only for this kind, so the element must still be
    // listed by its owner and be marked ISCR_BITMAP first.
    if (!e || !e->owner || !e->owner->elements.contains(e) || e->kind != ISCR_BITMAP)
        return nullptr;
    return static_cast<iScrBitmapElement*>(e);
}

void loadMatrixPicture(iScrBitmapElement* e, const invMatrix* m) {
    if (!e)
        return;
    // A picture element that is not laid out yet has the size the script gave it.
    if (!(e->flags & ISCR_EL_LOADED) && e->picSizeX <= 0 && e->picSizeY <= 0) {
        // The size must be set before alloc(), since the reader below refuses a picture whose
        // dimensions or pixel count differ from the element's.
        e->picSizeX = e->sizeX;
        e->picSizeY = e->sizeY;
    }
    e->alloc();
    // No matrix gives a flat relief of 128, the same value the reader stores for a zero pixel.
    if (!m) {
        std::fill(e->pixels.begin(), e->pixels.end(), uint8_t{128});
        return;
    }
    const std::string name = iscreen_matrix_picture_name(m->id);
    std::vector<uint8_t> bytes;
    xtAbortOnFailure(aciReadPictureFile(name.c_str(), bytes));
    xtAbortOnFailure(iscreen_read_matrix_picture(bytes.data(), bytes.size(), name.c_str(), *e));
}

// A negative level keeps the owner's present level. The background goes back first, so the new
// drawing does not land on the old one.
void redrawObject(iScrBitmapElement* e, int level) {
    if (!e || !e->owner)
        return;
    if (level >= 0)
        e->owner->level = level;
    e->owner->restore_background();
    e->owner->redraw(0);
}

void showMapAndVideos() {
    if (imapMap)
        imap_show_window(iscreen_window_x, 0, 800, 600);
}

void blankVideos() {
    if (iscreen_dispatcher && iscreen_dispatcher->curScreen)
        iscreen_dispatcher->curScreen->clear_videos();
}

// The frame of the exchange sequences: the tables close, `middle` runs behind them, they open again.
template <typename Middle>
void behindMatrixShutters(std::initializer_list<std::vector<aciShutter>*> tables, Middle middle) {
    const bool shown = hideCursor();
    soundPlay(SOUND_GATE, 0, 0);
    startShutters(tables, 1);
    SavedScreen under;
    under.save();
    moveShutters(tables, under, Present::Rect);
    middle();
    // The second save takes the picture that middle() has just drawn. Without it the opening
    // shutters would uncover the state from before the exchange.
    under.save();
    for (std::vector<aciShutter>* t : tables)
        for (aciShutter& s : *t)
            s.set_dir(0);
    soundPlay(SOUND_GATE, 0, 0);
    moveShutters(tables, under, Present::Rect);
    freeShutters(tables);
    if (shown)
        xgrMouse.show();
}

// Does nothing without a current screen or when the name is not found. The item must be in the
// screen's object list before it is cast to an object, as find() returns only a general list item.
void setLock(const char* name, bool lock) {
    iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    iScrListItem* item = s ? s->find(name) : nullptr;
    if (!item || !s->objects.contains(item))
        return;
    auto* o = static_cast<iScrObject*>(item);
    if (lock)
        o->flags |= ISCR_OBJ_LOCKED;
    else
        o->flags &= ~ISCR_OBJ_LOCKED;
}

}  // namespace

// Two digits are a minimum, not a limit: id 3 gives mt03.bmp, 12 gives mt12.bmp and 123 gives
// mt123.bmp.
std::string iscreen_matrix_picture_name(int id) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", id);
    return std::string("resource/actint/iscreen/matrix/mt") + number + ".bmp";
}

// The data is a 16-bit width, a 16-bit height, then one byte per pixel. The element must already
// be allocated to exactly that size. Each failure returns before the first pixel is written, so
// the old picture stays whole.
XLoadStatus iscreen_read_matrix_picture(const uint8_t* data, size_t size, const char* name, iScrBitmapElement& e) {
    XReader in(data, size);
    const int w = in.s16(), h = in.s16();
    if (in.failed() || w < 0 || h < 0)
        return XLoadStatus::failure("Bad picture file", name, 1, -1);
    if (w != e.picSizeX || h != e.picSizeY || e.pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return XLoadStatus::failure("Bad matrix picture size...", name, 1, -1);
    const uint8_t* pixels = in.span(e.pixels.size());
    if (!pixels)
        return XLoadStatus::failure("Bad picture file", name, 1, -1);
    // Zero marks an empty pixel and becomes 128 without the level shift. Other values are shifted
    // and keep their low 8 bits: with a nullLevel of 100, 20 becomes 120 and 200 becomes 44.
    for (size_t i = 0; i < e.pixels.size(); ++i)
        e.pixels[i] = pixels[i] ? static_cast<uint8_t>(pixels[i] + e.nullLevel) : uint8_t{128};
    return XLoadStatus::success();
}

void iscreen_prepare_gate() {
    std::vector<aciShutter>* g = gates();
    if (!g)
        return;
    hideCursor();
    xgrScreen.fill(0);
    // The shutters stay loaded on return, as iscreen_escave_open draws them again and frees them
    // after its motion.
    for (aciShutter& s : *g) {
        xtAbortOnFailure(s.load());
        s.set_dir(0);
        s.redraw();
    }
    palette_fade_in(iscreen_menu_palette, 8);
}

void iscreen_escave_open() {
    musicFadeStep();
    if (iscreen_town_autosave)
        iscreen_town_autosave();
    std::vector<aciShutter>* g = gates();
    // Without gates the preparation returned before its palette fade, so the fade in happens here,
    // once the layer has been drawn.
    if (!g) {
        layerStep();
        xgrScreen.flush_rect(0, 0, XGR_ScreenWidth, XGR_ScreenHeight);
        palette_fade_in(iscreen_menu_palette, 8);
        xgrMouse.show();
        return;
    }
    hideCursor();
    // The layer is drawn before the save and the shutters after it, so the saved picture holds
    // what the opening gates uncover and not the gates themselves.
    layerStep();
    SavedScreen under;
    under.save();
    // The wings were loaded and put at their closed places by the preparation.
    for (aciShutter& s : *g) {
        xtAbortOnFailure(s.load());
        s.set_dir(0);
    }
    drawShutters({g});
    xgrScreen.flush();
    // The pause: ten ticks of 1/18 s, the music fading.
    for (int i = 0; i < gatePauseTicks; ++i) {
        // Milliseconds become whole ticks by integer division: 1000 ms is tick 18 and lasts until
        // 1056 ms gives 19. The wait ends at the next tick change, so the first of the ten may be
        // cut short.
        const int start = xt_ticks() * ticksPerSecond / 1000;
        while (xt_ticks() * ticksPerSecond / 1000 == start) {
            xt_poll_events();
            if (xtDelayFunction)
                xtDelayFunction(1);
        }
        musicFadeStep();
    }
    soundPlay(SOUND_GATE, 0, 0);
    moveShutters({g}, under, Present::Frame, true);
    freeShutters({g});
    musicStop();
    xgrMouse.show();
}

// The sound plays even where there are no gates. With gates the cursor is left hidden on return,
// and iscreen_open_gate shows it again.
void iscreen_close_gate() {
    soundPlay(SOUND_GATE, 0, 0);
    std::vector<aciShutter>* g = gates();
    if (!g)
        return;
    hideCursor();
    startShutters({g}, 1);
    SavedScreen under;
    under.save();
    moveShutters({g}, under, Present::Frame);
    freeShutters({g});
}

void iscreen_open_gate() {
    soundPlay(SOUND_GATE, 0, 0);
    std::vector<aciShutter>* g = gates();
    if (!g) {
        xgrMouse.show();
        return;
    }
    hideCursor();
    // Direction 0 is set before the save, but the shutters are drawn only after it, so they stay
    // out of the picture they uncover.
    startShutters({g}, 0);
    SavedScreen under;
    under.save();
    drawShutters({g});
    moveShutters({g}, under, Present::Frame);
    freeShutters({g});
    xgrMouse.show();
    iscreen_keybuf_reset();
}

void iscreen_escave_close() {
    soundPlay(SOUND_GATE, 0, 0);
    std::vector<aciShutter>* g = gates();
    if (!g) {
        xgrScreen.flush_rect(0, 0, XGR_ScreenWidth, XGR_ScreenHeight);
        return;
    }
    const bool shown = hideCursor();
    startShutters({g}, 1);
    // The layer takes its step before the save, so its latest picture is what the closing gates
    // slide over.
    layerStep();
    SavedScreen under;
    under.save();
    moveShutters({g}, under, Present::Frame);
    freeShutters({g});
    if (shown)
        xgrMouse.show();
}

void iscreen_show_shop_matrix() {
    aciLocationInfo* l = location();
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!l || !d)
        return;
    iScrBitmapElement* second = matrixPicture(3);
    // Capturing by reference is fine here: the lambda runs inside this call, between the closing
    // and the opening motion.
    behindMatrixShutters({&l->matrixShutters[1]}, [&] {
        iscreen_load_matrix2_image();
        redrawObject(second, 256);
        showMapAndVideos();
        if (d->curMatrix)
            d->curMatrix->redraw();
        if (d->secondMatrix)
            d->secondMatrix->redraw();
        blankVideos();
    });
}

// Behind the shutters at an exchange's end: both matrix pictures read again, the hold's relief drawn and the
// second one cleared, the screen and the hold redrawn.
static void showTheHoldAgain(actIntDispatcher& d) {
    // Both loads take the picture name from the dispatcher's current matrices, so this must run
    // after restore_matrix() or swap_matrix(). The pixels must also be in place before the redraws
    // below.
    iscreen_load_matrix_image();
    iscreen_load_matrix2_image();
    redrawObject(matrixPicture(2), -1);
    redrawObject(matrixPicture(3), 0);
    showMapAndVideos();
    if (d.curMatrix)
        d.curMatrix->redraw();
    blankVideos();
}

void iscreen_cancel_exchange() {
    aciLocationInfo* l = location();
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!l || !d)
        return;
    behindMatrixShutters({&l->matrixShutters[1]}, [&] {
        d->restore_matrix();
        showTheHoldAgain(*d);
    });
}

void iscreen_finish_exchange() {
    aciLocationInfo* l = location();
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!l || !d)
        return;
    // Both shutter tables close here, while a cancelled exchange moves only the second.
    behindMatrixShutters({&l->matrixShutters[0], &l->matrixShutters[1]}, [&] {
        d->swap_matrix();
        showTheHoldAgain(*d);
    });
}

// Without a dispatcher or a current matrix the hold's element gets the flat relief; without the
// element nothing is loaded.
void iscreen_load_matrix_image() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    loadMatrixPicture(matrixPicture(2), d ? d->curMatrix : nullptr);
}

void iscreen_load_matrix2_image() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    loadMatrixPicture(matrixPicture(3), d ? d->secondMatrix : nullptr);
}

void iscreen_escave_out_event() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (iscreen_in_town && !(d && (d->flags & ACI_TRADE)))
        aciML_SendEvent(ACI_ML_START_SHUTDOWN, 0, 0);
}

// Returns 0 after drawing one more layer step and 1 when there is none to draw: outside town,
// during a trade, without a layer, or once it is shut down or off.
int iscreen_escave_out_redraw() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!iscreen_in_town || (d && (d->flags & ACI_TRADE)) || !iMLDispatcher ||
        (iMLDispatcher->flags & (ML_SHUT_DOWN | ML_OFF)))
        return 1;
    layerStep();
    return 0;
}

// While ML_SHUT_DOWN stays set, iscreen_escave_out_redraw reports the end at once, so it is
// cleared to let the layer be stepped again.
void iscreen_escave_out_reset() {
    if (iscreen_in_town && iMLDispatcher)
        iMLDispatcher->flags &= ~ML_SHUT_DOWN;
}

// Several codes pick at random from a run of ids: code 2 gives 66 to 68, and code 16 with three
// step variants gives 81 to 83. The tests for a positive variant count avoid a division by zero
// and fall back to the first id. A code without a sound gives -1, which iscreen_play_ml_sound
// skips.
int iscreen_ml_sound_id(int code) {
    switch (code) {
    case 0: return 65;
    case 1: return 75;
    case 2: return 66 + std::rand() % 3;
    case 3: return 69 + std::rand() % 3;
    case 4: case 5: return 72 + std::rand() % 3;
    case 6: return 80;
    case 7: case 22: return 76;
    case 8: case 15: return 77;
    case 9: case 17: case 37: return 78;
    case 16: case 21: case 26: case 28: return stepVariants > 0 ? 81 + std::rand() % stepVariants : 81;
    case 25: case 27: case 36: case 42: return 79;
    case 29: return 84;
    case 34: case 40: return scratchVariants > 0 ? 85 + std::rand() % scratchVariants : 85;
    case 35: case 41: return 87;
    default: return -1;
    }
}

void iscreen_play_ml_sound(int code) {
    const int id = iscreen_ml_sound_id(code);
    if (id >= 0)
        soundPlay(static_cast<SoundID>(id), 0, 0);
}

// On false the four outputs are left untouched. Only x is shifted: with the window at 200, an
// object at map x 350 is reported at 150.
bool iscreen_town_object_rect(const char* name, int* x, int* y, int* w, int* h) {
    iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    iScrListItem* item = s && name ? s->find(name) : nullptr;
    if (!item || !s->objects.contains(item))
        return false;
    const auto* o = static_cast<const iScrObject*>(item);
    // Map coordinates to the screen: the window shows the map from iscreen_window_x.
    *x = o->x - iscreen_window_x;
    *y = o->y;
    *w = o->sizeX;
    *h = o->sizeY;
    return true;
}

void iscreen_lock_button04() { setLock("Button04", true); }
void iscreen_unlock_button04() { setLock("Button04", false); }
void iscreen_lock_button01() { setLock("Button01", true); }
void iscreen_unlock_button01() { setLock("Button01", false); }
