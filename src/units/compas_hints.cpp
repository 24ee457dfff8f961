// The compass hints of the first worlds: on-screen messages at given game times that point the compass at a place.
#include <cstdlib>
#include <cstring>

#include "core/current_world.h"
#include "core/language_flags.h"
#include "world/item_kind_codes.h"
#include "units/compass_targets.h"
#include "world/ai_message.h"
#include "world/interface_calls.h"
#include "units/menu_options.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "universe/diagen_model.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_values.h"
#include "universe/world_table.h"

namespace {

constexpr int HINT_COLOUR = 255;
constexpr int STUCK_RANGE = 1000;
constexpr int STUCK_FRAMES = 1500;
constexpr int ELR_RATING = 2;  // the universe value of the rating of the first world

void message(aiMessageId n) { aiMessageQueue.post(n, 0, HINT_COLOUR, 0); }

// The display name of a built-in target of the first world in the current text language.
const char* hint_name(const char* english) {
    for (const CompassTarget& t : compassTargets)
        if (t.world == 0 && std::strcmp(t.english, english) == 0) return compass_display_name(t, russianTexts);
    return english;
}

// Unless the current target has a display name, the named entry becomes current.
void select_hint(const char* english) {
    if (compas.current && compas.current->displayName) return;
    compas_select(hint_name(english));
    interfaceCalls.updateTargetMenu();
}

int32_t wrap_y(int32_t d) {
    if (MapRows <= 0) return d;
    d %= MapRows;
    if (d < 0) d += MapRows;
    return d > MapRows / 2 ? d - MapRows : d;
}

// Whether the player stayed near the row of the last exit for too long (the counter restarts then).
bool stuck(ActionDispatcher& a, const TovrelUnit& u) {
    if (std::abs(wrap_y(u.y - a.lastExitY)) < STUCK_RANGE) {
        if (++a.stuckFrames > STUCK_FRAMES) {
            a.stuckFrames = 0;
            return true;
        }
        return false;
    }
    a.stuckFrames = 0;
    a.lastExitY = u.y;
    return false;
}

// The hints after leaving a town of the first world; false when the hour's hint must not follow.
bool first_exits(ActionDispatcher& a, TovrelUnit& u, int minute, int second) {
    const bool onTheMinute = second == 0;
    if (a.lastExitKind == 1 && a.escaveExits <= 2) {
        if (a.escaveHintCount <= 2 && onTheMinute && minute % 3 == 0 && !u.find_item(ITEM_ESCAVE_HINTED)) {
            ++a.escaveHintCount;
            message(AI_MSG_HINT_ESCAVE_ITEM);
        }
        if (a.escaveExits < 2 && stuck(a, u)) {
            message(AI_MSG_HINT_STUCK_ESCAVE);
            select_hint("Incubator");
        }
        if (!u.find_item(ITEM_ESCAVE_HINTED) && a.escaveHintCount <= 2) return true;
        if (onTheMinute && minute % 11 == 0) {
            message(AI_MSG_HINT_ESCAVE_AGAIN);
            return false;
        }
        return true;
    }
    if (a.lastExitKind == 0 && a.spotExits <= 2) {
        if (a.spotHintCount <= 2 && onTheMinute && minute % 3 == 0 && !u.find_item(ITEM_RACE_2_KEEPER)) {
            ++a.spotHintCount;
            message(AI_MSG_HINT_SPOT_ITEM);
        }
        if (a.spotExits < 2 && stuck(a, u)) {
            message(AI_MSG_HINT_STUCK_SPOT);
            select_hint("Podish");
        }
    }
    return true;
}

}  // namespace

void compas_hints() {
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (net_game_on || unitsOptionValue(OPTION_TUTORIAL_TRIG) != 0 || !u) return;
    ActionDispatcher& a = actionDispatcher;
    const int minute = ektClock.minute, second = ektClock.second;
    const bool onTheMinute = second == 0;

    if (u->armor < u->maxArmor / 2 && onTheMinute && minute % 2 == 1) message(AI_MSG_HINT_ARMOR_LOW);
    if (CurrentWorld == 1 && u->raceState == 0 && onTheMinute && minute % 30 == 0 &&
        !interfaceCalls.worldLinkExist(1, 2, 0)) {
        if (bStatus == 0)
            message(AI_MSG_HINT_WORLD_1_LINK);
        else if (bStatus == 1)
            message(AI_MSG_HINT_WORLD_1_LINK_LATER);
    }
    if (CurrentWorld == 2 && u->raceState == 0 && minute == 0 && onTheMinute && !interfaceCalls.worldLinkExist(1, 3, 0))
        message(AI_MSG_HINT_WORLD_2_LINK);
    if (CurrentWorld != 0) return;

    const int firstWorldVisits = WorldTable[1] ? WorldTable[1]->visits : 0;
    if (u->raceState == 0 && firstWorldVisits == 0 && !first_exits(a, *u, minute, second)) return;

    if (minute != 0 || !onTheMinute) return;
    if (interfaceCalls.worldLinkExist(0, 1, 1)) {
        message(AI_MSG_HINT_PASSAGE_OPEN);
        select_hint("Passage to Glorx");
        return;
    }
    if (CurrentCycle != 0) return;
    const int rating = ektDataValue(ELR_RATING);
    if (rating < 150) {
        message(AI_MSG_HINT_RATING_LOW);
        select_hint("Incubator");
    } else if (rating < 250) {
        message(AI_MSG_HINT_RATING_MIDDLE);
        select_hint("Incubator");
    }
}
