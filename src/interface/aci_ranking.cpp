// The ranking of the players of a network game in the interface's prompt.
#include "interface/aci_ranking.h"

#include "interface/aci_dispatcher.h"
#include "interface/aci_texts.h"
#include "interface/aci_world_map.h"
#include "menus/iscreen_multiplayer.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"

// Builds a ranking of the network players and puts it in the dispatcher's prompt, one coloured
// line per player. The toggle empties a prompt that has lines, whatever they are; otherwise it
// sorts the players for the game type and fills texts, lifetimes and colours in that order. Each
// text takes its world name through the dispatcher's world map and its counters from the player's
// body.
const int aciRankingColours[4] = {0xF6FC, 0x878F, 0x979C, 0xA6AD};

namespace {

constexpr int lineLifetime = 300;

int32_t bodyInt(const NetPlayerBody& b, int at) {
    // Joined low byte first, whatever the host's byte order, and unsigned until the end so that
    // the top byte can reach the sign bit: four 0xFF bytes give -1.
    return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                                static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

std::string worldName(int world) {
    const aciWorldMap* map = aciCurrentDispatcher ? aciCurrentDispatcher->worldMap.get() : nullptr;
    if (!map || world < 0 || world >= ACI_WORLD_MAX)
        return {};
    // The table turns the world number into an index that may itself be out of range or name an
    // empty entry; the name is then empty and the line reads "name () : ".
    const int index = map->universeTable[world];
    if (index < 0 || index >= ACI_WORLD_MAX || !map->byIndex[index])
        return {};
    return map->byIndex[index]->name;
}

}  // namespace

std::string aciRankingLine(const NetPlayer& p, int gameType) {
    const std::string head = p.name + " (" + worldName(p.body.world()) + ") : ";
    const std::string first = std::to_string(bodyInt(p.body, 28));
    const std::string second = std::to_string(bodyInt(p.body, 32));
    switch (gameType) {
    case NET_GAME_KILLS:
        return head + std::to_string(p.body.kills()) + " " + aciText(ACI_TEXT_KILLS) + " " +
               std::to_string(p.body.deaths()) + " " + aciText(ACI_TEXT_DEATHS);
    case NET_GAME_WARES:
        return head + aciText(ACI_TEXT_WARE1) + " " + first + "/" + std::to_string(net_game_params.third) + " " +
               aciText(ACI_TEXT_WARE2) + " " + second + "/" + std::to_string(net_game_params.fourth);
    case NET_GAME_CHECKPOINTS:
        // Only the second counter, at byte 32, is shown here.
        return head + aciText(ACI_TEXT_CHECKPOINT) + " " + second + "/" + std::to_string(net_game_params.gloryCount());
    default:
        return {};
    }
}

void aciRankingToggle() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !net_game_on || net_player_list.empty())
        return;
    aciPromptData& prompt = d->promptLines;
    if (!prompt.empty()) {
        prompt.free();
        return;
    }
    const int type = net_game_params.gameType;
    // Other game types would give empty lines, so the prompt is left untouched.
    if (type < NET_GAME_KILLS || type > NET_GAME_CHECKPOINTS)
        return;
    iscreen_sort_players(type);
    const int n = static_cast<int>(iscreen_sorted_players.size());
    if (n == 0)
        return;
    prompt.alloc(n);
    prompt.font = 0;
    prompt.age = 0;
    for (int i = 0; i < n; i++) {
        const NetPlayer& p = *iscreen_sorted_players[static_cast<size_t>(i)];
        prompt.set_string(i, aciRankingLine(p, type).c_str());
        prompt.lifetimes[static_cast<size_t>(i)] = lineLifetime;
        // The mask keeps the index within the four colours: 5 picks entry 1.
        prompt.colours[static_cast<size_t>(i)] = aciRankingColours[p.body.colour() & 3];
    }
    prompt.count = n;
}
