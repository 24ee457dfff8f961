// The interface's world operations: the universe's worlds on the world map, their links and flags, the map
// picture and the worlds menu.
#include <cstdint>

#include "core/current_world.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/fnc_menu.h"
#include "lib/zurur/xerrh.h"
#include "universe/ekt_values.h"
#include "universe/world_table.h"

namespace {

constexpr int universeWorlds = 10;

aciWorldMap* worldMap() { return aciCurrentDispatcher ? aciCurrentDispatcher->worldMap.get() : nullptr; }

// The entry of a universe world, or null when it has no place on the map.
aciWorldData* entryOrNull(aciWorldMap& map, int world) {
    if (world < 0 || world >= ACI_WORLD_MAX || map.universeTable[world] < 0)
        return nullptr;
    return map.byIndex[map.universeTable[world]];
}

bool linked(const aciWorldData& a, const aciWorldData& b) { return a.links[b.id] || b.links[a.id]; }

void markVisited(aciWorldMap& map) {
    for (aciElement* e = map.entries.head; e; e = e->next) {
        auto* d = static_cast<aciWorldData*>(e);
        if (d->world >= 0 && d->world < universeWorlds && ektReturnWorldGamerVisit(d->world))
            d->flags |= WM_UNIVERSE_VISIT;
    }
}

// Moves every inactive entry of the menu back to its active list.
void activateAll(fncMenu& m) {
    while (aciElement* e = m.inactive.tail) {
        m.inactive.unlink(e);
        e->next = e->prev = nullptr;
        m.items.link(e);
    }
}

void deactivate(fncMenu& m, int code) {
    fncMenuItem* it = m.find_code(code);
    if (!it)
        return;
    m.remove(it);
    it->next = it->prev = nullptr;
    m.inactive.link(it);
}

}  // namespace

void aciResolveWorldIds() {
    if (aciWorldMap* map = worldMap()) {
        map->link_to_universe();
        aciCurrentDispatcher->flags |= ACI_WORLDS_RESOLVED;
    }
}

// Without a started interface (or a world map) there is nothing to link: nothing is opened and nothing is linked.
void aciOpenWorldLink(int from, int to) {
    if (aciWorldMap* map = worldMap())
        map->open_link(from, to);
}

int aciWorldLinkExist(int a, int b, int neighboursOnly) {
    const aciWorldMap* map = worldMap();
    return map ? map->link_exist(a, b, neighboursOnly) : 0;
}

void aciMarkWorldMenu() {
    aciWorldMap* map = worldMap();
    if (!map)
        return;
    const aciWorldData* current = entryOrNull(*map, CurrentWorld);
    if (!current)
        return;
    for (aciElement* e = map->entries.head; e; e = e->next) {
        auto* d = static_cast<aciWorldData*>(e);
        if (d != current && d->id >= 0 && d->id < ACI_WORLD_MAX && linked(*current, *d))
            d->flags |= WM_LINKED;
    }
    markVisited(*map);
    map->mark_redraw();
}

void aciMarkVisitedWorlds() {
    if (aciWorldMap* map = worldMap())
        markVisited(*map);
}

void aciClearNeighbourWorlds() {
    aciWorldMap* map = worldMap();
    if (!map)
        return;
    for (aciElement* e = map->entries.head; e; e = e->next)
        static_cast<aciWorldData*>(e)->flags &= ~WM_LINKED;
    map->mark_redraw();
}

void aciSelectMapWorld(int world) {
    aciWorldMap* map = worldMap();
    if (map && world != -1 && entryOrNull(*map, world))
        map->enter_world(world);
}

void aciLoadMapBMP(int world) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    d->mapPicture.free_data();
    const int index = d->worldMap && world >= 0 && world < ACI_WORLD_MAX ? d->worldMap->universeTable[world] : -1;
    if (index < 0 || index >= ACI_WORLD_MAX || d->mapNames[index].empty())
        xtErrorLog.abort("Map BMP not present...", 1, -1);
    xtAbortOnFailure(d->mapPicture.load(d->mapNames[index].c_str(), 1));
    d->flags &= ~ACI_OVERLAY_INPUT;
    aciPrepareWorldsMenu();
    aciSelectMapWorld(world);
    // The world just entered counts as visited at once: the map shows it without waiting for a redraw.
    aciMarkVisitedWorlds();
}

void aciPrepareWorldsMenu() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || CurrentWorld < 0)
        return;
    fncMenu* m = d->get_menu(ACI_WORLDS_MENU);
    if (!m)
        return;
    activateAll(*m);
    if (d->worldMap)
        for (int i = 0; i < ACI_WORLD_MAX; ++i)
            if (!d->worldMap->is_reachable(i))
                deactivate(*m, ACI_WORLD_ENTRY_CODE + i);
    if ((d->flags & ACI_WORLDS_RESOLVED) && d->worldMap && CurrentWorld < ACI_WORLD_MAX &&
        d->worldMap->universeTable[CurrentWorld] >= 0)
        deactivate(*m, ACI_WORLD_ENTRY_CODE + d->worldMap->universeTable[CurrentWorld]);
    m->sort();
    m->curItem = m->find_code(m->curFunction);
    // The world chosen last is the current one now and no longer offered: the menu's current entry becomes its
    // first one, so that the menu opens again on an entry it shows.
    if (!m->curItem && m->items.count) {
        m->curItem = m->oldest();
        m->curFunction = m->curItem->function;
    }
    m->firstItem = m->visibleItems >= m->items.count ? m->oldest() : m->curItem;
    if (m->flags & FM_OPEN)
        m->mark_redraw();
}

void aciUpdateWorldsMenu() { aciPrepareWorldsMenu(); }
