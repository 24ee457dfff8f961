// EnterCenter: reading the centres of "location.lst", the free stack of gates, the nearest gate and the
// rotation of the stacks at world open.
#include "world/enter_center.h"

#include <cstdlib>
#include <cstring>

#include "core/game_random.h"
#include "lib/zurur/xerrh.h"
#include "network/net_connect.h"
#include "terrain/parser.h"
#include "terrain/vmap.h"
#include "world/entry_engine.h"
#include "world/location_engine_types.h"
#include "world/sensor_data.h"
#include "world/universe_calls.h"
#include "world/vlc_tables.h"

// Keeps, for each centre, which of its gates are free to use. `gates` holds the gates in file
// order and stays fixed after loading, while the first freeCount entries of `freeStack` are the
// free ones and change with get(), take() and release(). The town's busy word follows the stack:
// it is set when the last gate goes and cleared when one comes back to an empty stack. read_all()
// needs sensors that already point to their engines, and shuffle_all() works on the stacks it has
// filled.
EnterCenterTableType EnterCenterTable;

namespace {

// A difference taken the shorter way round a ring of `size` (size 0: as it is).
int64_t shorter(int64_t d, int64_t size) {
    if (size <= 0) return d;
    // The remainder keeps the sign of d, so both ends need folding: on a ring of 2048, 1500
    // becomes -548 and -2030 becomes 18.
    d %= size;
    if (d > size / 2) d -= size;
    if (d < -size / 2) d += size;
    return d;
}

// The first sensor of the world's table (file order) with this name; sensors without a name never match.
SensorDataType* firstSensorNamed(const char* name) {
    for (int i = 0; SensorTable.sensors && i < SensorTable.count; ++i) {
        SensorDataType* s = SensorTable.sensors[i];
        if (s && s->name && std::strcmp(s->name, name) == 0) return s;
    }
    return nullptr;
}

}  // namespace

// A failure leaves the arrays and links made so far in place; free() drops them.
XLoadStatus EnterCenter::load(Parser& list) {
    free();
    LocationKeys keys{list, {}};
    // The rotation at world open works in a buffer of ENTER_CENTER_MAX_GATES entries.
    const int32_t n = keys.count("MaxEnter", ENTER_CENTER_MAX_GATES);
    if (!keys.ok()) return keys.status;
    freeCount = 0;
    // A centre without gates ends here, with no town linked and its remaining keys unread.
    if (n == 0) return XLoadStatus::success();
    capacity = n;
    // The entries start as null, and the searches below rely on that to skip slots that a failed
    // load never filled.
    freeStack = new EnterEngine*[n]();
    gates = new EnterEngine*[n]();

    const int32_t kind = keys.number("ektObjectType");
    const char* name = keys.text("ektObjectName");
    if (!keys.ok()) return keys.status;
    int32_t* busy = nullptr;
    ektTarget* town = worldLinkTownCentre(kind, name, this, busy);
    if (!town) return XLoadStatus::failure(kind == 0 ? "Bad Escave Center Name" : "Bad Spot Center Name", name);
    // This must be set before the gates are released below: the first release() then clears the
    // town's busy word.
    busyFlag = busy;
    townTarget = town;

    for (int i = 0; i < n; ++i) {
        const char* sensorName = keys.text("SensorName");
        if (!keys.ok()) return keys.status;
        SensorDataType* s = firstSensorNamed(sensorName);
        if (!s) return XLoadStatus::failure("Bad Find Sensor", sensorName);
        LocationEngine* engine = s->engine;
        if (!engine || !is_entry_engine_type(engine->type)) return XLoadStatus::failure("Bad Location", sensorName);
        auto* gate = static_cast<EnterEngine*>(engine);
        // A gate serves one centre once: a second entry would put it on a stack twice.
        if (gate->center) return XLoadStatus::failure("Bad put Center", sensorName);
        gates[i] = gate;
        // Releasing in file order leaves the last gate of the file on top of the stack.
        release(gate);
        gate->center = this;
    }
    return XLoadStatus::success();
}

// The popped pointer stays in its slot just above the new top, where just_taken() reads it until
// the next release() overwrites it.
SensorDataType* EnterCenter::get() {
    if (freeCount <= 0) xtErrorLog.abort("Bad get Center");
    EnterEngine* gate = freeStack[--freeCount];
    if (freeCount == 0 && busyFlag) *busyFlag = 1;
    return gate->action;
}

EnterEngine* EnterCenter::just_taken() const {
    return freeStack && freeCount >= 0 && freeCount < capacity ? freeStack[freeCount] : nullptr;
}

// The caller must hand back only a gate that was taken before; the check here is on the count, not
// on duplicates.
void EnterCenter::release(EnterEngine* gate) {
    if (freeCount >= capacity) xtErrorLog.abort("Bad put Center");
    if (freeCount == 0 && busyFlag) *busyFlag = 0;
    freeStack[freeCount++] = gate;
}

// Swaps the gate with the top entry and lowers the count. Taking A from A B C leaves C B free with
// A just above them, so just_taken() returns A here too.
void EnterCenter::take(EnterEngine* gate) {
    if (freeCount <= 0) xtErrorLog.abort("Bad Locked Num Enter");
    int i = 0;
    while (i < freeCount && freeStack[i] != gate) ++i;
    if (i == freeCount) xtErrorLog.abort("Bad LockedCenter");
    --freeCount;
    freeStack[i] = freeStack[freeCount];
    freeStack[freeCount] = gate;
    if (freeCount == 0 && busyFlag) *busyFlag = 1;
}

// Taken gates are considered as well as free ones. Distances are compared squared, and both axes
// wrap, x at 2048 and y at MapRows.
EnterEngine* EnterCenter::nearest(int x, int y) const {
    EnterEngine* best = nullptr;
    int64_t bestDistance = 0;
    for (int i = 0; gates && i < capacity; ++i) {
        EnterEngine* gate = gates[i];
        if (!gate || !gate->action) continue;
        const int64_t dx = shorter(int64_t(x) - gate->action->x, 2048);
        const int64_t dy = shorter(int64_t(y) - gate->action->y, MapRows);
        const int64_t d = dx * dx + dy * dy;
        if (!best || d < bestDistance) {
            best = gate;
            bestDistance = d;
        }
    }
    return best;
}

// The nearest gate may itself be taken while another one is free. With none free, slot 0 holds the
// gate that was taken last, because that take emptied the stack.
SensorDataType* EnterCenter::choose(int x, int y) const {
    if (freeCount > 0) {
        EnterEngine* gate = nearest(x, y);
        return gate ? gate->action : nullptr;
    }
    return capacity > 0 && freeStack && freeStack[0] ? freeStack[0]->action : nullptr;
}

// The engines are not deleted and keep their `center` pointers, so no gate may take or release
// after this.
void EnterCenter::free() {
    delete[] freeStack;
    delete[] gates;
    freeStack = gates = nullptr;
    capacity = freeCount = 0;
    busyFlag = nullptr;
    townTarget = nullptr;
}

EnterCenter* EnterCenter::find_by_engine(const LocationEngine* door, int* type) {
    // A gate without a door has a null `door`, which a null argument would otherwise match.
    if (!door) return nullptr;
    for (int c = 0; c < EnterCenterTable.count; ++c) {
        EnterCenter& center = EnterCenterTable.centers[c];
        for (int i = 0; center.gates && i < center.capacity; ++i) {
            EnterEngine* gate = center.gates[i];
            if (!gate || !is_entry_engine_type(gate->type)) continue;
            // The type test above is what allows this downcast.
            if (static_cast<ElevatorEngine*>(gate)->door != door) continue;
            if (type) *type = gate->type;
            return &center;
        }
    }
    return nullptr;
}

void EnterCenter::shuffle_all() {
    if (net_game_on) return;
    for (int c = 0; c < EnterCenterTable.count; ++c) {
        EnterCenter& center = EnterCenterTable.centers[c];
        const int32_t n = center.freeCount;
        // The draw comes before the test for an empty stack, so each centre uses one call whatever
        // its count.
        const uint32_t r = gameRandom(n > 0 ? static_cast<uint32_t>(n) : 0u);
        if (n <= 0 || n > ENTER_CENTER_MAX_GATES) continue;
        // The stack's own entries (the gates in file order at world open) rotated by r.
        EnterEngine* buffer[ENTER_CENTER_MAX_GATES];
        // With 4 gates and r = 1, the order 0 1 2 3 becomes 1 2 3 0, so gate 0 is now on top.
        for (int i = 0; i < n; ++i) buffer[i] = center.freeStack[(r + i) % n];
        for (int i = 0; i < n; ++i) center.freeStack[i] = buffer[i];
    }
}

XLoadStatus EnterCenter::read_all(Parser& list) {
    free_all();
    LocationKeys keys{list, {}};
    const int32_t n = keys.count("NumEnterCenter", ENTER_CENTER_MAX_COUNT);
    if (!keys.ok()) return keys.status;
    // Gates and town links keep pointers to these elements, so the array must stay where it is
    // until free_all().
    EnterCenterTable.centers = new EnterCenter[n > 0 ? n : 1];
    // The count is set before the loop so that free_all() also reaches centres left half loaded by
    // a failure.
    EnterCenterTable.count = n;
    for (int i = 0; i < n; ++i) {
        XLoadStatus s = EnterCenterTable.centers[i].load(list);
        if (!s.ok()) return s;
    }
    return XLoadStatus::success();
}

// Works on an empty table too, which read_all() relies on when it calls this first.
void EnterCenter::free_all() {
    for (int i = 0; i < EnterCenterTable.count; ++i) EnterCenterTable.centers[i].free();
    delete[] EnterCenterTable.centers;
    EnterCenterTable = {};
}
