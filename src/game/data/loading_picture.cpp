// The loading pictures: their records, the choice of one for the screen, its fades, and the change of world.
#include "game/data/loading_picture.h"

#include <cstring>
#include <string>
#include <vector>

#include "dynamics/motion_scale.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "game/view/game_view.h"
#include "core/sound_effects.h"
#include "core/view_state.h"
#include "game/data/world_life.h"
#include "core/world_object.h"
#include "interface/aci_operations.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xstream.h"
#include "terrain/vmap.h"
#include "universe/palette_prepare.h"
#include "universe/universe_links.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "world/mobile_location.h"

// Keeps the loading picture records and carries the game from one world to another behind one of
// them. A record first gets its palette, sizes and path from the file's header; its pixels are
// read only when the picture is about to be drawn, and freed right after. The change of world
// closes the old world, picks a picture as wide as the screen, fades it in, loads the new world's
// data and fades out again. When no picture fits or its file cannot be read, the same change runs
// without fades.
int32_t loadingPictureCount = 0;
LoadingPicture* loadingPictures = nullptr;
int32_t loadingPictureShown = -1;

namespace {

const char* const pictureDirectory = "resource/video/";
const char* const alternateDirectory = "resource/video/";

// Reads the header of the file; false when it cannot be opened or is too short.
bool readHeader(const std::string& path, LoadingPicture& picture) {
    XStream file(0);
    if (!file.open(path.c_str(), XSTREAM_READ)) return false;
    uint8_t header[LOADING_PICTURE_HEADER];
    unsigned got = file.read(header, sizeof header);
    file.close();
    // The reader covers just the bytes that were read, so a file shorter than the header fails in
    // the parse rather than yielding leftover stack bytes.
    XReader in(header, got);
    return read_loading_picture_header(in, picture).ok();
}

// Gives loading_fade an uploader of the plain function type it takes; all 256 colours are set from
// index 0.
void uploadToScreen(const uint8_t* palette) { xgrScreen.setpal(palette, 0, 256); }

}  // namespace

XLoadStatus read_loading_picture_header(XReader& in, LoadingPicture& picture) {
    // Read into locals first, so a short header leaves the record's palette and sizes as they
    // were.
    uint8_t palette[PALETTE_SIZE];
    in.bytes(palette, sizeof palette);
    int32_t w = in.s16();
    int32_t h = in.s16();
    if (in.failed()) return XLoadStatus::failure("Bad Loading Picture");
    std::memcpy(picture.palette, palette, sizeof palette);
    picture.width = w;
    picture.height = h;
    return XLoadStatus::success();
}

void load_loading_picture(LoadingPicture& picture, const char* name) {
    delete[] picture.path;
    // The path stays null until a header has been read, and read_loading_picture_pixels takes a
    // null path as "no picture". The record owns the string, and free_loading_pictures deletes it.
    picture.path = nullptr;
    std::string path = std::string(pictureDirectory) + "svs/" + name;
    if (!readHeader(path, picture)) {
        path = std::string(alternateDirectory) + "svs/" + name;
        if (!readHeader(path, picture)) return;
    }
    picture.path = new char[path.size() + 1];
    std::memcpy(picture.path, path.c_str(), path.size() + 1);
}

XLoadStatus read_loading_picture_image(LoadingPicture& picture, const uint8_t* bytes, size_t size, int frameWidth,
                                       int frameHeight) {
    // The old pixels go before any check, so each failure below leaves a null pointer and not a
    // stale image.
    delete[] picture.pixels;
    picture.pixels = nullptr;
    // The sizes come from the file. They must be positive before they are turned into size_t,
    // where a negative one would become huge, and must not exceed the frame the picture is drawn
    // into.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > frameWidth || picture.height > frameHeight)
        return XLoadStatus::failure("Bad Loading Picture", picture.path);
    XReader in(bytes, size);
    in.skip(LOADING_PICTURE_HEADER);
    // A 640 by 480 picture needs 307200 bytes after the header; with fewer, span gives null and
    // the picture is refused.
    size_t n = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    const uint8_t* data = in.span(n);
    if (!data) return XLoadStatus::failure("Bad Loading Picture", picture.path);
    picture.pixels = new uint8_t[n];
    // Copied because the bytes belong to the caller, whose buffer is gone once
    // read_loading_picture_pixels returns.
    std::memcpy(picture.pixels, data, n);
    return XLoadStatus::success();
}

XLoadStatus read_loading_picture_pixels(LoadingPicture& picture, int frameWidth, int frameHeight) {
    delete[] picture.pixels;
    picture.pixels = nullptr;
    if (!picture.path) return XLoadStatus::failure("Bad Loading Picture");
    // The same size test as in read_loading_picture_image, made here as well so that a picture
    // that cannot fit is refused before its whole file is read.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > frameWidth || picture.height > frameHeight)
        return XLoadStatus::failure("Bad Loading Picture", picture.path);
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(picture.path, bytes)) return XLoadStatus::failure("Bad Loading Picture", picture.path);
    return read_loading_picture_image(picture, bytes.data(), bytes.size(), frameWidth, frameHeight);
}

void free_loading_pictures() {
    for (int i = 0; i < loadingPictureCount; ++i) {
        delete[] loadingPictures[i].path;
        delete[] loadingPictures[i].pixels;
    }
    delete[] loadingPictures;
    // Pointer, count and shown index are reset together, so a second call finds nothing to free
    // and choose_loading_picture answers -1.
    loadingPictures = nullptr;
    loadingPictureCount = 0;
    loadingPictureShown = -1;
}

int choose_loading_picture(uint32_t r, int count, const LoadingPicture* pictures, int screenWidth) {
    if (count <= 0 || !pictures) return -1;
    // The remainder is taken unsigned, so a large r cannot give a negative start. With r = 7 and
    // count = 5 the search begins at 2 and tries 2, 3, 4, then 0, 1.
    int start = static_cast<int>(r % static_cast<uint32_t>(count));
    for (int i = start; i < count; ++i)
        if (pictures[i].width == screenWidth) return i;
    for (int i = 0; i < start; ++i)
        if (pictures[i].width == screenWidth) return i;
    return -1;
}

// Works in 16.16 fixed point, one running value per palette component. Going from 0 to 10, the
// delta is 655360 / 200 = 3276; after 100 steps the value is 327600, which shows as 4, and after
// 200 it is 655200, which would show as 9 but for the exact copy at the end.
void loading_fade(const uint8_t* from, const uint8_t* to, void (*upload)(const uint8_t* palette)) {
    int32_t value[PALETTE_SIZE], delta[PALETTE_SIZE];
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        value[i] = from[i] << 16;
        // Multiplied rather than shifted because the difference is negative when a component gets
        // darker.
        delta[i] = ((to[i] - from[i]) * 65536) / LOADING_FADE_STEPS;
    }
    uint8_t palette[PALETTE_SIZE];
    for (int step = 0; step < LOADING_FADE_STEPS; ++step) {
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            value[i] += delta[i];
            // The delta is truncated toward zero, so the value stays between its two ends; the
            // clamp acts on components above PALETTE_MAX_COMPONENT.
            int v = value[i] >> 16;
            palette[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > PALETTE_MAX_COMPONENT ? PALETTE_MAX_COMPONENT : v));
        }
        // The truncated 200th would leave most components one short of the target: the last step lands on it.
        if (step == LOADING_FADE_STEPS - 1) std::memcpy(palette, to, PALETTE_SIZE);
        if (upload) upload(palette);
    }
}

void change_world_with_picture(int world, int openNow) {
    static const uint8_t black[PALETTE_SIZE] = {};
    // World 4 runs at half the motion scale. The factor is doubled here on leaving it and halved
    // below on entering it, so the two must stay paired, and this test must come before
    // CurrentWorld is overwritten.
    if (CurrentWorld == 4) motionScaleFactor *= 2.0;
    close_world();
    free_world_palettes();

    // With no pictures the random generator is not called, which also keeps a zero range away from
    // it.
    uint32_t r = loadingPictureCount > 0 ? gameRandom(static_cast<uint32_t>(loadingPictureCount)) : 0;
    int chosen = choose_loading_picture(r, loadingPictureCount, loadingPictures, XGR_ScreenWidth);
    xgrMouse.hide();
    loadingPictureShown = -1;
    if (chosen >= 0) {
        LoadingPicture& picture = loadingPictures[chosen];
        // A failed read only costs the picture: loadingPictureShown stays -1 and the world still
        // changes.
        if (read_loading_picture_pixels(picture, XGR_ScreenWidth, XGR_ScreenHeight)) {
            loadingPictureShown = chosen;
            // The old view goes to black before the picture is drawn, so the picture's pixels
            // never appear in the old world's colours.
            loading_fade(CurrentPalette, black, uploadToScreen);
            int left, top, right, bottom;
            // The clip rectangle is saved and widened to the whole screen, because a narrower one
            // would cut the picture; it is put back after the flush.
            xgrScreen.get_clip(&left, &top, &right, &bottom);
            xgrScreen.set_clip(0, 0, XGR_ScreenWidth, XGR_ScreenHeight);
            xgrScreen.putspr(0, 0, picture.width, picture.height, picture.pixels, XGR_BLACK_FON);
            xgrScreen.flush();
            xgrScreen.set_clip(left, top, right, bottom);
            loading_fade(black, picture.palette, uploadToScreen);
            // The image is already on the screen, so its pixels can go now. The palette stays in
            // the record for the fade-out at the end.
            delete[] picture.pixels;
            picture.pixels = nullptr;
        }
    }

    // Set only after close_world has run for the world being left; the loading below is for the
    // new one.
    CurrentWorld = world;
    ViewState::cameraX = arrivalX;
    ViewState::cameraY = arrivalY;
    // The camera follows from the new view centre: the vehicle's last point was in the world left behind.
    cameraState.lastTargetX = arrivalX;
    cameraState.lastTargetY = arrivalY;
    netIdClearWorldCounters();
    netIdEnterWorld(world);

    if (vMap) {
        vMap->flush();
        vMap->changeWorld(world);
    }
    // The caller owns the array that worldPath returns and must delete it.
    char* soundDir = worldPath("sound");
    soundLoadEffects(soundDir, 1);
    delete[] soundDir;
    MobileLocation::reload_all();
    fullRedraw = 1;
    load_world_palettes();
    set_world_palette();

    // Without openNow the world is loaded but not opened, and the flag records that open_world is
    // still due; open_world clears it.
    if (openNow)
        open_world();
    else
        world_open_pending = 1;
    if (world == 4) motionScaleFactor *= 0.5;

    if (loadingPictureShown >= 0) {
        // Starts from the picture's own palette, since that is what the screen shows after the
        // fade-in.
        loading_fade(loadingPictures[loadingPictureShown].palette, black, uploadToScreen);
        aciRequestRedraw();
    }
    xgrMouse.show();
    // The stored palette is made black to match the screen after the fade-out.
    std::memset(CurrentPalette, 0, PALETTE_SIZE);
    aciLoadMapBMP(world);
    loadingPictureShown = -1;
}

// The universe changes the world behind its picture by this.
static const bool universeWorldChangeLinked = [] {
    // Set while the program's static objects are initialised, so the universe reaches this
    // function through a pointer.
    universeLinks.changeWorldWithPicture = change_world_with_picture;
    return true;
}();
