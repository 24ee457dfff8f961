// LocationEngine: the engine table of a world, reading "location.lst", the switching operations, the sound, the
// per-frame step and the network state of an engine.
#include "world/location_engine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/current_world.h"
#include "dynamics/moving_object.h"
#include "world/game_lists.h"
#include "network/net_catalogue.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "core/view_state.h"
#include "core/world_object.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "terrain/parser.h"
#include "terrain/vmap.h"
#include "world/enter_center.h"
#include "world/location_engine_types.h"
#include "world/mobile_location.h"
#include "world/unit_calls.h"
#include "world/vlc_tables.h"

// Loads, switches and steps the engines that drive a world's mobile locations. load_all opens the
// tables and reads the list: each part creates an engine that reads its own keys, then all engines
// are linked, and the enter centres are read last. In play quant_all steps the enabled engines,
// and switch_to gives a location its new target phase and plays the sound. state holds the local
// setting and netState the last one sent or received. Key errors stick in LocationKeys, so loading
// stops at the first one.
LocationEngineTableType LocationEngineTable;
int32_t threall_open = 0;

namespace {

const char* const kNameNotFound = "Parser: Name not found";

// A difference taken the shorter way round a ring of `size` (size 0: as it is).
int shorter(int d, int size) {
    if (size <= 0) return d;
    d %= size;
    if (d > size / 2) d -= size;
    if (d < -size / 2) d += size;
    return d;
}

// Without a map mask, non-negative rows pass through unchanged.
int rowMask() { return MapRowMask > 0 ? MapRowMask : 0x7fffffff; }

// The candidate location of Part k is skipped in this world.
bool partSkipped(int k) {
    if (CurrentWorld < 0 || CurrentWorld >= SKIP_WORLD_COUNT) return false;
    const SkipTable& t = skipTables[CurrentWorld];
    if (!t.ids || !t.order) return false;
    // The first realCount entries of order name the candidates that stay; a part is skipped if its
    // number is the id of a later entry.
    for (int i = t.realCount < 0 ? 0 : t.realCount; i < t.count; ++i) {
        const int o = t.order[i];
        if (o >= 0 && o < t.count && t.ids[o] == k) return true;
    }
    return false;
}

// Entries the engine array needs: NumEngine plus the real locations minus the candidates.
int32_t engineSlots(int32_t numEngine) {
    // With 20 engines, 6 candidates and 2 real ones this gives 16; in a network game no real ones
    // are counted, giving 14. The result is held between 0 and numEngine.
    int64_t n = numEngine;
    if (CurrentWorld >= 0 && CurrentWorld < SKIP_WORLD_COUNT) {
        const SkipTable& t = skipTables[CurrentWorld];
        n += int64_t(net_game_on ? 0 : t.realCount) - t.count;
    }
    return n < 0 ? 0 : static_cast<int32_t>(n > numEngine ? numEngine : n);
}

void releaseEngines() {
    for (int i = 0; i < LocationEngineTable.count; ++i) {
        LocationEngine* e = LocationEngineTable.engines[i];
        if (!e) continue;
        e->Close();
        delete e;
    }
    delete[] LocationEngineTable.engines;
    // Clearing the whole table leaves count at 0, so a second release finds nothing to delete.
    LocationEngineTable = {};
}

}  // namespace

// ---- keys ----

void LocationKeys::fail(const char* message, const char* subject) {
    // Only the first failure is kept, so the reported key is the one where reading went wrong.
    if (status.ok()) status = XLoadStatus::failure(message, subject);
}

const char* LocationKeys::text(const char* key) {
    if (!ok()) return nullptr;
    if (!parser.try_find_key(key)) {
        fail(kNameNotFound, key);
        return nullptr;
    }
    const char* t = parser.next_token();
    if (!t) fail(kNameNotFound, key);
    return t;
}

// Returns 0 on failure too, so callers must check ok() before trusting a 0. Parsing stops at the
// first non-digit: "12abc" reads as 12, while text with no leading number fails.
int32_t LocationKeys::number(const char* key) {
    const char* t = text(key);
    if (!t) return 0;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t, &end, 10);
    // The explicit limits matter where long is wider than 32 bits, since strtol reports no range
    // error there.
    if (end == t || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        fail("Bad Location", key);
        return 0;
    }
    return static_cast<int32_t>(v);
}

int32_t LocationKeys::count(const char* key, int32_t max) {
    const int32_t n = number(key);
    if (!ok()) return 0;
    if (n < 0 || n > max) {
        fail("Bad Location", key);
        return 0;
    }
    return n;
}

SensorDataType* LocationKeys::sensor(const char* key, const char* badText) {
    const char* name = text(key);
    if (!name) return nullptr;
    SensorDataType* s = find_sensor(name);
    if (!s) fail(badText, name);
    return s;
}

// ---- the base engine ----

void LocationEngine::Open(LocationKeys& keys) {
    const char* name = keys.text("MLName");
    if (!name) return;
    location = nullptr;
    // "None" leaves the engine without a location; such an engine counts as dormant and at rest,
    // and switch_to ignores it.
    if (std::strcmp(name, "None") != 0) {
        location = MobileLocation::find(name);
        if (!location) {
            keys.fail("Bad Find MLName", name);
            return;
        }
    }
    ActivePhase = keys.number("ActivePhase");
    DeactivePhase = keys.number("DeactivePhase");
    ActiveTime = keys.number("ActiveTime");
    DeactiveTime = keys.number("DeactiveTime");
    SoundID = keys.number("SoundID");
    if (!keys.ok()) return;
    // The phase table has four entries: larger indices would read past it.
    if (ActivePhase > 3 || DeactivePhase > 3) {
        keys.fail("Bad Location", "ActivePhase");
        return;
    }
    if (location) {
        const int x0 = location->x0 + location->offsetX, x1 = location->x1 + location->offsetX;
        const int y0 = location->y0 + location->offsetY, y1 = location->y1 + location->offsetY;
        // Measuring the short way keeps a location across the seam intact: from 2000 to 40 dx is
        // -88, so the centre lies at 2000 + 44 = 2044. The radius adds both half extents, which is
        // never less than the half diagonal.
        const int dx = shorter(x0 - x1, 2048);
        const int dy = shorter(y0 - y1, MapRows);
        x = (x0 + std::abs(dx) / 2) & 2047;
        y = (y0 + std::abs(dy) / 2) & rowMask();
        radius = std::abs(dx / 2) + std::abs(dy / 2);
    }
    state = netState = ENGINE_DEACTIVE;
    enabled = 1;
    remoteChanged = 0;
    NetID = net_game_on ? netIdCreate(NETCLASS_LOCATION_ENGINE) : 0;
}

int LocationEngine::dormant() const { return !location || location->dormant; }

int LocationEngine::at_rest() const {
    if (!location) return 1;
    // At rest means the step after the current one is the target. The counter wraps, so with 10
    // steps, step 9 is at rest for target 0.
    int next = location->stepCounter + 1;
    if (next == location->totalSteps) next = 0;
    return next == location->target ? 1 : 0;
}

void LocationEngine::set_phase(int phase) {
    if (!location) return;
    location->set_target(phase >= 0 && phase < 4 ? location->phases[phase] : -1);
}

void LocationEngine::switch_to(int32_t newState, int setTimer, int frames) {
    if (!enabled || !location) return;
    // State and timer are set even for a dormant location, but it gets no target phase and makes
    // no sound. A disabled engine keeps its old state.
    state = newState;
    if (setTimer) set_timer(frames);
    set_moving(1);
    if (location->dormant) return;
    set_phase(newState == ENGINE_ACTIVE ? ActivePhase : DeactivePhase);
    play_sound();
}

// Tests the current frame against the view with a margin of the frame's full size, the short way
// round in both directions. Missing frames or a frame number out of range count as not near, which
// also silences play_sound.
int LocationEngine::frame_near_view() const {
    if (!location || !location->frames || location->currentFrame < 0 ||
        location->currentFrame >= location->frameCount)
        return 0;
    const MobileFrame& f = location->frames[location->currentFrame];
    const int fx = f.x + location->offsetX, fy = f.y + location->offsetY;
    const int dy = shorter(((fy - f.height / 2) & rowMask()) - ViewState::cameraY, MapRows);
    const int dx = shorter(((fx - f.width / 2) & 2047) - ViewState::cameraX, 2048);
    return std::abs(dy) <= f.height + ViewState::halfZoomY && std::abs(dx) <= f.width + ViewState::halfZoomX;
}

int location_engine_sound(int soundId, int* panned) {
    int p = 0, sound = -1;
    switch (soundId) {
    case 1: sound = 27; p = 1; break;
    case 2: sound = 44; break;
    case 3: sound = 58; break;
    case 4: sound = 57; break;
    case 5: sound = 62; p = 1; break;
    case 6: sound = 63; p = 1; break;
    case 7: sound = 37; break;
    default: break;
    }
    if (panned) *panned = p;
    // Unlisted ids give -1, which play_sound treats as silence.
    return sound;
}

void LocationEngine::play_sound() {
    if (!frame_near_view()) return;
    int panned = 0;
    const int sound = location_engine_sound(SoundID, &panned);
    if (sound < 0) return;
    if (panned) {
        const MovingObject* player = worldPlayerBody();
        // Panned sounds need a player to measure from; the others play without one.
        if (!player) return;
        // The global qualifier is needed because the member SoundID hides the type of the same
        // name.
        soundPlay(static_cast<::SoundID>(sound), 0, shorter(player->x - x, 2048));
    } else {
        soundPlay(static_cast<::SoundID>(sound), 0, 0);
    }
}

void LocationEngine::send_state() {
    // Recorded before sending, so netState matches what the others are told. The body is the
    // single byte that net_event reads back.
    netState = state;
    net_send_buffer.update_object(NetID, x, y, 0);
    net_send_buffer.put8(state);
    net_send_buffer.end_event();
}

// ---- the table ----

LocationEngine* LocationEngine::find_by_ml_name(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < LocationEngineTable.count; ++i) {
        LocationEngine* e = LocationEngineTable.engines[i];
        if (e && e->location && std::strcmp(e->location->name, name) == 0) return e;
    }
    return nullptr;
}

XLoadStatus LocationEngine::read_list(Parser& list) {
    // The centres of the last list point at its engines: both go together.
    EnterCenter::free_all();
    releaseEngines();
    LocationKeys keys{list, {}};
    const int32_t numEngine = keys.count("NumEngine", LOCATION_MAX_COUNT);
    if (!keys.ok()) return keys.status;
    const int32_t slots = engineSlots(numEngine);
    // One spare entry keeps the array non-empty when no slots are needed.
    LocationEngineTable.engines = new LocationEngine*[slots + 1]();
    LocationEngineTable.size = slots;
    for (int k = 0; k < numEngine; ++k) {
        const int32_t part = keys.number("Part");
        if (!keys.ok()) return keys.status;
        // Parts must be numbered 0, 1, 2 and so on in file order, since partSkipped matches
        // candidates by this number.
        if (part != k) return XLoadStatus::failure("Bad Number of Part", "Part");
        if (partSkipped(k)) continue;
        const int32_t type = keys.number("EngineType");
        if (!keys.ok()) return keys.status;
        LocationEngine* engine = create_location_engine(type);
        if (!engine) return XLoadStatus::failure("Bad Location", "EngineType");
        // More engines than the world's candidates leave room for: the file and the world disagree.
        if (LocationEngineTable.count >= LocationEngineTable.size) {
            delete engine;
            return XLoadStatus::failure("Bad Location", "Part");
        }
        // Entered in the table before Open, so an engine whose keys fail is still freed by the
        // next releaseEngines.
        LocationEngineTable.engines[LocationEngineTable.count++] = engine;
        engine->Open(keys);
        if (!keys.ok()) return keys.status;
    }
    // Linking waits until all engines exist, so an engine can refer to one that comes later in the
    // list.
    for (int i = 0; i < LocationEngineTable.count; ++i) {
        LocationEngineTable.engines[i]->Link(keys);
        if (!keys.ok()) return keys.status;
    }
    return EnterCenter::read_all(list);
}

void LocationEngine::load_all() {
    open_vlc_tables();
    char* name = worldPath("location.lst");
    Parser list(name);
    // The path is a heap string owned by this function, released once the parser has been built
    // from it.
    delete[] name;
    xtAbortOnFailure(read_list(list));
    for (int i = 0; i < DangerTable.count; ++i) DangerTable.dangers[i]->openWord = 0;
    threall_open = 0;
}

void LocationEngine::free_all() {
    releaseEngines();
    close_vlc_tables();
    EnterCenter::free_all();
}

void LocationEngine::quant_all() {
    quant_vlc_tnt();
    for (int i = 0; i < LocationEngineTable.count; ++i) {
        LocationEngine* e = LocationEngineTable.engines[i];
        if (e && e->enabled) e->Quant();
    }
    quant_vlc_dangers();
}

void LocationEngine::net_event(const NetEventRecord& event) {
    // Serials start at 1, so serial 1 addresses engines[0]; serial 0 gives -1 and is rejected.
    const int index = netIdSerial(event.id) - 1;
    if (index < 0 || index >= LocationEngineTable.count || !LocationEngineTable.engines[index])
        return;
    LocationEngine* e = LocationEngineTable.engines[index];
    XReader body = event.body();
    const uint8_t value = body.u8();
    // A body too short for the byte is dropped before anything in the engine changes.
    if (body.failed()) return;
    if (netWorldEntryStatus == 0) e->NetID = event.id;
    e->netState = value;
    // The local state is left alone; remoteChanged only marks that the received value differs, and
    // an equal value does not clear an earlier mark.
    if (e->netState != e->state) e->remoteChanged = 1;
}
