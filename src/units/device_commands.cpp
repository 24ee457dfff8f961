// The per-frame device step of the vehicles' dispatcher: the replay of a remote carrier's device commands, the
// light and ring timers, the pending commands of the Protractor and the Ziru. Vivovoz, every running effect; and
// the final teleport.
#include "core/view_state.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "world/interface_calls.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "units/device_effect.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors.h"
#include "units/unit_doors_internal.h"
#include "units/unit_requests.h"
#include "units/leave_burst.h"
#include "universe/universe_state.h"
#include "world/local_map_process.h"

namespace {

// The pending commands the interface's events 58 and 59 leave (0: none).
int32_t& protractorCommand = playerDeviceRequestA;
int32_t& messiahCommand = playerDeviceRequestB;

constexpr int32_t LIGHT_FRAMES = 300;
constexpr int32_t RING_FRAMES = 300;
constexpr int LIGHT_HEIGHT = 512;

// One device's layout in the state record's device byte.
struct DeviceBits {
    int device;
    uint8_t commandBits;
    int shift;
    uint8_t startedBit;
    int32_t lateAge;
    int timeIndex;  // the command time in the unit's state-record times
};
constexpr DeviceBits kProtractorBits = {DEVICE_PROTRACTOR, PROTRACTOR_COMMAND_BITS, 0, PROTRACTOR_STARTED_BIT,
                                        PROTRACTOR_LATE_AGE, 1};
constexpr DeviceBits kMessiahBits = {DEVICE_MESSIAH, MESSIAH_COMMAND_BITS, 3, MESSIAH_STARTED_BIT, MESSIAH_LATE_AGE,
                                     2};

// Whether the command asks if its effect may start in a network game (the carrier's own side ended its running
// effects then): not the Protractor's 1 and 8 nor the Ziru. Vivovoz's 2 and 6, which do nothing there.
bool asks_in_network_game(int device, int command) {
    if (device == DEVICE_PROTRACTOR) return command != 1 && command != 8;
    return command != 2 && command != 6;
}

// A remote carrier's device byte that changed: a started command becomes the pending one (late when it was given
// longer ago than the device's limit); any other ends the device's running effects as on the carrier's side. A
// command outside the device's table is skipped. The dispatcher's byte follows the carrier's.
void replay(const DeviceBits& b, TovrelUnit* carrier, uint8_t& seen, int32_t& pending, int& late) {
    if (!carrier || (carrier->Status & STATUS_DRIVEN_HERE)) return;
    const uint8_t bits = carrier->keptDeviceByte & (b.commandBits | b.startedBit);
    if (bits == seen) return;
    seen = bits;
    const int command = ((bits & b.commandBits) >> b.shift) + 1;
    const DeviceCommand* row = device_command(b.device, command);
    if (!row) return;
    if (bits & b.startedBit) {
        pending = command;
        late = net_time() - carrier->stateTimes[b.timeIndex] > b.lateAge;
    } else if (asks_in_network_game(b.device, command)) {
        actionDispatcher.may_start(b.device, row->type);
    }
}

// The player's own command in a network game: the device byte, the command time and the state record to send.
void announce(const DeviceBits& b, TovrelUnit* carrier, uint8_t& seen, int command, bool started) {
    ActionDispatcher& d = actionDispatcher;
    if (!net_game_on || !carrier || carrier != d.playerUnit) return;
    seen = static_cast<uint8_t>((((command - 1) << b.shift) & b.commandBits) | (started ? b.startedBit : 0));
    carrier->keptDeviceByte = d.protractorByte | d.messiahByte;
    carrier->sendRequest = 1;
    carrier->stateTimes[b.timeIndex] = net_time();
}

void commandRingAtPlayer() {
    const TovrelUnit* p = actionDispatcher.playerUnit;
    actionDispatcher.commandRing.start(p ? p->screen_x : ViewState::centerX, p ? p->screen_y : ViewState::centerY,
                                       20, 300, 15);
}

}  // namespace

void ActionDispatcher::device_quant() {
    int lateProtractor = 0, lateMessiah = 0;
    if (net_game_on) {
        replay(kProtractorBits, holderOfItem37, protractorByte, protractorCommand, lateProtractor);
        replay(kMessiahBits, holderOfItem38, messiahByte, messiahCommand, lateMessiah);
    }

    if (ringTimer > 0) --ringTimer;
    if (lightTimer > 0) --lightTimer;
    if (lightTimer <= 0) {
        if (extraLight) extraLight->stop();
        extraLight = nullptr;
    } else if (playerUnit) {
        if (!extraLight)
            extraLight = localMapProcess.create_light_point(playerUnit->x, playerUnit->y, LIGHT_HEIGHT,
                                                            2 * playerUnit->BaseObject::radius, 63, 2);
        else
            extraLight->setPosition(playerUnit->x, playerUnit->y, LIGHT_HEIGHT);
    }

    const int pc = protractorCommand;
    protractorCommand = 0;
    if (TovrelUnit* carrier = holderOfItem37; pc && carrier) {
        lightTimer = 0;
        bool started = false;
        if (const DeviceCommand* row = device_command(DEVICE_PROTRACTOR, pc)) {
            auto start = [&](int late) {
                start_effect(row->type, carrier->x, carrier->y, carrier->z, row->duration, late);
                started = true;
            };
            // While the dissolving effect runs every other command is refused, also the two that do not ask
            // whether their effect may start.
            bool dissolving = false;
            for (const DeviceEffect* e = effectZones; e; e = e->next) dissolving |= e->type == EFFECT_DISSOLVE;
            switch (pc) {
            case 1:
                if (!net_game_on && !dissolving) start(0);
                break;
            case 7:
                if (may_start(DEVICE_PROTRACTOR, row->type) && !lateProtractor) start(0);
                break;
            case 8:
                if (!net_game_on && !dissolving) lightTimer = LIGHT_FRAMES;
                break;
            default:
                if (may_start(DEVICE_PROTRACTOR, row->type)) start(lateProtractor);
                break;
            }
            announce(kProtractorBits, carrier, protractorByte, pc, started);
        }
    }

    const int mc = messiahCommand;
    messiahCommand = 0;
    if (TovrelUnit* carrier = holderOfItem38; mc && carrier) {
        ringTimer = 0;
        bool started = false;
        if (const DeviceCommand* row = device_command(DEVICE_MESSIAH, mc)) {
            auto start = [&](int late) {
                start_effect(row->type, carrier->x, carrier->y, carrier->z, row->duration, late);
                started = true;
            };
            switch (mc) {
            case 2:
                if (!net_game_on && may_start(DEVICE_MESSIAH, row->type)) {
                    final_teleport(5);
                    started = true;
                }
                break;
            case 4:
            case 5:
                if (may_start(DEVICE_MESSIAH, row->type) && !lateMessiah) start(0);
                break;
            case 6:
                if (!net_game_on) {
                    ringTimer = RING_FRAMES;
                    commandRingAtPlayer();
                    soundPlay(SOUND_MESSIAH, 0, 0);
                }
                break;
            default:
                if (may_start(DEVICE_MESSIAH, row->type)) start(lateMessiah);
                break;
            }
            announce(kMessiahBits, carrier, messiahByte, mc, started);
        }
    }

    effects_quant();
}

void final_teleport(int kind) {
    ActionDispatcher& d = actionDispatcher;
    TovrelUnit* p = d.playerUnit;
    if (!Gamer || !p) return;
    p->doorState = DOOR_FINAL_EXIT;
    p->doorTimer = 120;
    interfaceCalls.sendEvent(ACI_EVENT_OPEN_INPUT_OVERLAY, nullptr, 0);
    tovrel_leave_burst(*p);
    camera_fly_to(p->x, p->y, 128, 0, 0, 121);
    doors::palette_transition(3, 120);
    p->doorBusy = 1;
    p->collisionsOn = 0;
    p->doorEngine = nullptr;
    p->switch_analysis(1);
    musicStop();
    d.finalTeleport = kind;
    d.spot1Done = d.signDone = 0;
}
