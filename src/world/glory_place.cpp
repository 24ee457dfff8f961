// Glory places: their list, where each lies, its light, and the player taking it.
#include "world/glory_place.h"

#include "core/current_world.h"
#include "core/game_random.h"
#include "dynamics/moving_object.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/light_point.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "network/net_catalogue.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "terrain/vmap.h"
#include "terrain/object_dynamics.h"
#include "world/universe_calls.h"
#include "world/local_map_process.h"
#include "world/net_stat_events.h"
#include "world/unit_calls.h"

namespace {

constexpr int GLORY_BORDER_ROWS = 300;  // worlds 0 to 2 keep places this far from the top and the bottom
constexpr int GLORY_GROUND_BITS = DS_GROUND | DS_WHEEL | DS_STEER_WHEEL;

const int byte4Places[4][2] = {{1341, 5971}, {486, 5648}, {1607, 6315}, {80, 7281}};
const int byte5Places[2][2] = {{620, 14771}, {1756, 2447}};
const int byte7First[2] = {1358, 7036};
const int byte7Places[11][2] = {{390, 1266}, {1858, 1849}, {1869, 232}, {696, 86},   {1145, 1210}, {1987, 1043},
                                {2021, 8},   {150, 378},   {910, 2014}, {1232, 717}, {307, 385}};

// One draw of the glory places' own random state: the new state modulo n (0 when n is 0 or less).
int gloryRandom(int n) {
    gloryRandomState = static_cast<int32_t>(gameRandomStep(static_cast<uint32_t>(gloryRandomState)));
    return n > 0 ? static_cast<int>(static_cast<uint32_t>(gloryRandomState) % static_cast<uint32_t>(n)) : 0;
}

// Whether the light is still one of the map processes' live objects (not back in its pool, nor freed with them).
bool lightIsLive(const LightPoint* light) {
    for (int i = 0; localMapProcess.live && i < localMapProcess.count; ++i)
        if (localMapProcess.live[i] == light) return true;
    return false;
}

bool rowsLoaded(int y) {
    if (!vMap || MapRows <= 0) return false;
    for (int r = y - GLORY_REACH; r < y + GLORY_REACH; ++r) {
        const size_t row = static_cast<size_t>(r & MapRowMask);
        if (row >= vMap->rowData.size() || !vMap->rowData[row]) return false;
    }
    return true;
}

}  // namespace

void GloryPlace::init(int n) {
    ID = ID_GLORY_PLACE;
    active = 1;
    z = GLORY_HEIGHT;
    Status = 0;
    light = nullptr;
    index = n;
    switch (net_game_extra) {
    case 4:
        world = 1;
        x = byte4Places[n % 4][0];
        y = byte4Places[n % 4][1];
        return;
    case 5:
        world = 2;
        x = byte5Places[n % 2][0];
        y = byte5Places[n % 2][1];
        return;
    case 7:
        if (n == 0) {
            world = 1;
            x = byte7First[0];
            y = byte7First[1];
        } else if (n >= 1 && n <= 11) {
            world = 4;
            x = byte7Places[n - 1][0];
            y = byte7Places[n - 1][1];
        } else {
            // Past the table: no place.
            world = -1;
            active = 0;
            x = y = 0;
        }
        return;
    default:
        break;
    }
    if (n == 0) {
        world = gloryRandom(3);
    } else {
        do world = gloryRandom(10);
        while (world == 7 || (net_game_extra == 6 && world == 8));
    }
    int width = 0, height = 0;
    worldMapSize(world, width, height);
    x = gloryRandom(width);
    if (world >= 3) y = gloryRandom(height);
    else if (height > 2 * GLORY_BORDER_ROWS) y = GLORY_BORDER_ROWS + gloryRandom(height - 2 * GLORY_BORDER_ROWS);
    else y = height / 2;  // a map of 600 rows or fewer: its middle row
}

void GloryPlace::free() {
    if (light && lightIsLive(light)) light->stop();
    light = nullptr;
}

int32_t gloryPlaceCount = 0;
GloryPlace* gloryPlaces = nullptr;
int32_t gloryPlaceIndex = 0;
int32_t gloryRandomState = 0;

void free_glory_places() {
    delete[] gloryPlaces;
    gloryPlaces = nullptr;
    gloryPlaceCount = 0;
    gloryPlaceIndex = 0;
}

void GloryPlace::free_all() {
    for (int i = 0; gloryPlaces && i < gloryPlaceCount; ++i) gloryPlaces[i].free();
}

void GloryPlace::Quant() {
    if (CurrentWorld != world || !active) return;
    if (!rowsLoaded(y)) {
        free();
        return;
    }
    const MovingObject* player = worldPlayerBody();
    if (!player) return;
    if (!light) light = localMapProcess.create_light_point(x, y, GLORY_HEIGHT, GLORY_REACH, 32, 6);
    const int64_t dx = wrapDX(player->x - x), dy = wrapDY(player->y - y);
    if (dx * dx + dy * dy >= GLORY_REACH * GLORY_REACH || !(player->dynamicState & GLORY_GROUND_BITS)) return;

    // Taken: a fading light, five waves around it, and the score.
    free();
    localMapProcess.create_light_point(x, y, GLORY_HEIGHT, GLORY_REACH, 32, 1);
    for (int i = 0; i < 5; ++i) {
        const int px = x - gloryRandom(2 * GLORY_REACH) + GLORY_REACH;
        const int py = y - gloryRandom(2 * GLORY_REACH) + GLORY_REACH;
        effectDispatcher.createDeform(Int3(px, py, GLORY_HEIGHT), 1, 1);
    }
    active = 0;
    ++gloryPlaceIndex;
    worldNetStatEvent(NET_STAT_CHECK_POINT);
    if (gloryPlaceIndex == gloryPlaceCount) worldNetStatEvent(NET_STAT_FINISH);
    net_send_player_body(net_own_body.bytes);
    soundPlay(SOUND_SUCCESS, 0, 0);
}
