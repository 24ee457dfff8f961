// The timed effects of the two story devices (the Protractor, item code 37, and the Ziru. Vivovoz, code 38): one
// running effect, the command tables of both devices and the global points and rings the effects drive.
#pragma once

#include <cstdint>

#include "world/effects/wave_ring.h"

class TovrelUnit;

// The two devices, named by their item codes.
enum DeviceKind : int { DEVICE_PROTRACTOR = 37, DEVICE_MESSIAH = 38 };

// Effect types: 1 and 3-8 belong to the Protractor, 9-13 to the Ziru. Vivovoz; 0 is a finished effect.
enum DeviceEffectType : int32_t {
    EFFECT_FINISHED = 0,
    EFFECT_DOORS = 1,
    EFFECT_SIZE = 3,
    EFFECT_BARRIER = 4,
    EFFECT_LURE = 5,
    EFFECT_LIFT = 6,
    EFFECT_BURROW = 7,
    EFFECT_DISSOLVE = 8,
    EFFECT_CLOAK = 9,
    EFFECT_TELEPORT = 10,  // not a list effect: the final teleport starts at once
    EFFECT_DROP = 11,
    EFFECT_FIRE = 12,
    EFFECT_DISGUISE = 13,
};

// Durations that keep an effect running until a later command or the loss of the device ends it.
constexpr int32_t EFFECT_UNTIL_ENDED_PROTRACTOR = (1 << 24) + 69;
constexpr int32_t EFFECT_UNTIL_ENDED_MESSIAH = (1 << 24) + 24;
// Frames of the start phase: the first running frame of a Protractor effect is the one whose timer is
// duration - 70, of a Ziru. Vivovoz effect the one whose timer is duration - 25.
constexpr int32_t PROTRACTOR_START_FRAMES = 69;
constexpr int32_t MESSIAH_START_FRAMES = 24;

// A network replay is late (skips the start phase) when the command was given more than this many network time
// units (1/256 s) ago: 3.5 s for the Protractor, 1.25 s for the Ziru. Vivovoz.
constexpr int32_t PROTRACTOR_LATE_AGE = 896;
constexpr int32_t MESSIAH_LATE_AGE = 320;

// The bits of the device byte of a unit's state record.
constexpr uint8_t PROTRACTOR_COMMAND_BITS = 0x07;
constexpr uint8_t PROTRACTOR_STARTED_BIT = 0x40;
constexpr uint8_t MESSIAH_COMMAND_BITS = 0x38;
constexpr uint8_t MESSIAH_STARTED_BIT = 0x80;

// One row of a device's command table: the effect it starts (0: none) and its duration.
struct DeviceCommand {
    int32_t type;
    int32_t duration;
};
// The row of command c (Protractor 1-8, Ziru. Vivovoz 1-6); null for a command outside the table.
const DeviceCommand* device_command(int device, int command);
// The device that owns an effect type (DEVICE_PROTRACTOR for 1-8, DEVICE_MESSIAH for 9-13), 0 for none.
int effect_device(int32_t type);

// Where the dispatcher's first barrier effect stands (the shots' barrier finder); false when none runs.
bool find_device_barrier(int32_t& x, int32_t& y, int32_t& z);

// One node of the dispatcher's list of running effects (newest first).
struct DeviceEffect {
    int32_t type = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t timer = 0;     // counts down by 1 a frame
    int32_t duration = 0;
    int32_t signSounding = 0;  // the start's looping sign sound is still to be stopped
    DeviceEffect* next = nullptr;
    DeviceEffect* previous = nullptr;

    // One frame: the timer goes down; the end action when it falls below 1 (the type becomes 0), else the running
    // action. `carrier` is the unit that carries the effect's device, or null (its actions are then skipped).
    void quant(TovrelUnit* carrier);
    // Timer 0 and the end action at once.
    void end_now(TovrelUnit* carrier);
    // The first frame after the start phase.
    bool first_running_frame() const;
    // The start phase is over (this frame included).
    bool running() const;

private:
    void running_action(TovrelUnit* carrier);
    void end_action(TovrelUnit* carrier);
};

// The point the insects head for while the Protractor's lure runs; y = -1 when none is set.
struct InsectAttractor {
    int32_t x = -1, y = -1, z = -1;
    bool set() const { return y != -1; }
    void clear() { x = y = z = -1; }
};
extern InsectAttractor insectAttractor;

// One of the three screen rings the effects show (a wave ring and its running flag).
struct EffectRing {
    WaveRing ring;
    int32_t running = 0;
    void start(int x, int y, int radius, int maximum, int step) {
        ring.init(x, y, radius, maximum, step);
        running = 1;
    }
    void stop() { running = 0; }
};

// The final teleport of the player (kind 5, the Ziru. Vivovoz's command 2): the game ends through the passage
// logic. Nothing without a universe player or a player's unit.
void final_teleport(int kind);
