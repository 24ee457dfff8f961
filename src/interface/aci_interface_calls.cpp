// The interface fills the tables of its operations that the layers below it call: the world's, the vehicles' and
// the universe's table, and the menus' calls of its mouse callbacks, world map, exit picture and animation layer,
// and the dialogue's commands to the animation layer.
#include "interface/aci_cursors.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_game_links.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "interface/aci_notice.h"
#include "interface/aci_operations.h"
#include "interface/aci_prompt.h"
#include "interface/aci_start.h"
#include "interface/aci_world_map.h"
#include "interface/chat_window.h"
#include "menus/iscreen_interface_calls.h"
#include "universe/diagen_query.h"
#include "world/interface_calls.h"

// Fills the tables interfaceCalls and iscreen_interface_calls, plus the single hook
// dgInterfaceCommand, so that callers reach the interface through them instead of naming its
// functions. An operation whose signature fits is entered directly; the others are lambdas without
// captures that adapt arguments or read a global. These lambdas look at aciCurrentDispatcher,
// aciEvents and iMLDispatcher at the time of the call, so linking can come before a dispatcher
// exists and a change of dispatcher needs no new linking.
void aciLinkInterfaceCalls() {
    InterfaceCalls& c = interfaceCalls;
    c.showMessage = aciShowMessage;
    c.showInfoLine = aciShowInfoLine;
    c.requestRedraw = aciRequestRedraw;
    c.reportCash = aciReportCash;
    c.reportPickup = aciReportPickup;
    // Every line gets the same colour and lifetime, and lines must hold at least count strings.
    // The prompt is a local that dies when the lambda returns, so aciShowPrompt must not keep its
    // address.
    c.showPrompt = [](const char* const* lines, int count, int colour, int lifetime) {
        aciPromptData prompt;
        prompt.alloc(count);
        prompt.count = count;
        for (int i = 0; i < count; ++i) {
            prompt.set_string(i, lines[i]);
            prompt.colours[i] = colour;
            prompt.lifetimes[i] = lifetime;
        }
        aciShowPrompt(&prompt);
    };
    c.language = [] { return static_cast<int>(aciLanguage); };
    // Without a dispatcher the answer is 0, the same as outside a town.
    c.inTown = [] { return aciCurrentDispatcher && (aciCurrentDispatcher->flags & ACI_TOWN) ? 1 : 0; };
    c.sendEvent = [](aciEventCode code, StuffObject* object, int value) { aciSendEvent(code, object, value); };
    c.pendingEvents = [] { return static_cast<int>(aciEvents.count); };
    c.openWorldLink = aciOpenWorldLink;
    c.worldLinkExist = aciWorldLinkExist;
    c.markWorldMenu = aciMarkWorldMenu;
    c.prepareWorldsMenu = aciPrepareWorldsMenu;
    c.updateWorldsMenu = aciUpdateWorldsMenu;
    c.addTarget = aciAddTarget;
    c.removeTarget = aciRemoveTarget;
    c.updateTargetMenu = aciUpdateTargetMenu;
    c.addNetPlayerItem = aciAddNetPlayerItem;
    c.clearNetPlayersMenu = aciClearNetPlayersMenu;
    c.putItem = aciPutItem;
    c.reInitItem = aciReInitItem;
    c.reInitItemXY = aciReInitItemXY;
    c.getItemCell = aciGetItemCell;
    c.getItemCellByType = aciGetItemCellByType;
    c.removeItem = aciRemoveItem;
    c.removeItemAt = aciRemoveItemAt;
    c.unlinkItems = aciUnlinkItems;
    c.setCurMatrix = aciSetCurMatrix;
    c.dropItemInHand = aciDropItemInHand;
    c.getLastItem = aciGetLastItem;
    c.refreshItem = aciRefreshItem;
    c.itemPickupAllowed = aciItemPickupAllowed;
    c.activateItemFunction = aciActivateItemFunction;
    c.deactivateItemFunction = aciDeactivateItemFunction;
    c.changeItems = aciChangeItems;
    c.changeItemAt = aciChangeItemAt;
    c.closeChat = ichat_close;
    dgInterfaceCommand = aciML_Command;

    iScreenInterfaceCalls& g = iscreen_interface_calls;
    // Any button other than 1 counts as the second one; townMouseRelease splits the same way, so a
    // press and its release reach matching handlers.
    g.townMousePress = [](int button, int x, int y) {
        if (button == 1)
            aciMouseButton1Press(0, x, y);
        else
            aciMouseButton2Press(0, x, y);
    };
    g.townMouseRelease = [](int button, int x, int y) {
        if (button == 1)
            aciMouseButton1Release(0, x, y);
        else
            aciMouseButton2Release(0, x, y);
    };
    g.townMouseMove = [](int x, int y) { aciMouseMove(0, x, y); };
    g.prepareExitImage = aciShowExitImage;
    // 0 stands for no known world as well as for a world without flags, so a caller cannot tell
    // the two apart.
    g.curWorldFlags = [] {
        const actIntDispatcher* d = aciCurrentDispatcher;
        if (!d || !d->curLocation || !d->worldMap) return 0;
        const int world = d->curLocation->world;
        // The range check must come before byIndex is read: valid worlds run from 0 to
        // ACI_WORLD_MAX - 1, and a slot within it may still be empty.
        if (world < 0 || world >= ACI_WORLD_MAX || !d->worldMap->byIndex[world]) return 0;
        return static_cast<int>(d->worldMap->byIndex[world]->flags);
    };
    g.mlFlushRect = [](int x, int y, int w, int h) {
        // Without an animation layer the rectangle is dropped, not kept for later.
        if (iMLDispatcher) iMLDispatcher->flush_rect(x, y, w, h);
    };
}
