// Fish warriors: the set-up, the roam, hunt and chase steering with its speed limit, the barrier, the steering
// commands of the body, the explosion on contact, the network life cycle, and the list with its population.
#include "world/fish_warrior.h"

#include <cmath>

#include "core/current_world.h"
#include "core/game_random.h"
#include "dynamics/moving_object.h"
#include "dynamics/vehicle_motion.h"
#include "terrain/map_geometry.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/vmap.h"
#include "world/barrier.h"
#include "world/bullet_object.h"
#include "world/creature_population.h"
#include "world/horde.h"
#include "world/unit_calls.h"

// Keeps a population of swimming bodies that hunt the player's vehicle and blow up on contact.
// Open allocates them in one array, sets each up and links it into the list. In each visible frame
// Quant chooses a steering vector, blends it into the wanted velocity vx, vy, vz, runs the body's
// motion, and then gives traction and rudder commands that bring the body's real heading and speed
// toward that velocity. Touch ends a fish by removal in single play. In a network game it ends in
// a dead state, which network_timer later turns back into a living fish elsewhere.
FishWarriorList fishWarriorList;

namespace {

constexpr int FISH_HEIGHT = 10;
constexpr int FISH_BASE_SPEED = 20;
constexpr int FISH_ACCELERATION = 5;
constexpr int32_t FISH_DAMAGE = 6553600;  // 100.0 in 16.16
constexpr int FISH_SINGLE_TIMER = 2000;
constexpr int FISH_CHASE_FRAMES = 100;
constexpr int FISH_DEAD_FRAMES = 30;
constexpr int FISH_TRACTION = 83;
constexpr int FISH_RUDDER_LIMIT = 512;
constexpr double HEADING_UNITS = 651.8986469044033;  // 4096 / 2 pi

// Advances the shared gameRandomState, so adding, dropping or reordering a draw changes what later
// draws give.
uint32_t randomValue() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

const BaseObject& body(const TovrelUnit& unit) { return *worldUnitBody(&unit); }

// How many fish warriors the opening world holds.
int population() {
    if (!net_game_on) return CurrentWorld == 6 ? 32 : 0;
    const int32_t extra = net_game_extra;
    if (CurrentWorld == 1) return extra == 4 ? 512 : extra == 3 ? 2 : 16;
    if (CurrentWorld == 6) return extra == 3 ? 2 : 16;
    return 0;
}

}  // namespace

// Open gives each fish a null target, so null is passed on here until Quant has taken a target
// from worldPlayerUnit.
bool FishWarrior::in_play(const TovrelUnit* unit) {
    return worldCreatureMayChase(unit);
}

void FishWarrior::Init() {
    GeneralObject::Init();
    ID = ID_FISH_WARRIOR;
    state = FISH_ALIVE;
}

void FishWarrior::init(int px, int py, int pz, int base, int heading, int accel, int time, int m, int model,
                       TovrelUnit* who, int dmg) {
    baseSpeed = base;
    speedLimit = base;
    // The first wanted velocity points along the heading, in 4096 units to the turn: base 20 and
    // heading 1024 give vx 0 and vy 20.
    vx = round_to_int(base * std::cos(heading * 2 * M_PI / 4096));
    vy = round_to_int(base * std::sin(heading * 2 * M_PI / 4096));
    vz = 0;
    acceleration = accel;
    timer = time;
    mode = m;
    // An index outside the model list is skipped, and the rest of the set-up still runs.
    if (model >= 0 && model < modelList.count) copy_state(modelList.get(model));
    x = px & 2047;
    y = wrapMapRow(py);
    z = pz;
    check_visible();
    set_active(0);
    switch_analysis(0);
    Status = 0;
    set_color_id(7);
    place(1, x, y, z, 0, heading, 0);
    target = who;
    chaseCounter = 0;
    damage = dmg;
}

// Each component lies in -127..128. All three can be 0, and Quant then leaves the velocity as it
// is.
Int3 FishWarrior::random_vector() {
    Int3 s;
    s.z = 128 - static_cast<int>(randomValue() & 255);
    s.y = 128 - static_cast<int>(randomValue() & 255);
    s.x = 128 - static_cast<int>(randomValue() & 255);
    return s;
}

Int3 FishWarrior::roam() {
    // In the other 49 of 50 cases the zero vector tells Quant to keep the present velocity, so a
    // roaming fish swims straight between turns.
    if (randomValue() % 50 != 0) return Int3();
    const Int3 s = random_vector();
    speedLimit = static_cast<int32_t>(gameRandom(static_cast<uint32_t>(baseSpeed > 0 ? baseSpeed : 0)));
    return s;
}

void FishWarrior::Quant() {
    check_visible();
    // A dead fish warrior of a network game is neither seen nor touched until it comes back.
    if (net_game_on && state == FISH_DEAD) Visibility = 0;
    // Out of sight a fish neither steers nor moves; only its network timer goes on.
    if (Visibility) {
        Int3 s;
        auto toTarget = [&] {
            const BaseObject& t = body(*target);
            return Int3(wrapDX(t.x - x), wrapDY(t.y - y), t.z - z);
        };
        // The mode only fills s, the direction to accelerate in. A branch that leaves s at zero
        // changes no velocity this frame.
        switch (mode) {
        case FISH_ROAM:
            s = roam();
            break;
        case FISH_HUNT:
            if (in_play(target)) {
                // A hunt runs in bursts of 100 frames. With the counter at 0, 14 draws in 15 start
                // a new burst at full speed, which steers from the next frame on. Of the rest, one
                // in four (1 in 60 overall) swerves at random with a low limit: base 20 gives 20
                // >> 2 = 5, so a limit below 5. The counter then stays 0 and the draw is repeated
                // next frame.
                if (chaseCounter > 0) {
                    s = toTarget();
                    --chaseCounter;
                } else if (randomValue() % 15 != 0) {
                    chaseCounter = FISH_CHASE_FRAMES;
                    speedLimit = baseSpeed;
                } else if ((randomValue() & 3) == 0) {
                    s = random_vector();
                    speedLimit = static_cast<int32_t>(gameRandom(static_cast<uint32_t>(baseSpeed >= 4 ? baseSpeed >> 2 : 0)));
                }
            } else {
                s = roam();
                // The player becomes the target again, but the chase waits for the next frame's
                // in_play test; this frame only roams.
                target = worldPlayerUnit();
            }
            break;
        case FISH_CHASE:
            if (in_play(target)) {
                s = toTarget();
            } else {
                target = worldPlayerUnit();
                s = roam();
            }
            break;
        default:
            break;
        }
        const int l = vector_length(s);
        if (l != 0) {
            // Adds a step of about acceleration in length toward s, however far the target is: s
            // (300, 400, 0) has length 500, and acceleration 5 gives (3, 4, 0).
            Int3 v = Int3(vx, vy, vz) +
                     vector_div_round(Int3(s.x * acceleration, s.y * acceleration, s.z * acceleration), l);
            const int speed = vector_length(v);
            // Scales the velocity back while keeping its direction: (18, 24, 0) has speed 30, and
            // a limit of 20 makes it (12, 16, 0).
            if (speed > speedLimit)
                v = vector_div_round(Int3(v.x * speedLimit, v.y * speedLimit, v.z * speedLimit), speed);
            vx = v.x;
            vy = v.y;
            vz = v.z;
        }

        Int3 b;
        // The push weakens with distance: 30 at the centre, 15 at 40 and 0 at 80. The wanted
        // velocity is not changed, so the fish goes on trying to swim its old way.
        if (find_barrier(b.x, b.y, b.z)) {
            const Int3 d(wrapDX(x - b.x), wrapDY(y - b.y), z - b.z);
            const int bl = vector_length(d);
            if (bl <= BARRIER_REACH) push(Real3(d.x, d.y, d.z), (2400 - 30 * bl) / 80, 0);
        }
        // Heading and speed are read after this call, so the commands below answer the pose it
        // leaves.
        motion_quant();
        // The body swims along its own y axis: turned a quarter turn, that axis is the forward one.
        const Matrix33 quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
        forward = A_l2g * quarter;
        const int h = round_to_int(std::atan2(forward(1, 0), forward(0, 0)) * HEADING_UNITS) & 4095;
        const int currentSpeed = static_cast<int>(V.y);
        // A lowered limit is temporary: once the whole part of the speed equals it, the base speed
        // is restored. With limit 4 and V.y 4.6 the limit becomes 20, and the test below already
        // orders forward traction.
        if (currentSpeed == speedLimit && speedLimit != baseSpeed) speedLimit = baseSpeed;

        // The signed turn from the body's heading to the wanted one, in -2047..2048, so the fish
        // turns the shorter way: wanted 100 and heading 4000 give 196. The rudder takes the
        // opposite sign, -196, and is held within 512, an eighth of a turn.
        int a = (fixed_atan2(vy, vx) - h) & 4095;
        if (a > 2048) a -= 4096;
        int rudderValue = -a;
        if (rudderValue > FISH_RUDDER_LIMIT) rudderValue = FISH_RUDDER_LIMIT;
        if (rudderValue < -FISH_RUDDER_LIMIT) rudderValue = -FISH_RUDDER_LIMIT;
        if (speedLimit > currentSpeed) command(CMD_FORWARD, FISH_TRACTION);
        else if (speedLimit < currentSpeed) command(CMD_BACKWARD, FISH_TRACTION);
        command(CMD_SET_RUDDER, rudderValue);
    }
    // Stands outside the visibility test because a dead fish is kept invisible and could otherwise
    // never count down to its return.
    if (net_game_on) network_timer();
}

void FishWarrior::explode() {
    explode_at_point(Int3(x, y, z), 8, 1, 0, 0, -1);
}

// One counter serves both phases: an alive fish explodes when it runs out, and a dead one returns
// at a random place with 900 or more frames to live. Touch sets the same 30 dead frames, so both
// kinds of death come back through here.
void FishWarrior::network_timer() {
    if (--timer > 0) return;
    if (state == FISH_ALIVE) {
        explode();
        timer = FISH_DEAD_FRAMES;
        state = FISH_DEAD;
        return;
    }
    const int px = static_cast<int>(randomValue() & 2047);
    // Without map rows the row is 0, which avoids a modulo by zero.
    const int py = MapRows > 0 ? static_cast<int>(randomValue() % static_cast<uint32_t>(MapRows)) : 0;
    place(1, px, py, FISH_HEIGHT, 0, heading, 0);
    state = FISH_ALIVE;
    timer = 900 + static_cast<int32_t>(gameRandom(900));
}

void FishWarrior::Touch(GeneralObject* other) {
    if (!other || other->ID != ID_TOVREL) return;
    // One explosion only: a fish warrior already gone this pass (or dead in a network game) touches nothing.
    if ((Status & STATUS_REMOVE) || state == FISH_DEAD) return;
    TovrelUnit* unit = worldUnitOf(other);
    if (worldUnitDisguised(unit)) return;
    worldUnitHit(unit, damage, nullptr);
    explode();
    // Single play only flags the fish. Its memory belongs to the list's array, so it must not be
    // deleted on its own.
    if (net_game_on) {
        state = FISH_DEAD;
        timer = FISH_DEAD_FRAMES;
    } else {
        Status |= STATUS_REMOVE;
    }
}

void FishWarriorList::Open() {
    UnitListType::Open();
    // An array left by a world that was never closed is not linked any more: only its memory goes.
    delete[] warriors;
    warriors = nullptr;
    warriorCount = 0;
    const int n = population();
    if (n <= 0) return;
    // Must come before the first creature_draw or creature_place. Each fish takes its heading
    // first and its place second, and another order would populate the world differently.
    creature_draws_start(DRAWS_FISH_WARRIORS);
    const int model = modelList.find("FishWarrior");
    warriors = new FishWarrior[static_cast<size_t>(n)];
    warriorCount = n;
    for (int i = 0; i < n; ++i) {
        FishWarrior& f = warriors[i];
        f.Init();
        const int heading = static_cast<int>(creature_draw() & 4095);
        int px = 0, py = 0;
        creature_place(px, py);
        // The single-play value is never counted down, since Quant calls network_timer only in a
        // network game.
        const int time = net_game_on ? 1200 + static_cast<int>(gameRandom(1200)) : FISH_SINGLE_TIMER;
        f.init(px, py, FISH_HEIGHT, FISH_BASE_SPEED, heading, FISH_ACCELERATION, time, FISH_HUNT, model, nullptr,
               FISH_DAMAGE);
        // The list now points into the array, so the array must not be moved or deleted while its
        // members are linked.
        Connect(&f);
    }
}

void FishWarriorList::Close() {
    // The members are unlinked first; deleting the array before this would leave the list pointing
    // at freed memory.
    UnitListType::Close();
    delete[] warriors;
    warriors = nullptr;
    warriorCount = 0;
}

void FishWarriorList::FreeUnit(BaseObject* object) { Disconnect(object); }
