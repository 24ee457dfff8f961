// The 8-bit palette screen: the 800x600 frame, its palette, the drawing primitives and the present path.
#pragma once

#include <SDL.h>

// Frame size after XGR_Screen::init (800 by 600); read by every drawing subsystem.
extern int XGR_ScreenWidth;
extern int XGR_ScreenHeight;
// Fullscreen flag: set by "-fullscreen" and by XGR_Screen::set_fullscreen.
extern int XGR_FullScreen;
// The main loop's present hook as the screen sets it: the screen's present while it is open, none before.
void xgrScreenPresentReset();
// The frame's size and clip as the screen sets them: the open screen's whole frame, nothing before it opens.
void xgrScreenSizeReset();
// The flush writes the window's pixels straight from the frame where the software renderer would draw the frame
// one to one over the whole window (see XGR_Screen::flush); off, every flush goes through the texture. On at start.
extern bool xgrWindowDirectOn;

// XGR_Screen flags.
enum : int {
    XGR_INIT = 8,  // initialised: flush does nothing before init
};

// XGR_Screen::putspr modes.
enum : int {
    XGR_BLACK_FON = 2,  // copy every byte (no transparency)
    XGR_CLIPPED = 4,    // clip to the clip rectangle even with clip mode off
    XGR_NOCLIP = 8,     // never clip
};

// XGR_Screen::lineto directions.
enum : int { XGR_LEFT = 0, XGR_UP = 1, XGR_RIGHT = 2, XGR_DOWN = 3 };

class XGR_Screen {
public:
    int flags = 0;
    int xsize = 0;
    int ysize = 0;
    int windowWidth = 0;   // window size as the platform reports it
    int windowHeight = 0;
    unsigned char* ScreenBuf = nullptr;  // first byte of the 8-bit frame

    SDL_Surface* XGR_ScreenSurface = nullptr;    // 8-bit surface holding the frame, locked from init on
    SDL_Surface* XGR32_ScreenSurface = nullptr;  // 32-bit surface aimed at the locked texture during a flush
    SDL_Surface* backdropSurface = nullptr;
    SDL_Surface* iconSurface = nullptr;
    SDL_Texture* sdlTexture = nullptr;  // ARGB8888 streaming texture, frame size
    SDL_Texture* backdropTexture = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    SDL_Color palette[256] = {};      // 8-bit components (6-bit value * 4)
    Uint32 colorMap[256] = {};        // the palette as opaque ARGB8888 pixels, kept in step with `palette`
    SDL_Palette* sdlPalette = nullptr;  // the 8-bit surface's palette
    SDL_TimerID mouseTimer = 0;         // 100 ms cursor animation timer
    Uint8 tintR = 255, tintG = 255, tintB = 255;  // backdrop tint: palette colour 220

    int clipMode = 0;  // 1: primitives clip to the clip rectangle
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // right, bottom exclusive

    int pitch = 0;                 // bytes from one row to the next
    int* yOffsTable = nullptr;     // ysize + 1 offsets: entry i = i * pitch

    int init(int xsize, int ysize, int flags);
    void finit();
    void set_fullscreen(bool on);
    void flush();
    void flush_rect(int x, int y, int w, int h);

    // The row y of the frame (0 <= y < ysize).
    unsigned char* line(int y) const { return ScreenBuf + yOffsTable[y]; }

    void setpixel(int x, int y, int colour);
    int getpixel(int x, int y) const;
    void set_clip(int left, int top, int right, int bottom);
    void get_clip(int* left, int* top, int* right, int* bottom) const;
    void putspr(int x, int y, int w, int h, const void* data, int mode);
    void getspr(int x, int y, int w, int h, void* out) const;
    void erase(int x, int y, int w, int h, int colour);
    void fill(int colour);
    void lineto(int x, int y, int length, int direction, int colour);
    void line(int x1, int y1, int x2, int y2, int colour);
    void rectangle(int x, int y, int w, int h, int outline, int fillColour, int outlineOnly);

    // Palettes cross the interface as 768 bytes of 6-bit red, green, blue.
    void getpal(unsigned char* out) const;
    void setpal(const unsigned char* pal, int start, int count);

    // Writes the frame (int16 w, int16 h, rows) and the 6-bit palette (768 bytes). 1 on success, 0 on failure.
    int capture(const char* pictureFile, const char* paletteFile) const;

    // Maps the 8-bit frame through the palette into 32-bit XRGB pixels (dst rows `dstPitch` bytes apart).
    void convert_frame(Uint32* dst, int dstPitch) const;
    // The same through a given 256-entry pixel table.
    void convert_frame(const Uint32* table, Uint32* dst, int dstPitch) const;
    // The window's own surface when the software renderer would draw the frame one to one over all of it and its
    // pixels are 32-bit RGB (with or without alpha); null otherwise. `mask` = the bits a drawn pixel keeps.
    SDL_Surface* direct_window_surface(Uint32& mask) const;
};

extern XGR_Screen xgrScreen;

// The frame's clip rectangle test used by the primitives.
inline bool XGR_InClip(const XGR_Screen& s, int x, int y) {
    return x >= s.clipLeft && x < s.clipRight && y >= s.clipTop && y < s.clipBottom;
}
