// The game's side of a network game: NetInit, entering a world on the server and the world production events.
#include "game/net/net_start.h"
#include "units/unit_net.h"

#include <cstdio>
#include <cstring>

#include "core/current_world.h"
#include "core/net_settings.h"
#include "core/object_lists.h"
#include "core/world_object.h"
#include "interface/aci_operations.h"
#include "interface/aci_prompt.h"
#include "game/flow/game_rto.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_multiplayer.h"
#include "menus/iscreen_options.h"
#include "network/net_buffers.h"
#include "network/net_chat.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "network/net_time_sync.h"
#include "terrain/vmap.h"
#include "universe/ekt_shop.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "game/data/crypts.h"
#include "world/glory_place.h"
#include "world/location_engine.h"
#include "world/sensor_data.h"
#include "world/tnt_creature.h"
#include "lib/zurur/xtrace.h"

int32_t netGameEndCountdown = -1;

namespace {

void progress(const char* step) {
    xt_trace("NetInit - [%s]\n", step);
    std::fflush(stdout);
}

// The world links of the world map in network games; a link to a world the universe does not have (one of fewer
// than ten worlds) is left out.
void openWorldLinks() {
    static const int links[][2] = {{0, 1}, {0, 6}, {1, 3}, {1, 2}, {1, 4}, {2, 9}, {2, 5}, {3, 8}, {7, 7}};
    for (const auto& link : links)
        if (WorldTable[link[0]] && WorldTable[link[1]])
            aciOpenWorldLink(link[0], link[1]);
}

void buildGloryPlaces() {
    free_glory_places();
    gloryRandomState = net_game_params.glorySeed();
    gloryPlaceIndex = 0;
    int32_t n = net_game_params.gloryCount();
    if (n < 0)
        n = 0;
    if (n > GLORY_PLACE_MAX)
        n = GLORY_PLACE_MAX;
    gloryPlaceCount = n;
    if (n == 0)
        return;
    gloryPlaces = new GloryPlace[n];
    for (int i = 0; i < n; ++i)
        gloryPlaces[i].init(i);
}

bool validWorld(int world) { return world >= 0 && world < 10; }

}  // namespace

void net_game_end_quant() {
    if (!net_game_on || net_game_end != NET_END_RESTORE_REFUSED)
        return;
    // Nothing goes out any more: what the game writes meanwhile is dropped.
    net_send_buffer.reset();
    if (netGameEndCountdown < 0) {
        std::printf("Network game ended by the server\n");
        std::fflush(stdout);
        aciPromptData prompt;
        prompt.alloc(1);
        prompt.count = 1;
        // The words of the statistics and of the log for a connection that is gone.
        prompt.set_string(0, "Connection lost");
        prompt.colours[0] = 143;
        prompt.lifetimes[0] = 200;
        aciShowPrompt(&prompt);
        netGameEndCountdown = NET_GAME_END_FRAMES;
        return;
    }
    if (netGameEndCountdown > 0 && --netGameEndCountdown == 0) {
        if (iscreen_game_calls.acsQuit)
            iscreen_game_calls.acsQuit();
        if (!pendingRTOID && !iscreen_in_town) {
            pendingRTOID = RTO_LOADING3_ID;
            if (!gameEndType)
                gameEndType = 7;
        }
    }
}

void net_menus_quant() {
    net_quant();
    // Attached in the menus (no game running): a server that refuses the restore ends the attachment there.
    if (net_game_on && !iscreen_in_town && net_game_end == NET_END_RESTORE_REFUSED) {
        net_game_on = 0;
        iscreen_show_connect_state(iscreen_connect_state_text(NET_END_NO_GREETING));
    }
}

int NetInit(NetGameEntry* entry) {
    progress("start");
    netGameEndCountdown = -1;
    const int clientId = net_attach_game(entry);
    if (!clientId)
        return 0;
    progress("1");
    net_game_on = 1;
    // The game announces departures unless someone else listens already.
    if (!netPlayerLeftFunction) netPlayerLeftFunction = announce_player_leaving;
    netIdStart(clientId);
    net_sync_time(10);
    progress("1.5");
    net_own_body = NetPlayerBody{};
    const char* name = iscreen_option_text(OPTION_PLAYER_NAME);
    if (!name || !*name)
        name = netDefaultPlayerName.c_str();
    const char* password = iscreen_option_text(OPTION_PASSWORD);
    if (!password || !*password)
        password = netDefaultPassword.c_str();
    net_send_buffer.register_player(name, password);
    net_chat_own_name = name;
    progress("2");
    net_own_body[2] = static_cast<uint8_t>(iscreen_option_value(OPTION_COLOR_TRIG));
    progress("3");
    net_send_player_body(net_own_body.bytes);
    progress("4");
    net_get_players();
    if (!net_socket.tcpSocket && !net_socket.udpSocket) {
        // The server closed the connection instead of answering the log-in: a wrong password, a name that is
        // taken in this game, or no room for another player. The player stays in the menus to change them.
        progress("refused");
        net_socket.close();
        net_send_buffer.reset();
        net_receive_clear();
        net_game_on = 0;
        net_game_end = NET_END_LOGIN_REFUSED;
        return 0;
    }
    progress("5");
    free_glory_places();
    netIdSetSerialOffset(net_server_table);
    progress("ok");
    return 1;
}

void open_world_network() {
    netWorldEntryStatus = net_set_world(CurrentWorld, MapRows);
    const int type = net_game_params.gameType;
    if (type == 0) {
        if (net_game_params.worldMap() == 0)
            openWorldLinks();
        aciPrepareWorldsMenu();
    } else if (type == 2) {
        if (gloryPlaceCount == 0)
            buildGloryPlaces();
        openWorldLinks();
        aciPrepareWorldsMenu();
    }

    const int world = gameObjectDispatcher.worldAtOpen;
    if (netWorldEntryStatus) {
        for (int i = 0; i < TntTable.count; ++i) {
            const TntCreature* barrel = TntTable.barrels[i];
            if (!barrel)
                continue;
            net_send_buffer.create_object(barrel->NetID, barrel->x, barrel->y, barrel->radius, 0);
            net_send_buffer.put32(0);
            net_send_buffer.end_event();
        }
        for (int i = 0; i < LocationEngineTable.count; ++i) {
            const LocationEngine* engine = LocationEngineTable.engines[i];
            if (!engine)
                continue;
            net_send_buffer.create_object(engine->NetID, engine->x, engine->y, engine->radius, 0);
            net_send_buffer.put8(engine->state);
            net_send_buffer.end_event();
        }
        if (type >= 0 && type <= 2 && net_game_params.cryptItems && validWorld(CurrentWorld)) {
            const CryptTable& crypts = cryptTables[CurrentWorld];
            for (int i = 0; i < crypts.count; ++i) {
                const SensorDataType& crypt = crypts.records[i];
                if ((crypt.sensorType == 3 || crypt.sensorType == 5) && crypt.contents != 41 &&
                    crypt.contents != 42 && crypt.contents != 43)
                    ektCreateItem(crypt.x, crypt.y, crypt.z, crypt.contents, CurrentWorld);
            }
        }
        if (validWorld(world) && WorldTable[world])
            for (ektItem* item = WorldTable[world]->items; item; item = ektNext(item))
                itemsDispatcher.place_item(item->x, item->y, item->placement, item->type, item->param1,
                                           item->param2, nullptr, 0);
    }
    if (validWorld(world) && WorldTable[world])
        ektFreeItemList(WorldTable[world]->items);
}

// The menus' network screen attaches by this.
static const bool menusNetInitLinked = [] {
    iscreenNetInit = NetInit;
    return true;
}();
