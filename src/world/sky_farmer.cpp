// Sky farmers: reading the waypoint file, turning fly farmers into sky farmers and back, the patrol along the
// waypoint keys with its crop drops, and the leaving at a cycle change.
#include "world/sky_farmer.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "terrain/map_geometry.h"
#include "terrain/model_catalogue.h"
#include "terrain/vmap.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"
#include "world/universe_calls.h"
#include "world/vlc_tables.h"

// Keeps the flying crop droppers of the open world and the waypoint table they steer by. Open
// reads the table, then takes the world's stored fly farmers and rebuilds each through
// create_sky_farmer; Close turns the listed ones back into stored records and frees the table. In
// between, Quant steers a farmer to its waypoint, and next_waypoint picks the following key and
// arms a crop drop. Farmers point into the table, so it has to outlive them.
SkyFarmerList skyFarmerList;

namespace {

constexpr int DROPS_AT_START = 10;
// Handed back with each returning farmer in place of its own cropLeft.
constexpr int CROP_LEFT_ON_RETURN = 25;

// Each draw moves the shared game generator on, so an added or dropped call changes the random
// values that later callers get.
uint32_t randomValue() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

}  // namespace

// ---- the waypoint table ----

void SkyFarmerList::free_waypoints() {
    for (int i = 0; i < waypointCount; ++i) waypoints[i].Close();
    delete[] waypoints;
    delete[] waypointByKey;
    waypoints = nullptr;
    waypointByKey = nullptr;
    waypointCount = 0;
}

XLoadStatus SkyFarmerList::read_waypoints(XReader& in, int32_t rowMask) {
    free_waypoints();
    uint32_t n = 0;
    XLoadStatus header = read_vlc_header(in, vlc_signature(VLC_SENSOR), SENSOR_RECORD_FIXED, n, BAD_SKY_FARMER_FORMAT);
    if (!header) return header;
    if (n == 0) return XLoadStatus::success();
    waypoints = new SensorDataType[n];
    // The parentheses zero the table; the loop below takes a null entry to mean that no record has
    // claimed the key yet.
    waypointByKey = new SensorDataType*[n]();
    waypointCount = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
        SensorDataType& r = waypoints[i];
        if (!r.load(in, static_cast<int>(i), rowMask)) {
            free_waypoints();
            return XLoadStatus::failure(BAD_SKY_FARMER_FORMAT);
        }
        // sensorType serves as the waypoint key and indexes a table of n entries, hence the range
        // check before its use.
        if (r.sensorType < 0 || r.sensorType >= static_cast<int32_t>(n)) {
            free_waypoints();
            return XLoadStatus::failure(BAD_SKY_FARMER_OBJECT);
        }
        // The first record of a key wins. With three records keyed 0, 2 and 2, key 2 leads to the
        // second record and key 1 stays null.
        if (!waypointByKey[r.sensorType]) waypointByKey[r.sensorType] = &r;
    }
    return XLoadStatus::success();
}

SensorDataType* SkyFarmerList::waypoint_of(int key) const {
    return key >= 0 && key < waypointCount ? waypointByKey[key] : nullptr;
}

// ---- the list ----

void SkyFarmerList::Open() {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(SKY_FARMER_WAYPOINT_FILE, bytes))
        xtAbortOnFailure(XLoadStatus::failure("CREATE/OPEN FAILURE",
                                              (std::string("File name:") + SKY_FARMER_WAYPOINT_FILE).c_str(), 1, 0));
    XReader in(bytes);
    xtAbortOnFailure(read_waypoints(in, MapRows > 0 ? MapRowMask : 0));

    UnitBaseListType::Open();
    // Without a patrol the fly farmers stay with the universe (unmoved while their world is open).
    if (waypointCount < SKY_FARMER_MIN_WAYPOINTS) return;
    for (const FlyFarmerState& f : worldTakeFlyFarmers())
        create_sky_farmer(f.x, f.y, f.dx, f.dy, f.crop, f.cropLeft, f.steps);
}

void SkyFarmerList::Close() {
    // The loop relies on FreeUnit moving tail on, and copies the farmer's values out before
    // freeing it.
    while (tail) {
        auto* farmer = static_cast<SkyFarmerObject*>(tail);
        FlyFarmerState f;
        f.crop = farmer->cropType;
        f.steps = 0;
        f.cropLeft = CROP_LEFT_ON_RETURN;
        f.dx = farmer->stepX;
        f.dy = farmer->stepY;
        f.x = farmer->x;
        f.y = farmer->y;
        worldKeepFlyFarmer(f);
        FreeUnit(farmer);
    }
    count = 0;
    // Comes after the farmers are gone, since their waypoint members point into these records.
    free_waypoints();
}

SkyFarmerObject* create_sky_farmer(int, int, int stepX, int stepY, int cropType, int cropLeft, int steps) {
    SkyFarmerList& list = skyFarmerList;
    if (list.waypointCount < SKY_FARMER_MIN_WAYPOINTS) return nullptr;
    // The start key avoids both ends: with 5 waypoints gameRandom(3) adds 0 to 2, which gives key
    // 1, 2 or 3.
    const int key = list.waypointCount == 2 ? 1 : 1 + static_cast<int>(gameRandom(list.waypointCount - 2));
    auto* farmer = new SkyFarmerObject;
    farmer->Init();
    // start is null when no record has this key; the farmer then begins at 0, 0 and its first
    // Quant makes it leave.
    SensorDataType* start = list.waypoint_of(key);
    farmer->waypoint = start;
    farmer->x = start ? (start->x & 2047) : 0;
    farmer->y = start ? wrapMapRow(start->y) : 0;
    farmer->z = 0;
    farmer->Status = 0;
    farmer->check_visible();
    farmer->set_active(0);
    const Object& proto = modelList.get(modelList.find("SkyFarmer"));
    farmer->copy_state(proto);
    farmer->radius = proto.radius;
    farmer->skyfarmer_start(farmer->x, farmer->y, static_cast<int>(randomValue() & 4095));
    farmer->stepX = stepX;
    farmer->stepY = stepY;
    farmer->cropType = cropType;
    farmer->cropLeft = cropLeft;
    farmer->steps = steps;
    if (cropType == 35) farmer->set_color_id(22);
    else if (cropType == 36) farmer->set_color_id(23);
    farmer->direction = (randomValue() & 1) == 0 ? -1 : 1;
    farmer->dropsLeft = DROPS_AT_START;
    farmer->dropCountdown = 0;
    list.Connect(farmer);
    return farmer;
}

void sky_farmers_leave() {
    for (BaseObject* p = skyFarmerList.tail; p; p = p->older) static_cast<SkyFarmerObject*>(p)->skyfarmer_leave();
}

// ---- one sky farmer ----

void SkyFarmerObject::Init() {
    GeneralObject::Init();
    ID = ID_SKY_FARMER;
    Status = STATUS_REMOVE;
}

// Needs a waypoint, which Quant checks before calling. With 5 waypoints, a farmer at key 3 going
// up computes 4, the last key, so it reverses and heads for 2 instead. The new waypoint may be
// null if its key has no record.
void SkyFarmerObject::next_waypoint() {
    const int last = skyFarmerList.waypointCount - 1;
    const int current = waypoint->sensorType;
    int key = current + direction;
    if (key <= 0) {
        direction = 1;
        key = current + 1;
    } else if (key >= last) {
        direction = -1;
        key = current - 1;
    }
    waypoint = skyFarmerList.waypoint_of(key);
    dropCountdown = 1;
}

void SkyFarmerObject::Quant() {
    // 1.
    check_visible();
    prevX = x;
    prevY = y;
    prevZ = z;
    x &= 2047;
    y = wrapMapRow(y);
    ++steps;

    // 2. The waypoint: reached within four radii; turned toward within seven, and farther off now and then.
    if (!waypoint) {
        // A key without a record in the file: the farmer has nowhere to fly and leaves.
        skyfarmer_leave();
    } else {
        const int dx = wrapDX(waypoint->x - x), dy = wrapDY(waypoint->y - y);
        const int64_t L = static_cast<int64_t>(std::sqrt(double(dx) * dx + double(dy) * dy));
        const int64_t r = BaseObject::radius;
        // With a radius of 20, a distance under 80 counts as arrived, 80 to 139 turns the farmer
        // every frame, and from 140 on it turns with a chance of one in three. Only that last case
        // draws a random number.
        if (L < 4 * r) next_waypoint();
        else if (L < 7 * r || randomValue() % 3 == 0) skyfarmer_heading(Real3(dx, dy, 0));
    }

    // 3. Drops and size while flying.
    if (skyfarmer_state == 0) {
        // next_waypoint sets the countdown to 1, so a flying farmer drops one item in the frame it
        // reaches a waypoint.
        if (dropCountdown > 0) {
            itemsDispatcher.place_item(x, y, z, cropType, 0, 1, nullptr, 1);
            --dropsLeft;
            --dropCountdown;
        }
        // The farmer shrinks as it unloads: 10 drops left give 0.4 + 0.6 = 1.0 of the copied size,
        // 9 give 0.94 and none 0.4. Both formulas agree at a countdown of 1.
        const double m = dropsLeft;
        if (dropCountdown > 0) scale_size = scale_size_copy * (2.0 / 5 + 2 * m / 50 + m * dropCountdown / 50);
        else scale_size = scale_size_copy * (2.0 / 5 + 3 * m / 50);
        if (dropsLeft <= 0) skyfarmer_leave();
    }

    // 4.
    motion_quant();
    if (z < -BaseObject::radius) Status = STATUS_REMOVE;
}
