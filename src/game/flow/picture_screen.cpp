// The full-screen picture object and the picture file reader.
#include "game/flow/picture_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/flow/rto_steps.h"
#include "core/sound_ids.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xevent.h"
#include "terrain/palette.h"
#include "terrain/palette_file.h"

// Both flags only ever go up in the hooks. Init lowers them before a picture starts waiting, and
// aciImageQuant lowers them after using a press to turn a text page.
int32_t imageKeyPressed = 0;
int32_t imageMousePressed = 0;

namespace {

// The key code is ignored, so any key that reaches the hook counts as a press.
int imageKeyHook(int) {
    imageKeyPressed = 1;
    return 0;
}

void imageMouseHook(int, int, int) { imageMousePressed = 1; }

bool canOpen(const char* name) {
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// The ending track of an end type, or -1 for none.
int endingTrack(int endType) {
    // Some endings share a track. The default also covers the idle value -1 of endTypeCopy, so
    // Init then starts no music.
    switch (endType) {
    case 1:
    case 6: return MUSIC_TRACK08;
    case 2:
    case 3: return MUSIC_TRACK09;
    case 4: return MUSIC_TRACK10;
    case 5:
    case 7: return MUSIC_TRACK02;
    default: return -1;
    }
}

}  // namespace

// The sizes are checked before any memory is reserved for the pixels. They are signed, so a stored
// width above 32767 reads as negative and is refused; an 800 x 600 picture needs exactly 480004
// bytes.
XLoadStatus pictureRead(const uint8_t* data, size_t size, PictureImage& out) {
    XReader r(data, size);
    const int w = r.s16(), h = r.s16();
    const int value = static_cast<int>(std::min<size_t>(size, 0x7fffffff));
    if (r.failed() || w < 1 || h < 1 || w > PICTURE_MAX_WIDTH || h > PICTURE_MAX_HEIGHT ||
        r.remaining() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return XLoadStatus::failure("Bad picture file", nullptr, 1, value);
    // Filled aside and moved at the end, so a refused file never touches the caller's picture.
    PictureImage picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    r.bytes(picture.pixels.data(), picture.pixels.size());
    out = std::move(picture);
    return XLoadStatus::success();
}

XLoadStatus pictureLoad(const char* fileName, PictureImage& out) {
    std::vector<uint8_t> bytes;
    // The largest picture that can be valid, plus one byte to see that a file is longer.
    constexpr size_t limit = 4 + static_cast<size_t>(PICTURE_MAX_WIDTH) * PICTURE_MAX_HEIGHT + 1;
    if (!xtReadWholeFile(fileName, bytes, size_t(256) << 20))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + fileName).c_str(), 1, 0);
    // The largest valid file has 480004 bytes, so one cut to 480005 still fails the length test in
    // pictureRead, and the failure then carries 480005 as its value.
    if (bytes.size() > limit)
        bytes.resize(limit);
    XLoadStatus status = pictureRead(bytes.data(), bytes.size(), out);
    // pictureRead sees only bytes, so the file name is added to its failure here.
    if (!status.ok()) {
        status.subject = fileName;
        status.hasSubject = true;
    }
    return status;
}

void picturePaletteName(const char* pictureName, char* out, size_t outSize) {
    if (!out || outSize == 0)
        return;
    std::string name = pictureName ? pictureName : "";
    // Counts characters and does not look for a dot: "img/img7.bmp" gives "img/img7.pal", while
    // "a.jpeg" would give "a.jpal".
    name = name.substr(0, name.size() >= 3 ? name.size() - 3 : 0) + "pal";
    std::snprintf(out, outSize, "%s", name.c_str());
}

void ShowImageRTO::setPicture(int i, const char* name, int32_t flags) {
    if (i < 0 || i >= SHOW_IMAGE_MAX)
        return;
    std::snprintf(Names[i], sizeof Names[i], "%s", name ? name : "");
    ImageFlags[i] = flags;
}

// Runs once for each picture shown: finds the file and its palette, draws while the screen palette
// is black, fades in, then starts waiting for a press.
void ShowImageRTO::Init(int previousId) {
    traceRtoInit(ID, previousId);
    xt_set_key_handlers(imageKeyHook, nullptr);
    xgrMouse.set_press_handler(1, imageMouseHook);
    xgrMouse.set_press_handler(2, imageMouseHook);

    // An index outside the list shows a black frame.
    const bool listed = Index >= 0 && Index < SHOW_IMAGE_MAX;
    // An unlisted index gets SHOW_IMAGE_NONE, which also keeps Names and ImageFlags from being
    // read or written out of range below.
    int32_t flags = listed ? ImageFlags[Index] : SHOW_IMAGE_NONE;
    char path[SHOW_IMAGE_NAME_SIZE + 32] = {};
    // Taken before the file test, so a missing video picture still has its palette looked up
    // although its frame is black.
    const bool named = !(flags & SHOW_IMAGE_NONE);
    if (named) {
        if (flags & SHOW_IMAGE_VIDEO_DIR) {
            std::snprintf(path, sizeof path, "resource/video/%s", Names[Index]);
            // A missing file in the video directory becomes a black frame; a name without that
            // flag is not tested, and its failure aborts in pictureLoad's check below.
            if (!canOpen(path))
                flags |= SHOW_IMAGE_NONE;
        } else {
            std::snprintf(path, sizeof path, "%s", Names[Index]);
        }
        ImageFlags[Index] = flags;
    }

    uint8_t target[PALETTE_SIZE] = {};
    if (named) {
        char paletteName[sizeof path];
        picturePaletteName(path, paletteName, sizeof paletteName);
        paletteLoad(paletteName, target);
    }
    // With all colours black the drawing below stays unseen until the fade moves from this palette
    // to the target.
    uint8_t shown[PALETTE_SIZE] = {};
    xgrScreen.setpal(shown, 0, 255);

    if (!(flags & SHOW_IMAGE_NONE)) {
        PictureImage picture;
        xtAbortOnFailure(pictureLoad(path, picture));
        if (flags & SHOW_IMAGE_BUFFERED) {
            // Size and pixels outlive Init because aciImageQuant redraws the picture under its
            // text pages.
            width = picture.width;
            height = picture.height;
            delete[] buffer;
            buffer = new uint8_t[picture.pixels.size() + 1];
            std::memcpy(buffer, picture.pixels.data(), picture.pixels.size());
            xgrScreen.putspr(0, 0, width, height, buffer, XGR_BLACK_FON);
        } else if (xgrScreen.ScreenBuf) {
            // Row r of the picture into screen row r; a frame smaller than the picture keeps what fits.
            const int rows = std::min(picture.height, xgrScreen.ysize);
            // Limits each row copy to the screen's width, while the source still advances by the
            // full picture width.
            const int columns = std::min(picture.width, xgrScreen.xsize);
            for (int y = 0; y < rows; ++y)
                std::memcpy(xgrScreen.line(y), picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                            static_cast<size_t>(columns));
        }
    } else {
        xgrScreen.fill(0);
    }

    paletteFadeIn(shown, target);
    StartTime = paletteTick();
    // Cleared after the fade, so a press made during it does not skip the picture.
    imageKeyPressed = 0;
    imageMousePressed = 0;
    const int track = endingTrack(endTypeCopy);
    if (track >= 0)
        gameFlowSteps.musicPlay(track);
    // Used up here, so a following picture does not start the track again.
    endTypeCopy = -1;
}

// Returns 0 while the picture stays. With Count 2, the first press makes Index 1 and returns this
// object's own identifier for the second picture; the next makes it 2 and returns NextID.
int ShowImageRTO::Quant() {
    gameFlowSteps.musicQuant();
    const int32_t flags = Index >= 0 && Index < SHOW_IMAGE_MAX ? ImageFlags[Index] : 0;
    if (flags & SHOW_IMAGE_TEXT_PAGES) {
        // With text pages a press may only turn a page, so the interface's step decides when the
        // showing ends.
        if (!gameFlowSteps.aciImageQuant())
            return 0;
    } else if (!imageKeyPressed && !imageMousePressed) {
        return 0;
    }
    ++Index;
    return Index < Count ? RTO_SHOW_IMAGE_ID : NextID;
}

void ShowImageRTO::Finit() {
    unsigned char work[PALETTE_SIZE];
    gameFlowSteps.paletteFadeOut(work, 32);
    delete[] buffer;
    // Null keeps the destructor and the next Init from freeing the pixels twice, and makes a later
    // redraw fill black.
    buffer = nullptr;
}
