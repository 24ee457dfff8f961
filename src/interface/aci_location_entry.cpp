// Entering and leaving a location: the town's palette, cell size, colour scheme, matrices and item pictures in
// and out, the hold moved between the driving and the town templates, and the game's calls around them.
#include <cstring>
#include <string>

#include "core/current_world.h"
#include "universe/loading_banner.h"
#include "core/sound_effects.h"
#include "core/frame_state.h"
#include "interface/aci_counter.h"
#include "interface/aci_cursors.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_location.h"
#include "interface/aci_task_items.h"
#include "interface/aci_ml.h"
#include "interface/aci_operations.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xerrh.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_input.h"
#include "interface/iscreen_town.h"
#include "menus/iscreen_mouse.h"
#include "menus/palette_fades.h"
#include "terrain/palette_file.h"
#include "universe/diagen_model.h"
#include "universe/ekt_items.h"
#include "universe/ekt_setup.h"
#include "universe/interface_lists.h"

int32_t aciCurLocationID = -1;
int32_t aciSavedCurrentWorld = 0;
unsigned char aciSavedMenuPalette[768] = {};
std::string aciLocationMapName, aciLocationScreenName;

namespace {

// The driving matrix type of the player's vehicle record: the record's code is the car type, or for the third
// group the type and its variant; -1 when there is no such type.
int vehicleMatrixType(const ektActInt* car) {
    if (!car || car->code < 0)
        return -1;
    const int firstTwo = MechosGroupCount[0] + MechosGroupCount[1];
    const int type = car->code < firstTwo ? car->code : firstTwo + (car->code - firstTwo) / 4;
    return type < MechosTypeCount ? ektMechosModel(type) : -1;
}

}  // namespace

int actIntDispatcher::location_id(const char* name) const {
    for (aciElement* e = locations.head; e && name; e = e->next)
        if (static_cast<aciLocationInfo*>(e)->name == name)
            return static_cast<aciLocationInfo*>(e)->id;
    xtErrorLog.abort("Bad Location name...", 1, -1);
}

void actIntDispatcher::move_items(invMatrix* target, int town) {
    if (!curMatrix)
        return;
    for (aciElement* e = curMatrix->items.head; e;) {
        auto* it = static_cast<invItem*>(e);
        e = e->next;
        const int serial = it->serial, column = it->column, row = it->row;
        const int32_t itemFlags = it->flags;
        curMatrix->remove(it, 1);
        const invItem* t = town ? get_town_item(it->id) : get_item(it->id);
        if (!t)
            xtErrorLog.abort("Bad item ptr...", 1, -1);
        it->take_template(*t);
        if (!target->put(column, row, it, 1))
            xtErrorLog.abort("Bad trade item...", 1, -1);
        it->serial = serial;
        it->flags = itemFlags;
    }
}

void actIntDispatcher::init_location() {
    // 1. The screen's palette fades out behind the loading banner.
    aciPaletteBuffer.resize(768);
    palette_fade_out(aciPaletteBuffer.data(), 32);
    xgrScreen.flush();
    drawLoadingBanner(1);

    // 2. The location of the universe's current place.
    const int id = location_id(ektPlaceName.c_str());
    aciCurLocationID = id;
    curLocation = aciFindLocation(locations, id);
    if (!curLocation)
        xtErrorLog.abort("Location info not found...", 1, id);
    aciLocationMapName = curLocation->mapName;
    aciLocationScreenName = curLocation->screenID;
    iscreen_town_map_path = curLocation->mapName;
    curLocation->resolve();

    // 3. The town's palette with its grey ramp becomes the menu map's.
    std::memcpy(aciSavedMenuPalette, iscreen_menu_palette, sizeof aciSavedMenuPalette);
    paletteLoad(curLocation->paletteName.c_str(), iscreen_menu_palette);
    for (int i = 0; i < 16; ++i)
        iscreen_menu_palette[3 * i] = iscreen_menu_palette[3 * i + 1] = iscreen_menu_palette[3 * i + 2] =
            static_cast<unsigned char>(4 * i);
    imap_set_palette(iscreen_menu_palette);
    iscreen_prepare_gate();

    // 4. The driving panel's pictures go; the town cursors come.
    free_objects();
    aciSetCursorS();

    // 5, 6. The town cell size; no second matrix, the location screen.
    aciCellSize = aciTownCellSize;
    if (secondMatrix) {
        free_matrix(secondMatrix);
        secondMatrix = nullptr;
    }
    flags &= ~ACI_TRADE;

    // 7. The town objects.
    if (townMainInfo)
        xtAbortOnFailure(townMainInfo->load_pictures());
    aciEachElement<fncMenu>(townMenus, [](fncMenu* m) { xtAbortOnFailure(m->load_pictures()); });
    aciEachElement<fncMenu>(fncMenus, [](fncMenu* m) {
        if (m->flags & FM_LOCATION_MENU)
            m->flags &= ~FM_OPEN;
    });
    aciEachElement<aciCounter>(townCounters, [](aciCounter* c) { xtAbortOnFailure(c->prepare()); });
    aciEachElement<invMatrix>(townMatrices, [](invMatrix* m) { m->prepare(); });
    aciEachElement<invItem>(townItems, [](invItem* it) { xtAbortOnFailure(it->prepare(aciCellSize)); });

    // 8. The hold moves into the town template of its type.
    if (!curMatrix) {
        const int type = vehicleMatrixType(aciGamerCar);
        if (type != -1)
            curMatrix = new_matrix(type, 0);
    }
    if (curMatrix) {
        if (itemInHand) {
            invItem* it = itemInHand;
            if (!curMatrix->auto_put_item(it)) {
                if (it->gameItem && aciGame.playerItemEvent)
                    aciGame.playerItemEvent(ACI_ITEM_DROP, static_cast<StuffObject*>(it->gameItem), 0);
                let_go();
                if (it->menu)
                    withdraw_entries(it->menu);
                free_item(it);
            } else {
                let_go();
            }
            itemInHand = nullptr;
            flags &= ~ACI_ITEM_IN_HAND;
        }
        invMatrix* town = new_matrix(curMatrix->type, 1);
        if (!town)
            xtErrorLog.abort("Bad trade item...", 1, -1);
        move_items(town, 1);
        town->vehicle = curMatrix->vehicle;
        free_matrix(curMatrix);
        curMatrix = town;
    }

    // 9, 10. A new dialogue bar (bound with the town panels); the town's main info panel becomes current.
    delete dialogueBar;
    dialogueBar = new aciDialogueBar;
    // A town without a main panel of its own has none: the driving one would draw over the town screen.
    savedMainInfo = mainInfo;
    mainInfo = townMainInfo.get();

    // 11. The cell mask of the town size; the shop starts and its templates take their records.
    aciBuildCellMask();
    aciBindTownPanels();
    aciClearExchangeName();
    aciShopStart();
    aciInitShopItems();

    // 12, 13. Town mode with its colours; the game's world is none until the town is left.
    aciCurColorScheme = 1;
    flags |= ACI_TOWN;
    flags &= ~ACI_DRAWN;
    aciSavedCurrentWorld = CurrentWorld;
    CurrentWorld = -1;
    aciTownMode = 1;
    interfacePaletteHold = 1;

    // 14. The dialogue's room, the town's sounds and its scene.
    if (diagenDispatcher)
        diagenDispatcher->enterRoom(curLocation->name.c_str());
    soundLoadEffects(curLocation->soundsName.c_str(), 0);
    if (iMLDispatcher) {
        iMLDispatcher->select_set(id);
        iML_LoadSet();
        aciHideOfferedItems();
        iMLDispatcher->start();
    }
}

void actIntDispatcher::leave_location() {
    // 1. The driving cell size and the game's world again.
    aciTownMode = 0;
    aciCellSize = aciDrivingCellSize;
    CurrentWorld = aciSavedCurrentWorld;
    aciSelectMapWorld(CurrentWorld);
    aciPrepareWorldsMenu();

    // 2. Town mode ends; the scene and the town cursors go.
    flags &= ~ACI_TOWN;
    if (townMainInfo)
        townMainInfo->free_pictures();
    if (iMLDispatcher)
        iMLDispatcher->free_set();
    aciSetCursorI();
    iscreen_default_cursor();
    if (!(flags & ACI_OVERLAY))
        xgrMouse.show();

    // 3. The dialogue's room and the town's sounds.
    if (diagenDispatcher)
        diagenDispatcher->leaveRoom();
    soundFreeEscave();

    // 4. The dialogue bar goes.
    delete dialogueBar;
    dialogueBar = nullptr;

    // 5. An item in hand goes back to the shop.
    if (itemInHand) {
        invItem* it = itemInHand;
        let_go();
        aciSellItem(it);
    }
    flags &= ~ACI_ITEM_IN_HAND;
    // The town panels let go of the town screen's pixels.
    aciUnbindTownPanels();

    // 6. The town objects' pictures.
    aciEachElement<fncMenu>(townMenus, [](fncMenu* m) { m->free_pictures(); });
    aciEachElement<aciCounter>(townCounters, [](aciCounter* c) { c->free_picture(); });
    aciEachElement<invItem>(townItems, [](invItem* it) { it->free_picture(); });
    aciFreeCellMask();

    // 7. The driving main info panel again.
    if (mainInfo == townMainInfo.get())
        mainInfo = savedMainInfo;
    savedMainInfo = nullptr;

    // 8. The driving panel.
    xtAbortOnFailure(init_objects());
    aciRegisterMouseHandlers();

    // 9. The hold moves back into the driving template.
    if (curMatrix) {
        invMatrix* driving = new_matrix(curMatrix->type, 0);
        if (!driving)
            xtErrorLog.abort("Bad trade item...", 1, -1);
        move_items(driving, 0);
        driving->vehicle = curMatrix->vehicle;
        free_matrix(curMatrix);
        curMatrix = driving;
        drop_lent_entries();
        lend_all_entries();
        aciCollectTaskItems(curMatrix);
    }

    // 10. The world map looks at its state anew; the key ring is emptied.
    if (worldMap)
        worldMap->mark_redraw();
    iscreen_keybuf_reset();
}

void aciHideOfferedItems() {
    iML_DataSet* set = iMLDispatcher ? iMLDispatcher->curSet : nullptr;
    if (!set)
        return;
    for (const ektActInt* r = aciOfferItems; r; r = static_cast<const ektActInt*>(r->next))
        set->hide_item(r->code);
}

void aciEnterLocation() {
    aciDialogueReset();
    if (!aciCurrentDispatcher)
        return;
    aciCurrentDispatcher->init_location();
    iscreen_enter_ingame();
}

void aciLeaveLocation() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    iscreen_leave_ingame();
    d->leave_location();
    aciUnlinkItems();
    d->flags &= ~ACI_DRAWN;
}
