// The per-frame step of a TovrelUnit: door step, cargo scan, race states, holders, the common step, the
// airborne crossing, the driving branch, world-4 darkness, items, the position report and the network step.
#include "core/current_world.h"
#include "network/net_connect.h"
#include "terrain/palette.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_landslide.h"
#include "units/unit_requests.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"

// One frame of a vehicle is run from Quant, whose order matters. Rig flags and rig items are
// cleared and then rebuilt from the cargo by cargo_scan, which only sets values and so relies on
// that clearing. The common track step follows, then the airborne crossing for the own unit, then
// driving, which splits into remote, computer-driven and player-driven units. Darkness and items
// come after movement, and the position is reported last, so the universe and the network get this
// frame's final place.
void TovrelUnit::cargo_scan() {
    int guard = 0;
    // The guard ends the walk after 4096 items even if the links form a loop. When two items set
    // the same field, the later one in the list wins.
    for (StuffObject* item = cargo; item && guard < 4096; item = item->cargoNext, ++guard) {
        switch (item->itemCode) {
        case ITEM_COPTER_RIG:
            if ((carFlags & 0x2) && CurrentWorld != 4) {
                rigFlags |= 0x1;
                copterItem = item;
            }
            break;
        case ITEM_CROT_RIG:
            if (carFlags & 0x2) {
                rigFlags |= 0x2;
                crotItem = item;
            }
            break;
        case ITEM_CUTTER_RIG:
            if (carFlags & 0x2) {
                rigFlags |= 0x4;
                cutterItem = item;
            }
            break;
        case ITEM_RACE_0: if (CurrentWorld == 0) raceState = 1; break;
        case ITEM_RACE_1A: if (CurrentWorld == 1) raceState = 3; break;
        case ITEM_RACE_1B: if (CurrentWorld == 1) raceState = 2; break;
        case ITEM_RACE_2: if (CurrentWorld == 2) raceState = 4; break;
        case ITEM_PROTRACTOR: actionDispatcher.holderOfItem37 = this; break;
        case ITEM_VIVOVOZ: actionDispatcher.holderOfItem38 = this; break;
        default: break;
        }
    }
}

void TovrelUnit::crossing_test() {
    ActionDispatcher& d = actionDispatcher;
    const bool touching = (dynamicState & 0x7) != 0;
    const bool forward = d.crossingDirection == 1;
    switch (d.crossingState) {
    // State 0 waits for line A, 1 is in flight past it, and 2 is finished or failed until the unit
    // is back at A. With direction 1, A at 100 and B at 200, passing 100 off the ground gives
    // state 1, and reaching 201 without touching raises the fly event. Contact is tested before
    // line B, so a unit that lands beyond B in that same frame gets no event.
    case 0:
        if (forward ? y >= d.crossingLineA : y <= d.crossingLineA) d.crossingState = touching ? 2 : 1;
        break;
    case 1:
        if (touching) {
            d.crossingState = 2;
        } else if (forward ? y > d.crossingLineB : y < d.crossingLineB) {
            ektCheckTabuTasks(EKT_TASK_EVENT_FLY, 0, 0, 0);
            d.crossingState = 2;
        }
        break;
    case 2:
        if (forward ? y <= d.crossingLineA : y >= d.crossingLineA) d.crossingState = 0;
        break;
    default: break;
    }
}

void TovrelUnit::driving_branch() {
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    // A vehicle driven on another machine gets only its surroundings' effects here; no track step
    // or driving runs for it.
    if (net_game_on && !own) {
        touch_explosives();
        link_upkeep();
        border_force();
        tovrel_landslide_test(*this);
        return;
    }
    if ((Status & STATUS_COMPUTER_DRIVEN) || (own && autoDrive)) {
        // Out of view the explosives and the border force are skipped and offscreen_move replaces
        // ai_drive. With directAim at 1 the track step is replaced by a bare count in either case.
        if (inView) {
            touch_explosives();
            if (directAim == 1)
                ++relocationCount;
            else
                track_quant();
            border_force();
        } else if (directAim == 1) {
            ++relocationCount;
        } else {
            track_quant();
        }
        if (aiMode)
            way_step();
        else
            gear = 0;
        if (inView)
            ai_drive();
        else
            offscreen_move();
        return;
    }
    tovrel_pending_requests(*this);
    if (doorState == 1 && actionDispatcher.passageCooldown > 0) --actionDispatcher.passageCooldown;
    touch_explosives();
    link_upkeep();
    border_force();
    tovrel_landslide_test(*this);
}

void TovrelUnit::darkness_step() {
    if (net_game_on || CurrentWorld != 4 || doorState != 1) return;
    if (!WorldPalette || !WorkPalette1 || !WorkPalette2) return;
    // Light goes negative before oxygen starts to fall. A full 76800 at 192 a frame reaches 0
    // after 400 frames; the next frame still paints a black palette and takes light to -192, and
    // from then on each frame costs one oxygen. At zero oxygen armor and energy are cleared
    // directly, without going through hit.
    if (light < 0) {
        if (oxygen > 0) --oxygen;
        if (this == actionDispatcher.playerUnit) actionDispatcher.oxygenShown = oxygen;
        if (oxygen <= 0) armor = energy = 0;
        return;
    }
    const int64_t max = lightMax > 0 ? lightMax : 1;
    for (int i = 0; i < 384; ++i) {
        // Brightness follows the remaining share of light: with light 38400 of 76800, a palette
        // value of 40 becomes 20.
        const uint8_t v = static_cast<uint8_t>(WorldPalette[i] * static_cast<int64_t>(light) / max);
        WorkPalette1[i] = v;
        WorkPalette2[i] = v;
    }
    if (lightLevel <= 9) light -= 192;
}

void TovrelUnit::Quant() {
    if (Status & STATUS_OFF_MAP) return;
    ++frameCounter;
    ++specialShotCounter;
    door_quant();
    rigFlags = 0;
    copterItem = crotItem = cutterItem = nullptr;
    // State 4 survives from frame to frame, while the others last only as long as cargo_scan finds
    // their item.
    if (raceState != 4) raceState = 0;
    cargo_scan();
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    // This comes after the cargo scan so that it overrides whatever state a race item has set.
    if ((own && CurrentWorld == 2 && CurrentCycle == 1 && CycleCheckRequest) ||
        (tovrel && tovrel->status == EKT_STATUS_RACING_FROM_START))
        raceState = 4;
    track_unit_quant();
    if (own) crossing_test();
    driving_branch();
    darkness_step();
    ItemsQuant();
    if (tovrel) tovrel->setPosition(x, y);
    if (net_game_on && own) network_step();
}
