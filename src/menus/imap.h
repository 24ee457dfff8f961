// The menus' voxel map iVMP: description, line cache, shading with cast shadows, the window and palette animation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"
#include "lib/zurur/xstream.h"

constexpr int imapWidth = 2048;      // pixels per line, always
constexpr int imapXMask = imapWidth - 1;
constexpr int imapRowBytes = 4096;   // a height row: 2048 heights, then 2048 attribute bytes
constexpr int imapCacheSlots = 604;  // the 600 lines of the screen and 4 spare
constexpr int imapTerrainCount = 16;
constexpr int imapMaxCycles = 16;
constexpr int imapMarkBufferSize = 8192;
constexpr int imapScreenWidth = 800;  // the window onto the screen

// Attribute bits of a map pixel.
constexpr uint8_t imapGapBits = 0x03;      // the pixel's half of a two-level pair's gap code
constexpr uint8_t imapTerrainBits = 0x3C;  // terrain type 0..15 in bits 2..5
constexpr uint8_t imapDoubleLevel = 0x40;  // two-level pair
constexpr uint8_t imapShadow = 0x80;       // in shadow

// One cycling palette entry of the description's dynamic palette.
struct iVMPCycle {
    int32_t terrain = 0;
    int32_t speed = 0;
    int32_t amplitude = 0;
    int32_t red = 0, green = 0, blue = 0;
    int32_t phase = 0;  // 0..4095
};

struct iVMP {
    // Line tables: one pointer per line into the caches, null while the line is not loaded.
    std::vector<uint8_t*> heightLines;
    std::vector<uint8_t*> colourLines;
    int firstLine = 0, lastLine = 0;

    // Height cache and colour store, each a ring of 604 slots.
    std::vector<uint8_t> heightCache;
    int heightFree = 0, heightNext = 0;
    std::vector<int> heightRing;
    std::vector<uint8_t> colourCache;
    int colourFree = 0, colourNext = 0;
    std::vector<int> colourRing;

    XStream file{0};
    int line0Offset = 0;
    int nextOffset = 0;

    std::string descriptionPath, storageName, paletteName, mapPath;

    int compressed = 0;
    std::vector<uint32_t> lineOffsets;  // compressed storage: per line file offset and packed size
    std::vector<int16_t> lineSizes;
    std::vector<uint8_t> packedScratch;

    // From the description.
    int powerX = 0, powerY = 0;
    int H = 0, mask = 0;  // lines, and lines - 1
    std::string version;
    int terrainMax = 0;
    uint8_t beginColour[imapTerrainCount] = {};
    uint8_t endColour[imapTerrainCount] = {};
    int cycleCount = 0;
    int waveTerrain = -1;
    iVMPCycle cycles[imapMaxCycles];
    // Wave state.
    int wavePosition = 0, waveDirection = 1, waveCountdown = 150;

    // Reads the description, opens the map file and reads its tables; the map's failures come back as their
    // records ("iVMP not found", "Incorrect X-Size", ...). Builds the shading tables.
    XLoadStatus read(const char* description);
    // `read`, a failure being fatal.
    void load(const char* description);
    // The description's values (section "global parameters", "Storage", "Rendering Parameters", "Dynamic
    // Palette"), with their checks.
    XLoadStatus read_ini();
    // read_ini, then H, the mask and the map file's path.
    XLoadStatus map_path();
    // H and the mask from Map Power Y.
    void set_sizes();
    // No dynamic palette: no cycle, no wave terrain, every phase 0.
    void palette_reset();
    // Both caches and line tables: every line unloaded, both rings linked.
    void alloc_cache();
    // Loads and shades lines first..last (modulo H); a packed line that does not unpack comes back as
    // "Wrong compression".
    XLoadStatus read_lines(int first, int last);
    // `read_lines`, a failure being fatal.
    void load_lines(int first, int last);
    // Frees caches, tables and paths and closes the file; the object stays for the next open.
    void free();

    uint8_t* heights(int line) const { return heightLines[line & mask]; }
    uint8_t* colours(int line) const { return colourLines[line & mask]; }
};

// The one menu map (made by the first imap_open) and the x of the 800-pixel window on it (0..1248).
extern iVMP* imapMap;
extern int iscreen_window_x;
// The description of the current town's screen, set by the interface when it enters a town location.
extern std::string iscreen_town_map_path;

// Opens the menu map: the town's description in town mode, else "resource/iscreen/mainmenu2.ini" (Russian
// menus) or "resource/iscreen/mainmenu.ini"; then the caches.
void imap_open();
// Line index wrapped to the map.
int imap_line(int line);
// Loads the 600 lines that the screen shows.
void imap_load_window();

// Shading tables, rebuilt at every load.
extern uint8_t imapLightTable[511];              // indexed by height difference + 255
extern uint8_t imapColourRamp[imapTerrainCount][512];
extern uint8_t imapMarkBuffer[imapMarkBufferSize];
void imap_build_tables();
// Recomputes a line's colour row from its height row.
void imap_shade_line(int line);
// Recomputes shadow bits and colours of x0..x1 over lines y0..y1 - 1 (all lines when y0 == y1) and of what
// the change shadows to its left.
void imap_redraw_lines(int x0, int y0, int x1, int y1);
// How far left of its rectangle imap_redraw_lines may change the shading: its pass beyond the rectangle's left edge
// runs for at most 86 pixel pairs.
constexpr int imapShadowReach = 172;
// Copies colour rows y..y + h - 1 of map columns x..x + w - 1 to the screen through the window.
void imap_show_window(int x, int y, int w, int h);

// The map's palette: base and working copies of 768 bytes.
extern uint8_t imapBasePalette[768];
extern uint8_t imapWorkPalette[768];
void imap_set_palette(const unsigned char* pal);
// One step of the wave and the cycles, then the working palette to the screen (128 entries when half != 0).
void imap_palette_step(int half);
void imap_palette_wave();
void imap_palette_cycle();
// The menu map's palette animation emptied and its sizes taken from its Map Power Y (nothing without a map).
void imap_palette_reset();
void imap_set_sizes();
