// Fuzz target: a loading picture's header (palette and sizes) and its pixels read from the same file image,
// then put on a frame of the screen's size and faded in, as a change of world shows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fixtures/memory_frame.h"
#include "game/data/loading_picture.h"
#include "lib/dozuve/xgraph.h"

namespace {

// The frame is small so that pictures of every accepted size are cheap; the fade only counts its steps.
constexpr int frameWidth = 64, frameHeight = 48;
int uploads = 0;
void countUpload(const uint8_t*) { ++uploads; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    LoadingPicture picture;
    XReader header(data, size);
    if (!read_loading_picture_header(header, picture).ok())
        return 0;
    if (read_loading_picture_image(picture, data, size, frameWidth, frameHeight).ok()) {
        if (!picture.pixels || picture.width < 1 || picture.height < 1 || picture.width > frameWidth ||
            picture.height > frameHeight)
            std::abort();
        fixtures::MemoryFrame frame(frameWidth, frameHeight, 0);
        xgrScreen.set_clip(0, 0, frameWidth, frameHeight);
        xgrScreen.putspr(0, 0, picture.width, picture.height, picture.pixels, XGR_BLACK_FON);
        static const uint8_t black[PALETTE_SIZE] = {};
        uploads = 0;
        loading_fade(black, picture.palette, countUpload);
        if (uploads < LOADING_FADE_STEPS)
            std::abort();
    } else if (picture.pixels) {
        std::abort();  // a refused picture keeps no pixels
    }
    delete[] picture.pixels;
    return 0;
}
