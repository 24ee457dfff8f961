// The dispatcher's per-frame step: touch queues, the race line, the player's unit first, the camera, every other
// unit, then the removals, the device effects, the compass hints and the phrases of the speaking door; the spy
// marker.
#include "units/panel_values.h"
#include "world/interface_calls.h"
#include "network/net_connect.h"
#include "terrain/terrain_marks.h"
#include "units/unit_sight_grid.h"
#include "units/action_dispatcher.h"
#include "units/unit_net.h"
#include "units/camera.h"
#include "units/compas.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "universe/diagen_model.h"
#include "universe/ekt_values.h"
#include "world/items_dispatcher.h"
#include "world/location_engine.h"

// The values the interface shows, refreshed every frame: luck and dominance with their bonuses; the player's
// energy and armor in whole units with their maxima plus one, the passage counter with its maximum plus one.
static void publish_shown_values(ActionDispatcher& d) {
    d.shownLuck = ektEffectiveLuck();
    d.shownDominance = ektEffectiveDominance();
    const TovrelUnit& u = *d.playerUnit;
    aciIndicators.energy = u.energy >> 16;
    aciIndicators.armor = u.armor >> 16;
    aciIndicators.maxEnergy = (u.maxEnergy >> 16) + 1;
    aciIndicators.maxArmor = (u.maxArmor >> 16) + 1;
    aciIndicators.passageCount = u.passageCount;
    aciIndicators.passageMax = u.passageMax + 1;
}

void ActionDispatcher::spy_step() {
    bool hasSpy = false;
    for (StuffObject* item : activeItems)
        if (item && item->itemCode == ITEM_SPY) hasSpy = true;
    if (hasSpy) {
        spyCount = 0;
        bool targetFound = false;
        for (BaseObject* p = tail; p; p = p->older) {
            TovrelUnit* unit = static_cast<TovrelUnit*>(p);
            if (unit == playerUnit || !unit->inView || unit->doorState != 1 || !unit->collisionsOn ||
                (unit->Status & STATUS_OFF_MAP))
                continue;
            if (spyCount >= SPY_CANDIDATES) break;
            spyCandidates[spyCount++] = unit;
            if (unit == spyTarget) targetFound = true;
        }
        if (!targetFound) {
            if (spyCount == 0) {
                spyTarget = nullptr;
                spyIndex = -1;
            } else {
                spyIndex = spyIndex == -1 ? 0 : (spyIndex + 1) % spyCount;
                spyTarget = spyCandidates[spyIndex];
            }
        }
        if (spyTarget) {
            spyLight.setPosition(spyTarget->x, spyTarget->y, spyTarget->z);
            spyLight.Quant();
        }
    } else {
        spyTarget = nullptr;
    }
    raceCount = 0;
    raceItem = nullptr;
    aciHideRaceLine();
}

void ActionDispatcher::remove_marked() {
    for (BaseObject* p = tail; p;) {
        TovrelUnit* unit = static_cast<TovrelUnit*>(p);
        p = p->older;
        if (!(unit->Status & STATUS_REMOVE)) continue;
        unit_net_remove(*unit, false);
        remove_unit(unit);
        release_object(unit, 1);
    }
}

void ActionDispatcher::quant() {
    raceItem = nullptr;
    holderOfItem37 = holderOfItem38 = nullptr;
    remoteUnitsSeen = 1;
    touchPrevSide = touchSide;
    touchSide = 1 - touchSide;
    for (int32_t& c : touchCounts[touchSide]) c = 0;
    aciHideRaceLine();
    if (playerUnit) {
        publish_shown_values(*this);
        spy_step();
        race_line();
        playerUnit->PreQuant();
        playerUnit->Quant();
        unit_sight_moved(playerUnit);
        if (signLetter) signLetter->quant_letter();
    }
    camera_quant();
    if (playerUnit) playerUnit->update_position(1);
    for (BaseObject* p = tail; p; p = p->older)
        if (!(p->Status & STATUS_DRIVEN_HERE)) static_cast<TovrelUnit*>(p)->PreQuant();
    aiEventTotal = 0;
    // A new frame of the units: the drivers' sight grid is made again by the first scan, each unit's cell then
    // follows it at the end of its frame.
    ++unitSightFrame;
    for (BaseObject* p = tail; p; p = p->older) {
        if (p->Status & STATUS_DRIVEN_HERE) continue;
        TovrelUnit* unit = static_cast<TovrelUnit*>(p);
        unit->Quant();
        unit_sight_moved(unit);
        aiEventTotal += unit->moveTargets.count + unit->attackTargets.count;
    }
    remove_marked();
    device_quant();
    compas_hints();
    // The door that speaks the dialogue is open and the player has paged through the text panel.
    if (threall_open && aciTextPanelDone) {
        aciTextPanelDone = 0;
        if (const dgText phrase = diagenNextPhrase())
            interfaceCalls.showMessage(phrase.get());
    }
}
