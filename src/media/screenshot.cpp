// Screenshots of the 8-bit frame.
#include "media/screenshot.h"

#include <SDL.h>

#include <cstdio>

#include "lib/dozuve/xgraph.h"

int32_t screenshotCount = 0;

namespace {

bool fileExists(const std::string& name) {
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// The screen's 8-bit surface, or (when the frame is not the screen's surface) a surface over the frame
// carrying the screen's palette; null when there is no frame. `owned` tells whether the caller frees it.
SDL_Surface* frameSurface(bool& owned) {
    owned = false;
    if (xgrScreen.XGR_ScreenSurface && xgrScreen.XGR_ScreenSurface->pixels == xgrScreen.ScreenBuf)
        return xgrScreen.XGR_ScreenSurface;
    if (!xgrScreen.ScreenBuf || xgrScreen.xsize <= 0 || xgrScreen.ysize <= 0)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(xgrScreen.ScreenBuf, xgrScreen.xsize, xgrScreen.ysize, 8,
                                                        xgrScreen.pitch, SDL_PIXELFORMAT_INDEX8);
    if (!s)
        return nullptr;
    SDL_SetPaletteColors(s->format->palette, xgrScreen.palette, 0, 256);
    owned = true;
    return s;
}

}  // namespace

std::string screenshotFileName(int32_t counter) {
    std::string base = "Tovrels";
    if (counter < 1000)
        base += "0";
    if (counter < 100)
        base += "0";
    if (counter < 10)
        base += "0";
    base += std::to_string(counter);
    while (fileExists(base + ".bmp"))
        base += "v";
    return base + ".bmp";
}

void makeScreenShot() {
    const std::string name = screenshotFileName(screenshotCount);
    std::printf("ScreenShot name:%s\n", name.c_str());
    bool owned = false;
    if (SDL_Surface* surface = frameSurface(owned)) {
        if (SDL_RWops* out = SDL_RWFromFile(name.c_str(), "wb"))
            SDL_SaveBMP_RW(surface, out, 1);
        if (owned)
            SDL_FreeSurface(surface);
    }
    ++screenshotCount;
}
