// What a vehicle does at a sensor it touches: switches, impulses, door sensors, the repair, refill and random
// stations and the checkpoints; the stations' refills; the spawn points of the named places.
#include <cstring>

#include "core/game_random.h"
#include "world/ai_message.h"
#include "core/sound_effects.h"
#include "world/interface_calls.h"
#include "core/current_world.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors.h"
#include "units/unit_items.h"
#include "universe/ekt_items.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "units/ai_events.h"
#include "world/enter_center.h"
#include "world/location_engine.h"
#include "world/location_engine_types.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

namespace {

constexpr int32_t UNIT_ENERGY = 1 << 16;  // one unit of energy in 16.16

bool isPlayer(const TovrelUnit& unit) { return &unit == actionDispatcher.playerUnit; }

// The car's speed still drives the queue's guard counter, but the queued message shows its first line: the
// speed as a line mask would show nothing at a standstill and repeat or skip lines at other speeds (ruling).
void post(const TovrelUnit& unit, aiMessageId n, int color, int guard = 0) {
    aiMessageQueue.post(n, unit.speed, color, guard);
    aiMessageEntry* entry = aiMessageQueue.find(n);
    if (entry && entry != aiMessageQueue.current) entry->mask = 1;
}

void sound(int id) { soundPlay(static_cast<SoundID>(id), 0, 0); }

// The full charge of an item's type.
int32_t fullCharge(const StuffObject* item) {
    const int t = item->itemType;
    return ItemTypeTable && t >= 0 && t < ItemTypeCount && ItemTypeTable[t] ? ItemTypeTable[t]->param2 : 0;
}

// Refills or empties every cargo item of the kind; coded: the kind code follows and the interface item too.
bool fill(TovrelUnit& unit, int kind, int fillOn, bool coded) {
    bool changed = false;
    int guard = 0;
    for (StuffObject* item = unit.cargo; item && guard < ITEM_POOL_MAX; item = item->cargoNext, ++guard) {
        if (item->itemCode != kind) continue;
        bool one = false;
        if (fillOn) {
            const int32_t full = fullCharge(item);
            if (item->charges < full) {
                item->charges = full;
                one = true;
            }
        } else if (item->charges > 0) {
            item->charges = 0;
            one = true;
        }
        if (!one) continue;
        changed = true;
        if (!coded) continue;
        item->recompute_kind();
        if (isPlayer(unit)) interfaceCalls.refreshItem(item);
    }
    return changed;
}

// The luck threshold of a switch: true when it refuses. A positive threshold T refuses while LUCK is below a
// random value below T; a non-positive one refuses when T < -LUCK.
bool luckRefuses(int32_t threshold) {
    if (threshold > 0) return LUCK < static_cast<int32_t>(gameRandom(static_cast<uint32_t>(threshold)));
    return threshold < -LUCK;
}

// Type 1: a switch of a door or a latch, used with the action key.
void switchReaction(TovrelUnit& unit, SensorDataType* sensor) {
    LocationEngine* engine = sensor->engine;
    if (!unit.actionRequest || !engine) return;
    if (engine->type == ENGINE_DOOR) {
        auto* door = static_cast<DoorEngine*>(engine);
        if (luckRefuses(door->Luck)) {
            if (door->Luck > 0)
                for (int i = 0; i < door->links.count; ++i)
                    if (door->links.sensors && door->links.sensors[i]) door->links.sensors[i]->active = 0;
            return;
        }
        unit.actionRequest = 0;
        if (door->state == ENGINE_ACTIVE)
            door->deactivate();
        else
            door->activate();
    } else if (engine->type == ENGINE_TIRISTOR) {
        auto* latch = static_cast<TiristorEngine*>(engine);
        unit.actionRequest = 0;
        if (luckRefuses(latch->Luck) || (latch->Luck <= 0 && latch->state == ENGINE_ACTIVE)) return;
        latch->activate_hold();
    }
}

// Type 1 for a computer driver heading into a town: the town's door is switched when this switch belongs to it.
// The gate of the door answers by its type: an escave gate (1) closes the open door while the driver waits at
// an escave gate sensor, an elevator (2) or impulse escave (6) gate opens the closed one; a locked door stays.
void aiSwitchReaction(TovrelUnit& unit, SensorDataType* sensor) {
    LocationEngine* engine = sensor->engine;
    const AiEvent* e = unit.townEvent;
    if (!engine || engine->type != ENGINE_DOOR || !e || e->type != AI_EVENT_TOWN) return;
    int answer = 0;
    const EnterCenter* center = EnterCenter::find_by_engine(engine, &answer);
    if (!center || center != e->object) return;
    auto* door = static_cast<DoorEngine*>(engine);
    if (door->LockFlag) return;
    const SensorDataType* waiting = unit.waitingSensor;
    if (answer == ENGINE_ESCAVE && waiting && waiting->sensorType == SENSOR_ESCAVE_GATE &&
        door->state == ENGINE_ACTIVE)
        door->deactivate();
    else if ((answer == ENGINE_ELEVATOR || answer == ENGINE_IMPULSE_ESCAVE) && door->state == ENGINE_DEACTIVE)
        door->activate();
}

// Type 2: the push along the sensor's vector.
void impulse(TovrelUnit& unit, const SensorDataType* sensor) {
    unit.push(Real3(sensor->impulseX, sensor->impulseY, sensor->impulseZ), sensor->power, 0);
}

// Types 3-7 and 83: the sensor becomes the unit's door sensor of this frame.
void doorSensor(TovrelUnit& unit, SensorDataType* sensor) {
    if (actionDispatcher.passageCooldown > 0) actionDispatcher.passageCooldown = 50;
    if (unit.disguiseFlag) return;
    if (!unit.currentSensor || unit.currentSensor == unit.previousSensor) unit.currentSensor = sensor;
}

// Whether the unit used a station in the previous frame; the frame is remembered.
bool stationActedBefore(TovrelUnit& unit) {
    const bool before = unit.lastStationFrame == unit.frameCounter;
    unit.lastStationFrame = unit.frameCounter + 1;
    return before;
}

// Type 12: random choices until one changes something. After RANDOM_STATION_TRIES tries the energy choice
// ends it, so that a car with max energy of one unit or less cannot draw for ever.
void randomStation(TovrelUnit& unit) {
    post(unit, AI_MSG_RANDOM_STATION, 1);
    if (stationActedBefore(unit)) return;
    static const int codedFill[6] = {15, 19, 17, 14, 18, 16};
    static const int codedEmpty[3] = {14, 18, 16};
    for (int tries = 0;; ++tries) {
        const int choice = tries < RANDOM_STATION_TRIES ? static_cast<int>(gameRandom(6)) : 3;
        bool changed = false;
        switch (choice) {
        case 0:
            changed = fill_items(unit, 5, 1);
            changed = fill_items(unit, 6, 1) || changed;
            break;
        case 1:
            changed = fill_items(unit, 5, 0);
            changed = fill_items(unit, 6, 0) || changed;
            break;
        case 2:
            if (unit.energy < unit.maxEnergy - UNIT_ENERGY) {
                post(unit, AI_MSG_ENERGY_RESTORED, 1);
                unit.energy = unit.maxEnergy - UNIT_ENERGY;
                ektCheckTabuTasks(EKT_TASK_EVENT_ENERGY_RESTORED, 0, 0, 0);
                sound(41);
                return;
            }
            break;
        case 3:
            if (unit.energy > 0 || tries >= RANDOM_STATION_TRIES) {
                post(unit, AI_MSG_ENERGY_DRAINED, 1);
                unit.energy = 0;
                sound(96);
                return;
            }
            break;
        case 4:
            for (int k : codedFill) changed = fill_items_coded(unit, k, 1) || changed;
            break;
        default:
            for (int k : codedEmpty) changed = fill_items_coded(unit, k, 0) || changed;
            break;
        }
        if (changed) return;
    }
}

// Type 14: the checkpoint of the unit's progress, only in order.
void checkpoint(TovrelUnit& unit, SensorDataType* sensor) {
    if (sensor->sequence != unit.lightLevel) return;
    unit.light = unit.lightMax;
    sensor->active = 0;
    localMapProcess.add_map_point(sensor->x, sensor->y, sensor->z, 11, 0);
    ++unit.lightLevel;
    unit.oxygen = unit.oxygenMax;
    sound(60);
}

}  // namespace

int32_t item_full_charge(const StuffObject* item) { return item ? fullCharge(item) : 0; }

bool fill_items(TovrelUnit& unit, int kind, int fillOn) {
    const bool changed = fill(unit, kind, fillOn, false);
    if (!changed || !isPlayer(unit)) return changed;
    if (fillOn && (kind == 1 || kind == 2)) {
        post(unit, AI_MSG_KINDS_1_2_FILLED, 1);
        sound(39);
    } else if (fillOn && (kind == 5 || kind == 6)) {
        post(unit, AI_MSG_CHARGE_STATION, 2);
        sound(38);
    } else if (!fillOn && (kind == 5 || kind == 6)) {
        post(unit, AI_MSG_CHARGES_EMPTIED, 1);
        sound(96);
    }
    return changed;
}

bool fill_items_coded(TovrelUnit& unit, int kind, int fillOn) {
    const bool changed = fill(unit, kind, fillOn, true);
    if (!changed || !isPlayer(unit)) return changed;
    post(unit, fillOn ? AI_MSG_RIG_STATION : AI_MSG_RIGS_EMPTIED, fillOn ? 2 : 1);
    sound(fillOn ? 43 : 96);
    return changed;
}

void TovrelUnit::sensor_reaction(SensorDataType* sensor) {
    if (!sensor) return;
    switch (sensor->sensorType) {
    case 1: switchReaction(*this, sensor); break;
    case 2:
        impulse(*this, sensor);
        if (lastImpulseFrame == 0 || frameCounter - lastImpulseFrame >= 6) {
            sound(37);
            lastImpulseFrame = frameCounter;
        }
        break;
    case 3: case 4: case 5: case 6: case 7: case 83: doorSensor(*this, sensor); break;
    case 8:
        if (armor < 1) break;  // a wreck being destroyed is not mended back into a vehicle
        if (armor < maxArmor) {
            armor = maxArmor;
            post(*this, AI_MSG_REPAIR_STATION, 2);
            sound(40);
        }
        post(*this, AI_MSG_REPAIR_STATION, 1, 1);
        break;
    case 9:
        post(*this, AI_MSG_RIG_STATION, 1);
        if (!stationActedBefore(*this))
            for (int k : {15, 19, 17, 14, 18, 16}) fill_items_coded(*this, k, 1);
        break;
    case 10:
        post(*this, AI_MSG_PASSAGE_STATION, 1);
        if (passageCount < passageMax) {
            post(*this, AI_MSG_PASSAGE_STATION, 2);
            interfaceCalls.markWorldMenu();
            passageCount = passageMax;
            sound(42);
        }
        break;
    case 11:
        post(*this, AI_MSG_CHARGE_STATION, 1);
        fill_items(*this, 5, 1);
        fill_items(*this, 6, 1);
        break;
    case 12: randomStation(*this); break;
    case 14: checkpoint(*this, sensor); break;
    default: break;
    }
}

void TovrelUnit::ai_sensor_reaction(SensorDataType* sensor) {
    if (!sensor) return;
    const int type = sensor->sensorType;
    if (!sensor->active) {
        if (type == SENSOR_SPOT_GATE || type == SENSOR_ESCAVE_GATE || type == SENSOR_PASSAGE) {
            waitingSensor = sensor;
            waitingCounter = 0;
        }
        return;
    }
    sensor->Touch(this);
    const bool player = isPlayer(*this);
    switch (type) {
    case 1:
        if (!player) aiSwitchReaction(*this, sensor);
        break;
    case 2: impulse(*this, sensor); break;
    case 8:
        if (armor < 1) break;  // a wreck being destroyed is not mended back into a vehicle
        armor = maxArmor;
        repairFlag = 0;
        break;
    case 11:
        fill_items(*this, 5, 1);
        fill_items(*this, 6, 1);
        break;
    case 3: case 4: case 5: case 6: case 7:
        if (!player) doorSensor(*this, sensor);
        break;
    default: break;
    }
}

namespace {

const char* const placeNames[7] = {"Podish", "Incubator", "VigBoo", "Lampasso", "Ogorod", "ZeePa", "B-Zone"};
const SensorDataType* lastSpawn = nullptr;

}  // namespace

void reset_place_spawn() { lastSpawn = nullptr; }

void find_place_spawn(const char* place, int32_t& x, int32_t& y) {
    if (!place) return;
    int number = -1;
    for (int i = 0; i < 7; ++i)
        if (std::strcmp(place, placeNames[i]) == 0) number = i;
    if (number < 0 || SensorTable.count <= 0 || !SensorTable.sensors) return;
    const int count = SensorTable.count;
    SensorDataType** sorted = new SensorDataType*[static_cast<size_t>(count)];
    sort_by_y(count, SensorTable.sensors, sorted);
    int start = 0;
    for (int i = 0; i < count; ++i)
        if (sorted[i] == lastSpawn) start = i + 1;
    const SensorDataType* found = nullptr;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (int i = pass ? 0 : start; i < count && !found; ++i)
            if (sorted[i]->sensorType == 15 && sorted[i]->sequence == number) found = sorted[i];
        if (!start) break;
    }
    delete[] sorted;
    if (!found) return;
    lastSpawn = found;
    x = found->x;
    y = found->y;
}
