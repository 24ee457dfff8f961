// The interface's world map: up to 13 worlds drawn as symbols with a letter, joined by the passages the player
// knows, coloured by what the player knows of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/aci_list.h"
#include "lib/zurur/xreader.h"

constexpr int ACI_WORLD_MAX = 13;
constexpr int ACI_WORLD_SYMBOLS = 3;

// aciWorldData flags.
enum : int32_t {
    WM_VISITED = 1,         // visited while playing
    WM_UNIVERSE_VISIT = 2,  // visited according to the universe
    WM_LINKED = 4,          // linked to the current world
    WM_CURRENT = 8,
    WM_HIDDEN = 0x10,       // hidden until visited
    WM_HIGHLIGHT = 0x40,
};

// aciWorldMap flags.
enum : int32_t { WMAP_REDRAW = 1, WMAP_SCALED = 2 };

struct aciWorldMap;

struct aciWorldData : aciElement {
    int32_t id = 0;           // the map index, 0 to 12
    int32_t world = -1;       // the universe world, -1 until linked
    int32_t flags = 0;
    std::string name;
    int32_t x = 0, y = 0;     // the symbol's centre: thousandths of the map's size until scaled, then pixels
    int32_t letter = 0;
    int32_t symbol = 0;
    int32_t font = 0;
    uint8_t links[ACI_WORLD_MAX] = {};
    aciWorldMap* owner = nullptr;

    bool has_link() const;
};

struct aciWorldMap {
    int32_t sizeX = 0, sizeY = 0;
    int32_t flags = WMAP_REDRAW;
    std::vector<uint8_t> buffer;
    aciElementList entries;                     // owned
    aciWorldData* byIndex[ACI_WORLD_MAX] = {};  // the first entry of each id
    int8_t universeTable[ACI_WORLD_MAX];        // the map index of universe world n, -1 none
    int16_t shapeX[ACI_WORLD_SYMBOLS] = {}, shapeY[ACI_WORLD_SYMBOLS] = {};
    std::vector<uint8_t> shapes[ACI_WORLD_SYMBOLS];
    std::string shapeNames[ACI_WORLD_SYMBOLS];
    int16_t offsX[ACI_WORLD_SYMBOLS] = {}, offsY[ACI_WORLD_SYMBOLS] = {};
    int32_t shownCounter = 0;  // the indicator value the links were last shown for

    aciWorldMap();
    aciWorldMap(const aciWorldMap&) = delete;
    aciWorldMap& operator=(const aciWorldMap&) = delete;
    ~aciWorldMap();

    void add(aciWorldData* entry);
    // Fills the entries by index, makes the buffer, reads the three symbol pictures (raw BMP form; a picture
    // without a name is fatal "Map shape file not found...") and scales the positions once. The caller ends the
    // program on a failure of a picture with the reader's record.
    XLoadStatus prepare();
    int is_reachable(int index) const;

    // Gives every entry whose name is a universe world's name that world's number.
    void link_to_universe();
    // Opens the passage link from universe world a to b ("Bad world ID..." / "Bad world ptr..." when not on the map).
    void open_link(int a, int b);
    // 1 when worlds a and b are linked in either direction (with `needFlag`, only when one of them is linked to
    // the current world).
    int link_exist(int a, int b, int needFlag) const;
    // The player enters universe world `world`.
    void enter_world(int world);
    // Every entry linked with the current one gets WM_LINKED, every world the universe counts as visited
    // WM_UNIVERSE_VISIT.
    void mark();

    void redraw();
    // After a change of the passage counter: every entry loses WM_LINKED and, while the counter is nonzero, the
    // entries linked with the current world get it back. The driving step runs it every frame, so the neighbours
    // (which the passages ask for) are the same whichever view the panel draws.
    void follow_counter();
    // Follows the counter, redraws when needed, then puts the map at (x, y).
    void draw(int x, int y);
    // The same centred in a function menu's box.
    void draw_in(int x, int y, int w, int h) { draw(x + (w - sizeX) / 2, y + (h - sizeY) / 2); }
    void mark_redraw() { flags |= WMAP_REDRAW; }

private:
    aciWorldData* entry_of_world(int world, bool fatal) const;
    void mark_links_of_current();
    bool linked(const aciWorldData& a, const aciWorldData& b) const;
};
