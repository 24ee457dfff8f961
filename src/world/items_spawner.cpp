// The network item spawner: crypts near the view are filled with universe items while few items are about.
#include <cstdlib>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "core/view_state.h"
#include "dynamics/moving_object.h"
#include "world/crypt_tables.h"
#include "terrain/map_geometry.h"
#include "world/unit_calls.h"
#include "world/universe_calls.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"

namespace {

// Fills crypts near the camera with new items during a network game. spawn_network_items passes a
// gate on the number of map items and a random draw, marks the suitable crypts through their state
// field, and creates items at the marked ones unless enough are already seen. The created items
// are laid out by place_world_items at the end. This helper steps the shared gameRandomState, so
// each call shifts later draws.
uint32_t draw() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

bool spawningCrypt(int type) { return type == 1 || type == 2 || type == 6 || type == 7; }

}  // namespace

bool ItemsDispatcher::spawn_gate_open() const {
    TovrelUnit* p = worldPlayerUnit();
    if (!p) return false;
    int mapItems = 0;
    for (BaseObject* o = tail; o; o = o->older) ++mapItems;
    // Integer division: with totalItems 50 the gate is open up to 11 map items and shut at 12.
    return mapItems < totalItems / 4;
}

void ItemsDispatcher::spawn_network_items() {
    if (!spawn_gate_open()) return;
    TovrelUnit* p = worldPlayerUnit();
    const int64_t c = worldRemoteUnitsSeen();
    const uint32_t r = draw();
    // The more remote units are seen, the rarer a pass: with 3, the draw must be a multiple of
    // 600. With none, each call goes on.
    if (c > 0 && r % static_cast<uint32_t>(200 * c) != 0) return;
    if (CurrentWorld < 0 || CurrentWorld >= CRYPT_WORLD_COUNT) return;
    CryptTable& table = cryptTables[CurrentWorld];
    // Widened by the player's size and speed, so a crypt must lie well inside the view to count.
    const int64_t margin = int64_t(worldUnitBody(p)->BaseObject::radius) + std::abs(worldUnitSpeed(p));
    int marked = 0;
    for (int i = 0; i < table.count; ++i) {
        SensorDataType& s = table.records[i];
        const bool near = spawningCrypt(s.sensorType) &&
                          std::abs(int64_t(wrapDY(s.y - ViewState::cameraY))) < ViewState::halfZoomY - margin &&
                          std::abs(int64_t(wrapDX(s.x - ViewState::cameraX))) < ViewState::halfZoomX - margin;
        s.state = near ? 1 : 0;
        if (near) ++marked;
    }
    if (seenItems >= marked) return;
    for (int i = 0; i < table.count; ++i) {
        const SensorDataType& s = table.records[i];
        if (!s.state) continue;
        if (s.sensorType == 1 || s.sensorType == 7) {
            worldCreateItem(s.x, s.y, s.z, worldRandomItemType(s.sensorType), CurrentWorld);
            continue;
        }
        for (uint32_t made = 0; draw() % 5 > made; ++made) {
            const int type = worldRandomItemType(draw() % 10 == 0 ? 6 : 2);
            const int32_t a1 = draw() & 4095, a2 = draw() & 4095;
            // A table value of 32768 gives an offset of 10. The two axes use separate angles, so
            // items scatter over a square, not a ring.
            const int iy = s.y + static_cast<int>((20LL * sinTable16[a1]) >> 16);
            const int ix = s.x + static_cast<int>((20LL * cosTable16[a2]) >> 16);
            worldCreateItem(ix, iy, s.z, type, CurrentWorld);
        }
    }
    place_world_items();
}
