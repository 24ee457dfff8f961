// The trigger engines: the train station pair and its smoke, the check-point course, the landslide trap and the
// item generator behind a door.
#include <cstring>

#include "core/current_world.h"
#include "core/game_random.h"
#include "dynamics/moving_object.h"
#include "world/unit_calls.h"
#include "world/world_flags.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "world/course_letters.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "world/location_engine_types.h"
#include "world/mobile_location.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

namespace {

// Only the exact, case-sensitive "None" matches. A null name gives false, so callers test for null
// separately.
bool isNone(const char* name) { return name && std::strcmp(name, "None") == 0; }

// A copied name: empty for "None".
std::string nameOrEmpty(const char* name) { return name && !isNone(name) ? std::string(name) : std::string(); }

// The engine of a named mobile location; none for an empty name.
LocationEngine* engineOf(const std::string& name) {
    // An empty name, which is also what "None" becomes, skips the lookup, so an unnamed location
    // simply has no engine.
    return name.empty() ? nullptr : LocationEngine::find_by_ml_name(name.c_str());
}

}  // namespace

// ---- train ----

void TrainEngine::Open(LocationKeys& keys) {
    LocationEngine::Open(keys);
    firstStation = keys.sensor("FirstStationName");
    secondStation = keys.sensor("SecondStationName");
    EffectID = keys.number("EffectID");
    // The sensors are used only once every key has been read well; the lines below dereference
    // both.
    if (!keys.ok()) return;
    count = 2;
    link_sensor(firstStation, this, 1);
    firstStation->stationMark = 0;
    link_sensor(secondStation, this, 1);
    secondStation->stationMark = 1;
    hazard = nullptr;
}

// Takes the next unused extra slot of DangerTable as the smoke of the first station. With EffectID
// 0, no station or no slot left, hazard stays null as Open set it. The radius is halved as an
// integer, so a station radius of 41 gives 20.
void TrainEngine::Link(LocationKeys&) {
    if (!EffectID || !firstStation || !DangerTable.dangers || DangerTable.nextExtra >= DangerTable.count) return;
    hazard = DangerTable.dangers[DangerTable.nextExtra++];
    hazard->place(firstStation->x, firstStation->y, WaterLevel, firstStation->radius / 2, 5);
    // The hazards near the view are found by y: the slot has moved, so the array is sorted again.
    if (VlcSorted.dangers) sort_by_y(DangerTable.count, DangerTable.dangers, VlcSorted.dangers);
}

// ---- check-point course ----

void CheckPointEngine::Open(LocationKeys& keys) {
    // Reads the course as parallel lists: entry i of checkSensors, checkNames and later
    // checkEngines belongs to the same check point. Open only stores the location names; Link
    // turns them into engines.
    LocationEngine::Open(keys);
    const int32_t n = keys.count("NumCheckSensor", SensorTable.count);
    for (int i = 0; i < n && keys.ok(); ++i) {
        SensorDataType* s = keys.sensor("SensorName");
        const char* name = keys.text("CheckLocationName");
        // Leaves before a sensor that failed to read is linked or stored, which keeps both lists
        // the same length.
        if (!keys.ok()) return;
        link_sensor(s, this, 1);
        checkSensors.push_back(s);
        checkNames.push_back(nameOrEmpty(name));
    }
    mainName = nameOrEmpty(keys.text("MainLocationName"));
    WrongCheckAction = keys.number("WrongCheckAction");
    if (!keys.ok()) return;
    // The expected sensor is numbered by letterOrder, which reaches 12: a shorter course is refused.
    if (n < CHECK_SENSOR_COUNT) {
        keys.fail("Bad Find Sensor", "NumCheckSensor");
        return;
    }
    type = ENGINE_CHECK_POINT;
    state = ENGINE_DEACTIVE;
}

// Open appends to the lists, so they must be emptied here. Otherwise a second Open would add
// behind the old entries and letterOrder's numbers would pick sensors of the earlier course.
void CheckPointEngine::Close() {
    checkSensors.clear();
    checkNames.clear();
    checkEngines.clear();
    mainName.clear();
    mainEngine = nullptr;
}

void CheckPointEngine::Link(LocationKeys&) {
    // The main engine and the check engines start disabled; SensorEvent enables them as the course
    // is passed.
    mainEngine = engineOf(mainName);
    if (mainEngine) mainEngine->enabled = 0;
    checkEngines.assign(checkSensors.size(), nullptr);
    for (size_t i = 0; i < checkSensors.size(); ++i) {
        checkEngines[i] = engineOf(checkNames[i]);
        if (checkEngines[i]) checkEngines[i]->enabled = 0;
    }
}

// Compares the touched sensor with the one the vehicle's own count expects next. The right one
// advances the count, and any other is handled by the bits of WrongCheckAction, where 0 ignores
// the mistake and 3 applies both penalties.
void CheckPointEngine::SensorEvent(GeneralObject* object, SensorDataType* sensor) {
    if (!object || object->ID != ID_TOVREL) return;
    TovrelUnit* unit = worldUnitOf(object);
    int32_t* passed = worldUnitCheckCount(unit);
    // The count indexes letterOrder, so only 0 to 6 is accepted. A vehicle that has reached 7 has
    // finished, and its further touches do nothing.
    if (!passed || *passed < 0 || *passed > 6) return;
    // An order read from a saved game may hold anything: a number outside the course expects no sensor.
    const int32_t expected = letterOrder[*passed];
    const bool known = expected >= 0 && static_cast<size_t>(expected) < checkSensors.size();
    if (known && checkSensors[static_cast<size_t>(expected)] == sensor) {
        LocationEngine* engine = checkEngines.empty() ? nullptr : checkEngines[static_cast<size_t>(expected)];
        // A check point without an engine neither advances the count nor brings a penalty.
        if (!engine) return;
        engine->enabled = 1;
        sensor->active = 0;
        ++*passed;
        // The touch made with the count at 6 raises it to 7 and opens the main engine.
        if (*passed == 7 && mainEngine) mainEngine->enabled = 1;
        return;
    }
    if (WrongCheckAction & 1) {
        // Subtracting from 32 lets the push go either way: a draw of 10 gives 22, a draw of 50
        // gives -18. Each draw has its own statement, which fixes their order; as call arguments
        // their order would be unspecified.
        const int dx = 32 - static_cast<int>(gameRandom(64));
        const int dy = 32 - static_cast<int>(gameRandom(64));
        const int dz = 32 - static_cast<int>(gameRandom(64));
        const int power = static_cast<int>(gameRandom(5));
        const int spin = static_cast<int>(gameRandom(5));
        worldUnitBody(unit)->push(Real3(dx, dy, dz), power, spin);
    }
    if (WrongCheckAction & 2) {
        // Starts the course again: every check engine is disabled and every sensor made active,
        // including those already passed. The main engine is left as it is.
        for (size_t i = 0; i < checkSensors.size(); ++i) {
            LocationEngine* engine = i < checkEngines.size() ? checkEngines[i] : nullptr;
            if (engine) {
                if (engine->type == ENGINE_TIRISTOR) engine->deactivate_hold();
                engine->enabled = 0;
            }
            if (checkSensors[i]) checkSensors[i]->active = 1;
        }
        *passed = 0;
    }
}

// ---- landslide trap ----

void LandSlideEngine::Open(LocationKeys& keys) {
    LocationEngine::Open(keys);
    // The four border sensors only supply corner positions, copied here in reading order, and are
    // linked to no engine. The signal sensor alone is linked to this one.
    for (int i = 0; i < 4; ++i) {
        SensorDataType* border = keys.sensor("BorderSensorName");
        if (!keys.ok()) return;
        link_sensor(border, nullptr, 0);
        cornerX[i] = border->x;
        cornerY[i] = border->y;
    }
    signal = keys.sensor("SignalSensorName");
    LifeTime = keys.number("LifeTime");
    if (!keys.ok()) return;
    link_sensor(signal, this, 1);
    type = ENGINE_LAND_SLIDE;
    state = ENGINE_DEACTIVE;
}

void LandSlideEngine::SensorEvent(GeneralObject*, SensorDataType*) {
    // Only the first touch after Open starts a slide, whatever object made it, since nothing here
    // sets the state back.
    if (state != ENGINE_DEACTIVE) return;
    state = ENGINE_ACTIVE;
    localMapProcess.create_land_slide(cornerX, cornerY);
}

// ---- item generator ----

void ItemGenerator::Open(LocationKeys& keys) {
    LocationEngine::Open(keys);
    sensor = keys.sensor("SensorName");
    doorName = nameOrEmpty(keys.text("DoorName"));
    if (!keys.ok()) return;
    link_sensor(sensor, this, 1);
    enabled = 1;
    type = ENGINE_ITEM_GENERATOR;
    state = ENGINE_DEACTIVE;
    countdown = 0;
    door = nullptr;
    const int flag = location_flag_index(location);
    // A location with a flag takes its item from the table entry of the same index. A flag already
    // at 0 leaves the generator disabled, so an item handed out earlier does not come again.
    if (flag >= 0) {
        const GeneratorItem& item = special_generator_items[flag];
        itemType = item.type;
        param1 = item.param1;
        param2 = item.param2;
        if (worldFlags[flag] == 0) enabled = 0;
    }
}

void ItemGenerator::Close() {
    doorName.clear();
    door = nullptr;
}

void ItemGenerator::Link(LocationKeys& keys) {
    door = nullptr;
    if (doorName.empty()) return;  // no door: the countdown starts at the first step
    // The door is named by its sensor, and the engine linked to that sensor is the door. That link
    // must exist before this runs, or the key fails.
    SensorDataType* s = find_sensor(doorName.c_str());
    if (!s || !s->engine) {
        keys.fail("Bad Door Object", doorName.c_str());
        return;
    }
    door = s->engine;
}

// Waits while the door is in ENGINE_DEACTIVE, then counts ActiveTime steps and places one item at
// the sensor. With ActiveTime 3, the step that sees the door open only sets the countdown, and the
// third step after it places the item.
void ItemGenerator::Quant() {
    if (state == ENGINE_DEACTIVE) {
        if (door && door->state == ENGINE_DEACTIVE) return;
        countdown = ActiveTime;
        state = ENGINE_ACTIVE;
        return;
    }
    if (countdown < 0) return;  // the item came (or ActiveTime was not positive): nothing more this visit
    // The countdown drops even without a sensor. After the step that reaches 0, the next one takes
    // it to -1, where the test above stops it for good.
    if (--countdown != 0 || !sensor) return;
    itemsDispatcher.place_item(sensor->x, sensor->y, sensor->z, itemType, param1, param2, nullptr, 0);
    const int flag = location_flag_index(location);
    // Clearing the flag records that the item was given; Open reads it to keep the generator
    // disabled.
    if (flag >= 0 && worldFlags[flag]) worldFlags[flag] = 0;
}
