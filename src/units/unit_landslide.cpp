// The landslide test of the vehicle step: four points around the unit at twice its radius start a landslide.
#include "units/unit_landslide.h"

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "network/net_connect.h"
#include "units/tovrel_unit.h"
#include "world/local_map_process.h"

namespace {
constexpr int LANDSLIDE_CONTACTS = 80;
}  // namespace

void tovrel_landslide_test(TovrelUnit& unit) {
    if (CurrentWorld != 1 || net_game_on || unit.softGroundFrames <= LANDSLIDE_CONTACTS) return;
    const int64_t d = 2 * int64_t{unit.radius};
    int xs[4], ys[4];
    int angle = static_cast<int>(gameRandom(4096));
    for (int i = 0; i < 4; ++i) {
        const int a = angle & 4095;
        xs[i] = unit.x + static_cast<int>((d * cosTable16[a]) >> 16);
        ys[i] = unit.y + static_cast<int>((d * sinTable16[a]) >> 16);
        angle -= 1280 - static_cast<int>(gameRandom(341));
    }
    localMapProcess.create_land_slide(xs, ys);
    unit.softGroundFrames = -unit.softGroundFrames;
}
