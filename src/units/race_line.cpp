// The race line of every frame: the player's place in the races of the production cycles and in the network
// games, as a three-letter label and a short text for the interface, and the end of a network game whose goal is
// reached.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/current_world.h"
#include "core/game_switch.h"
#include "core/object_lists.h"
#include "units/panel_values.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/message_text.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_values.h"
#include "universe/world_table.h"
#include "world/glory_place.h"
#include "world/items_dispatcher.h"

namespace {

// Works out the player's place once per call of race_line and hands a label and a short text to
// the interface. race_line sends a network game to networkGame, which branches on the game type,
// and other play to singlePlay, which branches on world and cycle. A place is the number of rivals
// ahead plus one. Rivals' figures are read from the bytes of their NetPlayerBody as little-endian
// 32-bit words, the player's own from net_own_body. The text is built in the shared message_text
// buffer, so it must be complete before it is passed on. The kill and trade games can also end the
// session through endNetworkGame.
int32_t word(const NetPlayerBody& body, int at) {
    return static_cast<int32_t>(static_cast<uint32_t>(body[at]) | static_cast<uint32_t>(body[at + 1]) << 8 |
                                static_cast<uint32_t>(body[at + 2]) << 16 | static_cast<uint32_t>(body[at + 3]) << 24);
}
int32_t cash(const NetPlayerBody& body) { return word(body, 4); }

bool counted(const NetPlayer& p) { return p.status == 1; }
// Callers still count this entry among the players but do not compare it, since the player's own
// figures come from net_own_body.
bool ownEntry(const NetPlayer& p) { return p.clientId == net_client_id; }

// The finished text into the interface's line, shown.
void show(const char* label) {
    aciSetRaceLine(label, message_text());
}

// Clears the shared buffer before appending, so no earlier text stays in front. placeText(2, "|",
// 5) gives "2|5".
void placeText(int place, const char* separator, int count) {
    message_text_clear();
    message_text_put(place);
    message_text_put(separator);
    message_text_put(count);
}

void teamText(int place) {
    message_text_clear();
    message_text_put(place);
    message_text_put(" TEAM");
}

// The sum of parameter 2 over the items of the code, along the list from `first` by `next`.
template <class Next> int32_t chargeSum(StuffObject* first, int code, Next next) {
    // Summed in 64 bits and narrowed at the end. The guard stops after 65536 items, so a list
    // linked into a ring cannot hang the frame.
    int64_t sum = 0;
    int guard = 0;
    for (StuffObject* p = first; p && guard < 65536; p = next(p), ++guard)
        if (p->itemCode == code) sum += p->charges;
    return static_cast<int32_t>(sum);
}
StuffObject* olderItem(StuffObject* p) { return static_cast<StuffObject*>(static_cast<BaseObject*>(p)->older); }
StuffObject* nextInCargo(StuffObject* p) { return p->cargoNext; }
StuffObject* firstMapItem() { return static_cast<StuffObject*>(itemsDispatcher.tail); }

TovrelUnit* unitAt(BaseObject* p) { return static_cast<TovrelUnit*>(p); }

// The left number is the charge sum over the dispatcher's item list, also kept in raceCount, and
// the right one is the sum in the player's own cargo. With 120 and 30 the line reads "120|30".
void collectRace(ActionDispatcher& d, TovrelUnit& player, int raceState, int code, const char* label) {
    player.raceState = raceState;
    d.raceCount = chargeSum(firstMapItem(), code, olderItem);
    const int32_t carried = chargeSum(player.cargo, code, nextInCargo);
    placeText(d.raceCount, "|", carried);
    show(label);
}

void singlePlay(ActionDispatcher& d, TovrelUnit& player) {
    if (CurrentWorld == 0 && CurrentCycle == 1 && player.raceState == 1) {
        // The cycle value shifts both the place and the total. With v = 3, five units in the race
        // and one of them at a greater y than the player, the line reads "5|8".
        const int v = ektCurrentCycleValue();
        int n = 0, a = 0;
        for (BaseObject* p = d.tail; p; p = p->older) {
            TovrelUnit* u = unitAt(p);
            if (u->raceState != 1) continue;
            ++n;
            if (u != &player && u->y > player.y) ++a;
        }
        placeText(a + 1 + v, "|", v + n);
        show("ELR");
        return;
    }
    if (CurrentWorld == 1 && CurrentCycle == 1) {
        collectRace(d, player, 2, ITEM_RACE_1B, "PPS");
        return;
    }
    if (CurrentWorld == 1 && CurrentCycle == 2) {
        collectRace(d, player, 3, ITEM_RACE_1A, "KRW");
        return;
    }
    if (CurrentWorld != 2 || CurrentCycle != 1) return;
    TovrelUnit* carrier = nullptr;
    // Cleared on each call because both searches below stop as soon as it is set. Vehicles are
    // searched first, and the item list just when no vehicle holds the item.
    d.raceItem = nullptr;
    for (BaseObject* p = d.tail; p && !d.raceItem; p = p->older) {
        TovrelUnit* u = unitAt(p);
        if (StuffObject* item = u->find_item(ITEM_RACE_2)) {
            d.raceItem = item;
            carrier = u;
        }
    }
    if (!d.raceItem) {
        int guard = 0;
        for (StuffObject* p = firstMapItem(); p && !d.raceItem && guard < 65536; p = olderItem(p), ++guard)
            if (p->itemCode == ITEM_RACE_2) d.raceItem = p;
    }
    if (!d.raceItem) return;
    // Marked before the count below, so the carrier is part of the total even on the first frame
    // it holds the item.
    if (carrier) carrier->raceState = 4;
    // Places are measured from the carrier, or from the item itself when nobody carries it. With
    // no carrier, two units ahead and four in the race, the text is "3?|4".
    const int32_t aheadOf = carrier ? carrier->y : d.raceItem->y;
    int n = 0, a = 0;
    for (BaseObject* p = d.tail; p; p = p->older) {
        TovrelUnit* u = unitAt(p);
        if (u->raceState != 4) continue;
        ++n;
        if (u != carrier && u->y > aheadOf) ++a;
    }
    placeText(a + 1, carrier ? "|" : "?|", n);
    show("ZKL");
}

// Totals of one team, indexed by colour 0 to 3. The kill game fills score and the trade game fills
// first and second; a team with present at 0 is left out of the ranking.
struct TeamSums {
    int present = 0;
    int64_t score = 0, cash = 0, first = 0, second = 0;
};

// The distance along y from `y` to `target`, wrapped by the map height in the worlds above 2.
int64_t yDistance(int32_t y, int32_t target) {
    int64_t d = std::llabs(static_cast<int64_t>(y) - target);
    // Takes the shorter way round. With MapRows 1000, y 950 and target 50, the direct distance is
    // 900 and the wrapped one 100, so 100 is returned.
    if (CurrentWorld > 2 && MapRows > 0 && MapRows - d < d) d = MapRows - d;
    return d;
}

// Game type 2: whether the other entry is nearer than the player to the player's next glory place.
bool nearerToNextPlace(const NetPlayer& e, const TovrelUnit& player) {
    // Once the last place is passed the index equals the count, and no entry counts as nearer.
    if (!gloryPlaces || gloryPlaceIndex < 0 || gloryPlaceIndex >= gloryPlaceCount) return false;
    const GloryPlace& place = gloryPlaces[gloryPlaceIndex];
    const int entryWorld = e.body.world();
    if (entryWorld == CurrentWorld) {
        // In the player's world both are measured to the place itself, or to the passage towards
        // its world if it lies elsewhere. Without such a passage the entry is not nearer.
        int32_t target = place.y;
        if (place.world != CurrentWorld) {
            const ektPassage* passage = ektGetPassage(CurrentWorld, place.world);
            if (!passage) return false;
            target = passage->y;
        }
        return yDistance(e.y, target) < yDistance(player.y, target);
    }
    // From different worlds, the lengths of the ways to the place's world decide. Equal lengths
    // leave the player in front.
    return ektWayLength(entryWorld, place.world) < ektWayLength(CurrentWorld, place.world);
}

// Marks the player's unit for removal and requests the next screen, but does not cut the frame
// short: networkGame still shows the race line after the type function returns.
bool endNetworkGame(TovrelUnit& player) {
    gameEndType = 8;
    player.Status |= STATUS_REMOVE;
    pendingRTOID = RTO_LOADING3_ID;
    return true;
}

// A zero in second means each player for himself, any other value means teams. Both rank by kills
// minus deaths and break ties by cash.
void typeKills(TovrelUnit& player) {
    const NetGameParams& g = net_game_params;
    bool limit = false;
    if (g.second == 0) {
        const int32_t own = net_own_body.kills() - net_own_body.deaths();
        const uint32_t ownCash = static_cast<uint32_t>(cash(net_own_body));
        int n = 0, a = 0;
        for (const NetPlayer& e : net_player_list) {
            if (!counted(e)) continue;
            ++n;
            // Tested before the own entry is skipped, so the player's own kills can reach the
            // limit too.
            if (g.fourth > 0 && e.body.kills() >= g.fourth) limit = true;
            if (ownEntry(e)) continue;
            const int32_t score = e.body.kills() - e.body.deaths();
            if (score > own || (score == own && static_cast<uint32_t>(cash(e.body)) > ownCash)) ++a;
        }
        placeText(a + 1, "|", n);
    } else {
        TeamSums teams[4];
        for (const NetPlayer& e : net_player_list) {
            // The colour indexes teams[4], so an entry outside 0 to 3 must be dropped before it is
            // used.
            const int t = e.body.colour();
            if (!counted(e) || t < 0 || t > 3) continue;
            ++teams[t].present;
            teams[t].score += e.body.kills() - e.body.deaths();
            teams[t].cash += cash(e.body);
        }
        const int mine = net_own_body.colour();
        int a = 0;
        for (int t = 0; t < 4; ++t) {
            if (!teams[t].present) continue;
            if (g.fourth > 0 && teams[t].score >= g.fourth) limit = true;
            // Comes after the limit test, so the player's own team can end the game. Without a
            // valid colour nothing is compared, teams[mine] is not read and the place stays 1.
            if (t == mine || mine < 0 || mine > 3) continue;
            const TeamSums& m = teams[mine];
            if (teams[t].score > m.score || (teams[t].score == m.score && teams[t].cash > m.cash)) ++a;
        }
        teamText(a + 1);
    }
    // A kill limit or a time of 0 (the menus' empty number) sets no limit.
    const int32_t seconds = (net_world_time - net_game_start_time) >> 8;
    const bool timeUp = g.fifth > 0 && static_cast<uint32_t>(seconds) >= static_cast<uint32_t>(g.fifth) * 60u;
    if (timeUp || limit) endNetworkGame(player);
}

void typeTrade(TovrelUnit& player) {
    const NetGameParams& g = net_game_params;
    if (g.fifth == 0) {
        // The score is the sum of the words at bytes 28 and 32. At equal scores the smaller time
        // at byte 40 is ahead, and at equal times the larger cash: 12 points at time 300 beat 12
        // points at time 400.
        const int64_t own = int64_t(word(net_own_body, 28)) + word(net_own_body, 32);
        const int32_t ownTime = word(net_own_body, 40);
        const uint32_t ownCash = static_cast<uint32_t>(cash(net_own_body));
        int n = 0, a = 0;
        for (const NetPlayer& e : net_player_list) {
            if (!counted(e)) continue;
            ++n;
            if (ownEntry(e)) continue;
            const int64_t score = int64_t(word(e.body, 28)) + word(e.body, 32);
            const int32_t time = word(e.body, 40);
            if (score > own || (score == own && time < ownTime) ||
                (score == own && time == ownTime && static_cast<uint32_t>(cash(e.body)) > ownCash))
                ++a;
        }
        placeText(a + 1, "|", n);
        return;
    }
    TeamSums teams[4];
    for (const NetPlayer& e : net_player_list) {
        const int t = e.body.colour();
        if (!counted(e) || t < 0 || t > 3) continue;
        ++teams[t].present;
        teams[t].first += word(e.body, 28);
        teams[t].second += word(e.body, 32);
        teams[t].cash += cash(e.body);
    }
    const int mine = net_own_body.colour();
    // Must return before teams[mine] is read below, which would be out of bounds for such a
    // colour.
    if (mine < 0 || mine > 3) {
        teamText(1);
        return;
    }
    // The goal at the end looks at the player's own team alone and needs both sums. With targets 5
    // and 3, a team at 7 and 2 plays on, although its total is above 8.
    const TeamSums& m = teams[mine];
    int a = 0;
    for (int t = 0; t < 4; ++t) {
        if (t == mine || !teams[t].present) continue;
        const int64_t sum = teams[t].first + teams[t].second, own = m.first + m.second;
        if (sum > own || (sum == own && teams[t].cash > m.cash)) ++a;
    }
    teamText(a + 1);
    // Two targets of 0 (the menus' empty numbers) set no goal.
    if ((g.second > 0 || g.third > 0) && m.first >= g.second && m.second >= g.third) endNetworkGame(player);
}

void typeGlory(const TovrelUnit& player) {
    const int32_t own = word(net_own_body, 32);
    const int32_t ownTime = word(net_own_body, 40);
    // When all places are passed, distance no longer breaks a tie, and an entry with equal score
    // and time is not counted as ahead.
    const bool placesLeft = gloryPlaceIndex < gloryPlaceCount;
    int n = 0, a = 0;
    for (const NetPlayer& e : net_player_list) {
        if (!counted(e)) continue;
        ++n;
        if (ownEntry(e)) continue;
        const int32_t score = word(e.body, 32);
        const int32_t time = word(e.body, 40);
        if (score > own || (score == own && time < ownTime) ||
            (score == own && time == ownTime && placesLeft && nearerToNextPlace(e, player)))
            ++a;
    }
    placeText(a + 1, "|", n);
}

void networkGame(TovrelUnit& player) {
    message_text_clear();
    switch (net_game_params.gameType) {
    case NET_GAME_KILLS:
        typeKills(player);
        aciSetRaceLine("TWR", message_text());
        break;
    case NET_GAME_WARES:
        typeTrade(player);
        aciSetRaceLine("MHS", message_text());
        break;
    case NET_GAME_CHECKPOINTS:
        typeGlory(player);
        aciSetRaceLine("PMB", message_text());
        break;
    default:
        // An unknown game type empties the text directly, so the line does not keep that of an
        // earlier call.
        aciRaceText[0] = 0;
        aciRaceLineShown = 1;
        break;
    }
}

}  // namespace

// Each pointer on the way to the player's world is checked, and a player whose recorded world is
// not the current one gets no update. A network game takes precedence over the production cycles.
void ActionDispatcher::race_line() {
    TovrelUnit* player = playerUnit;
    if (!player || !player->tovrel || !player->tovrel->world || player->tovrel->world->index != CurrentWorld) return;
    if (net_game_on)
        networkGame(*player);
    else
        singlePlay(*this, *player);
}
