// What the device effects draw over the game view after the objects: the oxygen bar, the rig indicator's values
// and the three screen rings.
#include <cstdint>

#include "core/view_state.h"
#include "units/panel_values.h"
#include "lib/dozuve/xgraph.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "world/items_dispatcher.h"

namespace {

constexpr int OXYGEN_COLOUR = 228;
constexpr int OXYGEN_HEIGHT = 10;
constexpr int OXYGEN_RIGHT_GAP = 50;
constexpr int OXYGEN_BOTTOM_GAP = 80;
constexpr int32_t OXYGEN_SHOW_FRAMES = 130;
constexpr int32_t OXYGEN_FADE_STEP = 6;

// The oxygen bar for `oxygen` of the shown maximum, right-aligned 50 pixels left of the view's right edge with its
// lower edge 80 pixels above the view's bottom. Without a maximum there is nothing to measure against.
void drawOxygen(int32_t oxygen, int32_t maximum) {
    if (maximum <= 0 || oxygen <= 0) return;
    const int64_t room = int64_t{ViewState::clipRight} - ViewState::clipLeft - 100;
    if (room <= 0) return;
    const int64_t width = room * (oxygen < maximum ? oxygen : maximum) / maximum;
    if (width <= 0) return;
    xgrScreen.erase(static_cast<int>(ViewState::clipRight - OXYGEN_RIGHT_GAP - width),
                    ViewState::clipBottom - OXYGEN_BOTTOM_GAP - OXYGEN_HEIGHT, static_cast<int>(width),
                    OXYGEN_HEIGHT, OXYGEN_COLOUR);
}

void rigIndicator(const ActionDispatcher& d) {
    if (!d.playerUnit) return;
    for (const StuffObject* item : d.activeItems) {
        if (!item || (item->itemCode != ITEM_COPTER_RIG && item->itemCode != ITEM_CUTTER_RIG &&
                      item->itemCode != ITEM_CROT_RIG))
            continue;
        aciIndicators.rigCharge = item->charges;
        aciIndicators.rigMax = item_full_charge(item) + 1;
        return;
    }
    aciIndicators.rigCharge = 0;
    aciIndicators.rigMax = 1;
}

}  // namespace

void ActionDispatcher::draw_effect_bars() {
    int left = 0, top = 0, right = 0, bottom = 0;
    xgrScreen.get_clip(&left, &top, &right, &bottom);
    const int mode = xgrScreen.clipMode;
    xgrScreen.set_clip(ViewState::clipLeft, ViewState::clipTop, ViewState::clipRight, ViewState::clipBottom);
    xgrScreen.clipMode = 1;

    if (oxygenShown > 0) {
        drawOxygen(oxygenShown, oxygenMaxShown);
        oxygenShown = -oxygenShown;
        oxygenBarTimer = OXYGEN_SHOW_FRAMES;
    } else if (oxygenBarTimer > 0) {
        drawOxygen(-oxygenShown, oxygenMaxShown);
        oxygenBarTimer -= OXYGEN_FADE_STEP;
    }

    rigIndicator(*this);

    if (startRing.running && !startRing.ring.draw(3)) startRing.stop();
    if (commandRing.running && !commandRing.ring.draw(5)) {
        commandRing.stop();
        if (ringTimer > 0 && playerUnit) commandRing.start(playerUnit->screen_x, playerUnit->screen_y, 20, 300, 15);
    }
    barrierRing.ring.init(ViewState::centerX, ViewState::centerY, 80, 80, 0);
    if (barrierRing.running) barrierRing.ring.draw(5);

    xgrScreen.clipMode = mode;
    xgrScreen.set_clip(left, top, right, bottom);
}
