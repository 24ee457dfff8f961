// The requests the interface leaves for the player's unit, taken at the start of its driving: a world chosen for a
// jump and a vehicle chosen in the vehicles menu.
#include <cmath>

#include "core/game_random.h"
#include "world/effects/effect_dispatcher.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "world/interface_calls.h"
#include "network/net_clock.h"
#include "terrain/fixed_tables.h"
#include "units/tovrel_unit.h"
#include "units/unit_creation.h"
#include "units/unit_doors.h"
#include "units/unit_doors_internal.h"
#include "units/unit_requests.h"
#include "units/leave_burst.h"
#include "universe/ekt_actors.h"
#include "universe/world_table.h"

int32_t playerDeviceRequestA = 0;
int32_t playerDeviceRequestB = 0;
int aciWorldJumpRequest = -1;
int aciVehicleRequest = 0;

namespace {

// Codes of the vehicles menu's entries: 83000 + the entry.
constexpr int VEHICLE_MENU_CODE = 83000;

int round_half_away(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void tovrel_pending_requests(TovrelUnit& u) {
    if (aciWorldJumpRequest != -1) {
        const int w = aciWorldJumpRequest;
        aciWorldJumpRequest = -1;
        // A world the universe does not hold leaves the vehicle's world as it was.
        if (u.tovrel && w >= 0 && w < 10 && WorldTable[w]) u.tovrel->world = WorldTable[w];
        tovrel_leave_burst(u);
        u.doorBusy = 1;
        u.doorEngine = nullptr;
        u.doorState = DOOR_WORLD_JUMP;
        u.doorTimer = 120;
        u.dissolve(Int3(u.x, u.y, u.z), 83);
        doors::palette_transition(3, 120);
        u.collisionsOn = 0;
        u.switch_analysis(1);
        musicStop();
        u.stateTimes[3] = net_time();
        u.sendRequest = 1;
    }
    if (aciVehicleRequest != 0) {
        const int n = aciVehicleRequest - VEHICLE_MENU_CODE;
        aciVehicleRequest = 0;
        u.doorState = DOOR_VEHICLE_LEAVES;
        u.doorTimer = 100;
        u.doorBusy = 1;
        u.doorEngine = nullptr;
        vehicleChoice = n;
        doors::palette_transition(3, 100);
        u.switch_analysis(1);
        for (int i = 0; i < 5; ++i) {
            const int a = static_cast<int>(gameRandom(4096));
            const double c = fixed_cos(a), s = fixed_sin(a);
            effectDispatcher.createGenerator(u.x, u.y, u.z, u.x + round_half_away(100 * c),
                                             u.y + round_half_away(100 * s), u.z, round_half_away(5 * c),
                                             round_half_away(5 * s), 0, 0);
        }
        soundPlay(SOUND_BOOT, 1, 0);
    }
}
