// The interface's location records: resolving their town screen objects and writing their terrain pieces.
#include "interface/aci_location.h"

#include "media/aci_picture.h"
#include "lib/zurur/xerrh.h"
#include "menus/iscreen_records.h"
#include "menus/imap_draw.h"

// Turns the names in a location record into pointers to screen objects and puts the record's
// terrain pieces into the map. A missing screen ends the program, while a failed terrain load is
// returned to the caller. Screens are matched against the dispatcher's own list before the cast,
// so a found item that is not linked there gives null.
iScrScreen* aciFindScreen(const char* name) {
    if (!iscreen_dispatcher || !name)
        return nullptr;
    iScrListItem* item = iscreen_dispatcher->find(name);
    if (!item)
        return nullptr;
    for (iScrListItem* p = iscreen_dispatcher->head; p; p = p->next)
        if (p == item)
            return static_cast<iScrScreen*>(p);
    return nullptr;
}

void aciLocationInfo::resolve() {
    // Pointers from an earlier call are dropped first, so an entry with an empty name ends up
    // null.
    for (iScrListItem*& o : objects)
        o = nullptr;
    if (!objectNames[0].empty()) {
        // The first object name names the screen the others are looked up in: it must be there.
        iScrScreen* s = aciFindScreen(objectNames[0].c_str());
        if (!s)
            xtErrorLog.abort("Escave screen not found...", 1, -1);
        for (int i = 0; i < ACI_LOCATION_OBJECTS; ++i)
            if (!objectNames[i].empty())
                objects[i] = s->find(objectNames[i].c_str());
    }
    // The screen objects are looked up in the screen named by screenID, which need not be the one
    // in entry 0.
    iScrScreen* s = aciFindScreen(screenID.c_str());
    if (!s)
        xtErrorLog.abort("Escave screen not found...", 1, -1);
    for (int i = 0; i < ACI_LOCATION_SCREEN_OBJECTS; ++i)
        screenObjects[i] = screenObjectNames[i].empty() ? nullptr : s->find(screenObjectNames[i].c_str());
}

XLoadStatus aciLocationInfo::load_terrain() const {
    for (const std::string& file : terrainPieces) {
        if (file.empty())
            continue;
        aciTerrainPiece piece;
        XLoadStatus s = aciLoadTerrainPiece(file.c_str(), piece);
        // The first failure ends the loop; pieces put before it are not taken back.
        if (!s)
            return s;
        aciPutTerrainPiece(piece);
    }
    return XLoadStatus::success();
}

aciLocationInfo* aciFindLocation(const aciElementList& locations, int id) {
    for (aciElement* e = locations.head; e; e = e->next)
        if (static_cast<aciLocationInfo*>(e)->id == id)
            return static_cast<aciLocationInfo*>(e);
    return nullptr;
}
