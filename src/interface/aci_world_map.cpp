// The interface's world map: entries by index, symbol pictures, links between worlds and their drawing.
#include "interface/aci_world_map.h"

#include <algorithm>
#include <cstring>

#include "media/aci_buffer_draw.h"
#include "interface/aci_dispatcher.h"
#include "media/aci_font.h"
#include "interface/aci_indicator.h"
#include "interface/aci_operations.h"
#include "media/aci_picture.h"
#include "interface/aci_scheme.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"
#include "universe/ekt_values.h"
#include "universe/world_table.h"

namespace {

// Keeps the worlds of the map and paints them into an 8-bit buffer that is copied to the screen.
// Entries are added first, then prepare() builds the index by id and the pictures, and
// link_to_universe() ties universe numbers to map ids; lookups by universe number depend on both.
// State changes only set flags on the entries and ask for a redraw, and the next draw() repaints
// the buffer from those flags.
constexpr int universeWorlds = 10;

bool universeWorld(int world) { return world >= 0 && world < universeWorlds; }

}  // namespace

bool aciWorldData::has_link() const {
    return std::any_of(std::begin(links), std::end(links), [](uint8_t b) { return b != 0; });
}

// 0 is a valid map index, so empty places have to be -1.
aciWorldMap::aciWorldMap() { std::fill(std::begin(universeTable), std::end(universeTable), int8_t(-1)); }

aciWorldMap::~aciWorldMap() {
    aciElement* e = entries.head;
    while (e) {
        // The next pointer is read before the entry that holds it is deleted.
        aciElement* n = e->next;
        delete e;
        e = n;
    }
}

void aciWorldMap::add(aciWorldData* entry) {
    entry->owner = this;
    entries.link(entry);
}

XLoadStatus aciWorldMap::prepare() {
    std::fill(std::begin(byIndex), std::end(byIndex), nullptr);
    if (entries.tail)
        for (aciElement* e = entries.tail;; e = aciNextLinked(e)) {
            auto* d = static_cast<aciWorldData*>(e);
            // The first entry met with an id keeps the place, so a duplicate never replaces it.
            // Ids outside 0 to 12 get no place and cannot be found by index.
            if (d->id >= 0 && d->id < ACI_WORLD_MAX && !byIndex[d->id])
                byIndex[d->id] = d;
            if (e == entries.head)
                break;
        }
    if (buffer.empty() && sizeX > 0 && sizeY > 0)
        buffer.assign(static_cast<size_t>(sizeX) * static_cast<size_t>(sizeY), 0);
    for (int i = 0; i < ACI_WORLD_SYMBOLS; ++i) {
        if (shapeNames[i].empty())
            xtErrorLog.abort("Map shape file not found...", 1, -1);
        bmlObject pic;
        XLoadStatus s = pic.load(shapeNames[i].c_str(), 1);
        if (!s)
            return s;
        shapeX[i] = pic.SizeX;
        shapeY[i] = pic.SizeY;
        shapes[i] = std::move(pic.frames);
    }
    // Positions are overwritten in place, so the flag keeps a second prepare() from scaling them
    // again. On a map 400 pixels wide, x 250 becomes 100; a second pass would make it 40.
    if (!(flags & WMAP_SCALED)) {
        for (aciElement* e = entries.head; e; e = e->next) {
            auto* d = static_cast<aciWorldData*>(e);
            d->x = static_cast<int32_t>(int64_t(sizeX) * d->x / 1000);
            d->y = static_cast<int32_t>(int64_t(sizeY) * d->y / 1000);
        }
        flags |= WMAP_SCALED;
    }
    return XLoadStatus::success();
}

// A world counts as reachable when some entry links to it or when it has a link of its own, since
// a passage is stored at one end only but can be used from both.
int aciWorldMap::is_reachable(int index) const {
    if (index < 0 || index >= ACI_WORLD_MAX)
        return 0;
    for (const aciElement* e = entries.head; e; e = e->next)
        if (static_cast<const aciWorldData*>(e)->links[index])
            return 1;
    return byIndex[index] && byIndex[index]->has_link() ? 1 : 0;
}

void aciWorldMap::link_to_universe() {
    std::fill(std::begin(universeTable), std::end(universeTable), int8_t(-1));
    for (int n = 0; n < universeWorlds; ++n) {
        if (!WorldTable[n])
            continue;
        for (aciElement* e = entries.head; e; e = e->next) {
            auto* d = static_cast<aciWorldData*>(e);
            // Worlds are matched by name alone. If two entries share a name, both get the world
            // number, but the table keeps the id of the later one.
            if (d->name == WorldTable[n]->name && d->id >= 0 && d->id < ACI_WORLD_MAX) {
                d->world = n;
                universeTable[n] = static_cast<int8_t>(d->id);
            }
        }
    }
}

// The lookup takes two steps: with universeTable[3] equal to 7, world 3 gives byIndex[7]. Places
// the universe has no world for stay -1 and fail the first test. With `fatal` unset, a failed
// lookup returns null instead of ending the program.
aciWorldData* aciWorldMap::entry_of_world(int world, bool fatal) const {
    if (world < 0 || world >= ACI_WORLD_MAX || universeTable[world] < 0) {
        if (fatal)
            xtErrorLog.abort("Bad world ID...", 1, -1);
        return nullptr;
    }
    aciWorldData* d = byIndex[universeTable[world]];
    if (!d && fatal)
        xtErrorLog.abort("Bad world ptr...", 1, -1);
    return d;
}

void aciWorldMap::open_link(int a, int b) {
    aciWorldData* from = entry_of_world(a, true);
    aciWorldData* to = entry_of_world(b, true);
    from->links[to->id] = 1;
    // The opposite direction is cleared, so a passage is held once, from a to b. When a equals b,
    // that would erase the link just set.
    if (a != b)
        to->links[from->id] = 0;
    mark_redraw();
}

// Ids are used as indexes without a check here, so both must lie in 0 to 12.
bool aciWorldMap::linked(const aciWorldData& a, const aciWorldData& b) const {
    return a.links[b.id] || b.links[a.id];
}

int aciWorldMap::link_exist(int a, int b, int needFlag) const {
    const aciWorldData* from = entry_of_world(a, true);
    const aciWorldData* to = entry_of_world(b, true);
    if (!linked(*from, *to))
        return 0;
    if (needFlag && !((from->flags | to->flags) & WM_LINKED))
        return 0;
    return 1;
}

// Only adds WM_LINKED; clearing old marks is up to the caller. If several entries carry
// WM_CURRENT, the last one in the list is used.
void aciWorldMap::mark_links_of_current() {
    const aciWorldData* current = nullptr;
    for (aciElement* e = entries.head; e; e = e->next)
        if (static_cast<aciWorldData*>(e)->flags & WM_CURRENT)
            current = static_cast<aciWorldData*>(e);
    if (!current)
        return;
    for (aciElement* e = entries.head; e; e = e->next) {
        auto* d = static_cast<aciWorldData*>(e);
        if (d->id >= 0 && d->id < ACI_WORLD_MAX && linked(*current, *d))
            d->flags |= WM_LINKED;
    }
}

void aciWorldMap::enter_world(int world) {
    // Looked up before any flag changes, because a world that is not on the map is fatal.
    aciWorldData* next = entry_of_world(world, true);
    bool anyLinked = false;
    for (aciElement* e = entries.head; e; e = e->next) {
        auto* d = static_cast<aciWorldData*>(e);
        // Remembers whether neighbours were being shown, so that the new world's neighbours are
        // marked only in that case.
        anyLinked = anyLinked || (d->flags & WM_LINKED);
        d->flags &= ~WM_LINKED;
        if (d->flags & WM_CURRENT)
            d->flags = (d->flags & ~WM_CURRENT) | WM_VISITED;
    }
    // Set after the loop, which turns WM_CURRENT into WM_VISITED; entering the current world again
    // leaves it with both flags.
    next->flags |= WM_CURRENT;
    if (anyLinked)
        mark_links_of_current();
    mark_redraw();
}

void aciWorldMap::mark() {
    mark_links_of_current();
    for (aciElement* e = entries.head; e; e = e->next) {
        auto* d = static_cast<aciWorldData*>(e);
        if (universeWorld(d->world) && ektReturnWorldGamerVisit(d->world))
            d->flags |= WM_UNIVERSE_VISIT;
    }
    mark_redraw();
}

void aciWorldMap::redraw() {
    flags &= ~WMAP_REDRAW;
    if (buffer.empty())
        return;
    std::fill(buffer.begin(), buffer.end(), static_cast<uint8_t>(aciSchemeByte(0)));
    const aciBuffer buf{buffer.data(), sizeX, sizeY, sizeX};
    // Only the universe's worlds 0 to 9 can be asked about visits: other entries are left as they are.
    for (aciElement* e = entries.head; e; e = e->next) {
        auto* d = static_cast<aciWorldData*>(e);
        if (universeWorld(d->world) && ektReturnWorldGamerVisit(d->world))
            d->flags |= WM_UNIVERSE_VISIT;
    }
    // Lines are painted before the symbols so that the symbols cover their ends.
    for (aciElement* e = entries.head; e; e = e->next) {
        const auto* d = static_cast<const aciWorldData*>(e);
        for (int j = 0; j < ACI_WORLD_MAX; ++j) {
            if (j == d->id || !d->links[j] || !byIndex[j])
                continue;
            const aciWorldData* t = byIndex[j];
            // A line is lit only if it joins the current world to a marked neighbour; a line
            // between two neighbours stays plain.
            const bool lit = ((d->flags & WM_LINKED) && (t->flags & WM_CURRENT)) ||
                             ((d->flags & WM_CURRENT) && (t->flags & WM_LINKED));
            aciLine(d->x, d->y, t->x, t->y, aciSchemeByte(lit ? 30 : 29), buf);
        }
    }
    for (aciElement* e = entries.head; e; e = e->next) {
        const auto* d = static_cast<const aciWorldData*>(e);
        if ((d->flags & WM_HIDDEN) && !(d->flags & WM_VISITED))
            continue;
        if (d->symbol < 0 || d->symbol >= ACI_WORLD_SYMBOLS)
            continue;
        // Each later test overrides the earlier ones, so an entry that is both visited and current
        // gets the colours of the current world.
        int c = aciSchemeByte(0), k = 0;
        if (d->flags & WM_VISITED)
            c = aciSchemeByte(31), k = aciSchemeByte(36);
        if (d->flags & WM_HIGHLIGHT)
            c = aciSchemeByte(33), k = aciSchemeByte(38);
        if (d->flags & WM_UNIVERSE_VISIT)
            c = aciSchemeByte(34), k = aciSchemeByte(39);
        if (d->flags & WM_CURRENT)
            c = aciSchemeByte(32), k = aciSchemeByte(37);
        const int w = shapeX[d->symbol], h = shapeY[d->symbol];
        // Works on a copy, because recolouring writes into the pixels and several entries can
        // share one symbol.
        std::vector<uint8_t> pic = shapes[d->symbol];
        if (w > 0 && h > 0 && pic.size() >= static_cast<size_t>(w) * static_cast<size_t>(h)) {
            aciRecolour(2, k, w, h, pic.data());
            aciRecolour(1, c, w, h, pic.data());
            // The position is the centre: a symbol 16 pixels wide at x 100 starts at 92.
            aciPutSprite(d->x - w / 2, d->y - h / 2, w, h, pic.data(), buf);
        }
        const aciFont& f = aciFontS(d->font);
        aciOutGlyphBufS(d->x + offsX[d->symbol] - f.SizeX / 2, d->y + offsY[d->symbol] - f.SizeY / 2, d->font, k,
                        d->letter, buf);
    }
}

// Acts only when the counter differs from the value last seen. Old marks are removed in either
// branch, which also requests the redraw, and a nonzero counter then marks the neighbours afresh.
void aciWorldMap::follow_counter() {
    if (aciIndicators.passageCount != shownCounter) {
        shownCounter = aciIndicators.passageCount;
        // The interface's own map loses its neighbours through the interface's operation.
        if (aciCurrentDispatcher && aciCurrentDispatcher->worldMap.get() == this) {
            aciClearNeighbourWorlds();
        } else {
            for (aciElement* e = entries.head; e; e = e->next)
                static_cast<aciWorldData*>(e)->flags &= ~WM_LINKED;
            mark_redraw();
        }
        if (shownCounter)
            mark_links_of_current();
    }
}

void aciWorldMap::draw(int x, int y) {
    // Runs before the flag test, since it may request the redraw itself.
    follow_counter();
    if (flags & WMAP_REDRAW)
        redraw();
    if (!buffer.empty())
        xgrScreen.putspr(x, y, sizeX, sizeY, buffer.data(), XGR_BLACK_FON);
}
