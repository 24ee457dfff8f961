// XGR_Screen start-up, shutdown, fullscreen switch, the present path and the frame capture.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lib/dozuve/xfont.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"
#include "lib/zurur/xtrace.h"

int XGR_ScreenWidth = 0;
int XGR_ScreenHeight = 0;
int XGR_FullScreen = 0;

XGR_Screen xgrScreen;
bool xgrWindowDirectOn = true;

namespace {

void step(const char* name) { xt_trace("%s\n", name); }

// SDL falls back to a driver without a window ("offscreen", "dummy") when no display answers: the game then
// would run unseen. Such a driver is taken only when SDL_VIDEODRIVER names it.
bool displayAvailable() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)
        return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::strstr(asked, driver) != nullptr;
}

[[noreturn]] void platformFailure() { xtErrorLog.abort(SDL_GetError(), 1, 0, nullptr); }

Uint32 mouseTimerCallback(Uint32 interval, void*) {
    xgrMouse.animation_step();
    return interval;
}

void presentScreen() { xgrScreen.flush(); }

// The desktop's size (the first display's mode), 800 x 600 when the platform does not tell it.
void desktopSize(int& w, int& h) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        w = mode.w;
        h = mode.h;
    } else {
        w = 800;
        h = 600;
    }
}

// Destroys the object p points to, if any, and clears p.
template <class T> void release(T*& p, void (*destroy)(T*)) {
    if (p) {
        destroy(p);
        p = nullptr;
    }
}

// Frees the screen's SDL surfaces and textures, then its renderer and window (those that exist).
void releaseSdlObjects(XGR_Screen& s) {
    if (s.XGR_ScreenSurface)
        SDL_UnlockSurface(s.XGR_ScreenSurface);
    release(s.XGR_ScreenSurface, SDL_FreeSurface);
    release(s.XGR32_ScreenSurface, SDL_FreeSurface);
    release(s.backdropTexture, SDL_DestroyTexture);
    release(s.backdropSurface, SDL_FreeSurface);
    release(s.iconSurface, SDL_FreeSurface);
    release(s.sdlTexture, SDL_DestroyTexture);
    release(s.renderer, SDL_DestroyRenderer);
    release(s.window, SDL_DestroyWindow);
}

}  // namespace

int XGR_Screen::init(int xs, int ys, int fl) {
    flags = fl & ~XGR_INIT;
    step("XGR_Screen::init");
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_WasInit(SDL_INIT_TIMER)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
            platformFailure();
    }
    if (!displayAvailable()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    if (!mouseTimer)
        mouseTimer = SDL_AddTimer(100, mouseTimerCallback, nullptr);
    // A repeated init rebuilds everything.
    releaseSdlObjects(*this);

    step("SDL_CreateWindowAndRenderer");
    if (XGR_FullScreen) {
        // The window is made as large as the desktop: without a window manager the full-screen request is not
        // carried out, and a window of no size would stay one pixel wide.
        int dw = 0, dh = 0;
        desktopSize(dw, dh);
        if (SDL_CreateWindowAndRenderer(dw, dh, SDL_WINDOW_FULLSCREEN_DESKTOP, &window, &renderer) != 0) {
            step("ERROR1");
            platformFailure();
        }
    } else if (SDL_CreateWindowAndRenderer(xs, ys, 0, &window, &renderer) != 0) {
        step("ERROR2");
        platformFailure();
    }

    step("SDL_SetWindowTitle");
    SDL_SetWindowTitle(window, "Tovrels");

    step("Load and set icon");
    iconSurface = SDL_LoadBMP("tovrels.bmp");
    if (iconSurface)
        SDL_SetWindowIcon(window, iconSurface);
    else
        step("Can't load icon tovrels.bmp");

    step("SDL_SetRenderDrawColor");
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    step("SDL_RenderClear");
    SDL_RenderClear(renderer);
    step("SDL_RenderPresent");
    SDL_RenderPresent(renderer);

    step("SDL_SetHint");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");

    if (!sdlPalette) {
        sdlPalette = SDL_AllocPalette(256);
        SDL_SetPaletteColors(sdlPalette, palette, 0, 256);
    }
    step("XGR_ScreenSurface = SDL_CreateRGBSurface");
    XGR_ScreenSurface = SDL_CreateRGBSurface(0, xs, ys, 8, 0, 0, 0, 0);
    step("XGR32_ScreenSurface = SDL_CreateRGBSurface");
    XGR32_ScreenSurface =
        SDL_CreateRGBSurface(0, xs, ys, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
    if (!XGR_ScreenSurface || !XGR32_ScreenSurface)
        platformFailure();
    step("SDL_SetSurfacePalette");
    SDL_SetSurfacePalette(XGR_ScreenSurface, sdlPalette);
    step("SDL_CreateTexture sdlTexture");
    sdlTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, xs, ys);
    if (!sdlTexture)
        platformFailure();
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_NONE);
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);

    backdropSurface = SDL_LoadBMP("hd_background.bmp");
    if (backdropSurface) {
        if (backdropSurface->format->palette)
            SDL_SetSurfacePalette(backdropSurface, sdlPalette);
        backdropTexture = SDL_CreateTextureFromSurface(renderer, backdropSurface);
    }

    step("SDL_ShowCursor");
    SDL_ShowCursor(SDL_DISABLE);

    if (XGR_FullScreen) {
        step("SDL_SetWindowPosition");
        SDL_SetWindowPosition(window, 0, 0);
    }

    step("SDL_LockSurface");
    if (SDL_LockSurface(XGR_ScreenSurface) != 0)
        platformFailure();
    ScreenBuf = static_cast<unsigned char*>(XGR_ScreenSurface->pixels);
    xsize = XGR_ScreenWidth = XGR_ScreenSurface->w;
    ysize = XGR_ScreenHeight = XGR_ScreenSurface->h;
    pitch = XGR_ScreenSurface->pitch;
    delete[] yOffsTable;
    yOffsTable = new int[ysize + 1];
    for (int i = 0; i <= ysize; ++i)
        yOffsTable[i] = i * pitch;

    XGR_InitFonts();

    clipLeft = clipTop = 0;
    clipRight = xsize;
    clipBottom = ysize;
    clipMode = 0;

    xtPresentFunction = presentScreen;
    xt_poll_events();
    flags |= XGR_INIT;
    return 0;
}

void xgrScreenPresentReset() {
    xtPresentFunction = (xgrScreen.flags & XGR_INIT) ? presentScreen : nullptr;
}

void xgrScreenSizeReset() {
    XGR_Screen& s = xgrScreen;
    if ((s.flags & XGR_INIT) && s.XGR_ScreenSurface) {
        s.xsize = XGR_ScreenWidth = s.XGR_ScreenSurface->w;
        s.ysize = XGR_ScreenHeight = s.XGR_ScreenSurface->h;
    } else {
        s.xsize = s.ysize = XGR_ScreenWidth = XGR_ScreenHeight = 0;
    }
    s.clipLeft = s.clipTop = 0;
    s.clipRight = s.xsize;
    s.clipBottom = s.ysize;
    s.clipMode = 0;
}

void XGR_Screen::finit() {
    if (!(flags & XGR_INIT))
        return;
    flags &= ~XGR_INIT;
    xt_exit_function_done(1);
    if (mouseTimer) {
        SDL_RemoveTimer(mouseTimer);
        mouseTimer = 0;
    }
    releaseSdlObjects(*this);
    ScreenBuf = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    delete[] yOffsTable;
    yOffsTable = nullptr;
}

void XGR_Screen::set_fullscreen(bool on) {
    if ((XGR_FullScreen != 0) == on)
        return;
    if (window) {
        if (on) {
            // As large as the desktop and at its corner first, for a display without a window manager (see init).
            int dw = 0, dh = 0;
            desktopSize(dw, dh);
            SDL_SetWindowSize(window, dw, dh);
            SDL_SetWindowPosition(window, 0, 0);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            SDL_SetWindowPosition(window, 0, 0);
        } else {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowSize(window, xsize ? xsize : 800, ysize ? ysize : 600);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    }
    XGR_FullScreen = on ? 1 : 0;
}

void XGR_Screen::convert_frame(Uint32* dst, int dstPitch) const { convert_frame(colorMap, dst, dstPitch); }

void XGR_Screen::convert_frame(const Uint32* table, Uint32* dst, int dstPitch) const {
    // A local copy of the table: the stores into dst cannot alias it, so it stays in registers and cache.
    Uint32 map[256];
    std::memcpy(map, table, sizeof map);
    const int words = dstPitch / 4;
    const int w = xsize;
    for (int y = 0; y < ysize; ++y) {
        const unsigned char* __restrict src = ScreenBuf + yOffsTable[y];
        Uint32* __restrict out = dst + static_cast<long>(y) * words;
        // Eight pixels from one 64-bit load, each index a byte of it (little-endian: the first pixel lowest): the
        // compiler's own vector form of the plain loop widens every index through vector registers first.
        static_assert(std::endian::native == std::endian::little);
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            uint64_t v;
            std::memcpy(&v, src + x, sizeof v);
            out[x] = map[v & 0xff];
            out[x + 1] = map[(v >> 8) & 0xff];
            out[x + 2] = map[(v >> 16) & 0xff];
            out[x + 3] = map[(v >> 24) & 0xff];
            out[x + 4] = map[(v >> 32) & 0xff];
            out[x + 5] = map[(v >> 40) & 0xff];
            out[x + 6] = map[(v >> 48) & 0xff];
            out[x + 7] = map[v >> 56];
        }
        for (; x < w; ++x)
            out[x] = map[src[x]];
    }
}

SDL_Surface* XGR_Screen::direct_window_surface(Uint32& mask) const {
    if (!xgrWindowDirectOn || XGR_FullScreen || !renderer || !window || SDL_GetRenderTarget(renderer))
        return nullptr;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))
        return nullptr;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w != xsize || h != ysize)
        return nullptr;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->w != xsize || s->h != ysize || SDL_MUSTLOCK(s) || !s->pixels)
        return nullptr;
    // The texture's ARGB pixels drawn opaque: copied whole into ARGB, without their alpha byte into RGB.
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888)
        mask = 0xffffffffu;
    else if (s->format->format == SDL_PIXELFORMAT_RGB888)
        mask = 0x00ffffffu;
    else
        return nullptr;
    return s;
}

void XGR_Screen::flush() {
    if (!(flags & XGR_INIT))
        return;
    const bool mouseOn = (xgrMouse.flags & XGR_MOUSE_INIT) != 0;
    if (mouseOn) {
        xgrMouse.save();
        xgrMouse.draw();
    }

    // The software renderer draws the texture opaque and one to one over the whole window it has just cleared
    // (the frame covers the window: windowed, window and frame of one size), so every window pixel ends as the
    // frame's palette colour and the clear shows nowhere. Then those pixels are written once, straight from the
    // frame, instead of converted into the texture, cleared and copied; drawing still queued in the renderer is
    // done first (the clear would cover it), the logical size is set as below, and the present is the same.
    Uint32 mask = 0;
    if (SDL_Surface* direct = direct_window_surface(mask)) {
        SDL_RenderFlush(renderer);
        SDL_RenderSetLogicalSize(renderer, xsize, ysize);
        Uint32 table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = colorMap[i] & mask;
        convert_frame(table, static_cast<Uint32*>(direct->pixels), direct->pitch);
        SDL_RenderPresent(renderer);
        if (mouseOn)
            xgrMouse.restore();
        return;
    }

    void* texPixels = nullptr;
    int texPitch = 0;
    if (SDL_LockTexture(sdlTexture, nullptr, &texPixels, &texPitch) == 0) {
        void* ownPixels = XGR32_ScreenSurface->pixels;
        XGR32_ScreenSurface->pixels = texPixels;
        convert_frame(static_cast<Uint32*>(texPixels), texPitch);
        XGR32_ScreenSurface->pixels = ownPixels;
        SDL_UnlockTexture(sdlTexture);
    }

    SDL_RenderClear(renderer);
    if (XGR_FullScreen) {
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        SDL_RenderSetLogicalSize(renderer, windowWidth, windowHeight);
        if (backdropTexture) {
            SDL_SetTextureColorMod(backdropTexture, tintR, tintG, tintB);
            SDL_RenderCopy(renderer, backdropTexture, nullptr, nullptr);
        }
    }
    SDL_RenderSetLogicalSize(renderer, xsize, ysize);
    SDL_RenderCopy(renderer, sdlTexture, nullptr, nullptr);
    SDL_RenderPresent(renderer);

    if (mouseOn)
        xgrMouse.restore();
}

void XGR_Screen::flush_rect(int, int, int, int) {}

int XGR_Screen::capture(const char* pictureFile, const char* paletteFile) const {
    if (!ScreenBuf || !pictureFile || !paletteFile)
        return 0;
    FILE* f = std::fopen(pictureFile, "wb");
    if (!f)
        return 0;
    const unsigned char head[4] = {static_cast<unsigned char>(xsize & 0xff), static_cast<unsigned char>(xsize >> 8),
                                   static_cast<unsigned char>(ysize & 0xff), static_cast<unsigned char>(ysize >> 8)};
    bool ok = std::fwrite(head, 1, 4, f) == 4;
    for (int y = 0; ok && y < ysize; ++y)
        ok = std::fwrite(line(y), 1, static_cast<size_t>(xsize), f) == static_cast<size_t>(xsize);
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        return 0;
    unsigned char pal[768];
    getpal(pal);
    f = std::fopen(paletteFile, "wb");
    if (!f)
        return 0;
    ok = std::fwrite(pal, 1, sizeof pal, f) == sizeof pal;
    ok = std::fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}
