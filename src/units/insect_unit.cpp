// Insects: the swarm's creation, the pushes and pull of every frame, the straight step off screen, the catch by
// the player's vehicle and the new place of an insect that was hit.
#include "units/insect_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/current_world.h"
#include "core/game_random.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "universe/player_cash.h"
#include "lib/zurur/xrto.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_players.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/device_effect.h"
#include "units/tovrel_unit.h"
#include "units/unit_creation.h"
#include "universe/ekt_random.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/world_table.h"
#include "world/local_map_process.h"

// Runs a swarm of insects that head for the player's vehicle or the lure's point and push away
// from what is near them. Open builds the array, links each insect into the list and draws its
// kind; Close unlinks before it frees. In a frame the list first lets every PreQuant gather pushes
// in aimVector, then every Quant adds the pull, averages the sum and either drives the insect or,
// off screen, steps it straight. Touch pays for a catch, and replace moves the same insect
// elsewhere instead of removing it.
InsectList insectList;

namespace {

constexpr int32_t INSECT_MAX_SPEED = 5;
constexpr int32_t INSECT_BASE_SPEED = 3;
constexpr int32_t OFF_SCREEN_Z = 80;
constexpr int INSECT_PLACE_MODE = 16;          // on the terrain
constexpr int INSECT_MAP_POINT = 2;            // the mark left where an insect was hit
constexpr int32_t FLEE_REACH = 5;              // neighbours push within this many of their radii

int32_t roundAway(double v) { return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// An angle brought to -2047..2048.
int32_t signedAngle(int32_t a) {
    // A full circle is 4096 units, so 3000 becomes -1096 and the turn goes the shorter way.
    a &= 4095;
    return a > 2048 ? a - 4096 : a;
}

// The push of one neighbour away from the insect at wrapped offset (dx, dy) from it.
void addPush(InsectUnit& insect, const BaseObject& other) {
    const int32_t dx = wrapDX(insect.x - other.x), dy = wrapDY(insect.y - other.y);
    // A cheap box test on the insect's own attackRadius comes before the square root.
    if (std::abs(dy) >= insect.attackRadius || std::abs(dx) >= insect.attackRadius) return;
    const int64_t d = static_cast<int64_t>(std::sqrt(double(dx) * dx + double(dy) * dy));
    const int64_t reach = int64_t{FLEE_REACH} * other.radius;
    // Distance 0 gives no direction and would divide by zero below; the second test also returns
    // when reach is 0.
    if (d == 0 || d >= reach) return;
    const int64_t s = insect.maxSpeed;
    // Falls linearly from maxSpeed to 0 at reach: with speed 5, radius 20 and distance 40 it is 5
    // - 200 / 100 = 3.
    const int64_t push = s - d * s / reach;
    insect.aimVector[0] += static_cast<int32_t>(push * dx / d);
    insect.aimVector[1] += static_cast<int32_t>(push * dy / d);
    ++insect.neighbours;
}

}  // namespace

bool insects_in_world(int world, int noCycleLeft) {
    return world != 4 && world != 6 && world != 7 && !noCycleLeft;
}

void InsectUnit::Init() {
    ID = ID_INSECT;
    ActionUnit::Init(static_cast<ObjectStack*>(nullptr));
}

void InsectUnit::setup(InsectList& list) {
    maxSpeed = INSECT_MAX_SPEED;
    wanderSpeed = INSECT_BASE_SPEED;
    const int32_t r1 = static_cast<int32_t>(gameRandom(5000));
    const int32_t r2 = static_cast<int32_t>(gameRandom(5000));
    goal[0] = x + 2500 - r2;
    goal[1] = y + 2500 - r1;
    goal[2] = z;
    int32_t* counts = list.kindCounts;
    const uint32_t r3 = ektRandomValue();
    // The zero test makes the first insect of a swarm kind 2 and keeps the divisor from being 0.
    // Later ones get rarer: about 1 in 100 while one exists, 1 in 200 with two. Kind 1 is drawn
    // the same way below, with 10 for 100.
    if (counts[2] == 0 || r3 % (static_cast<uint32_t>(counts[2]) * 100u) == 0) {
        kind = 2;
    } else {
        const uint32_t r4 = ektRandomValue();
        kind = counts[1] == 0 || r4 % (static_cast<uint32_t>(counts[1]) * 10u) == 0 ? 1 : 0;
    }
    ++counts[kind];
    set_color_id(INSECT_COLOUR_ID[kind]);
}

void InsectUnit::PreQuant() {
    ActionUnit::PreQuant();
    // offscreen_step changes only x and y, so the height is fixed here.
    if (!Visibility) z = OFF_SCREEN_Z;
    aimVector[0] = aimVector[1] = aimVector[2] = 0;
    neighbours = 0;
    // Leaving here keeps neighbours at 0, so Quant neither averages nor spreads the insects and
    // they gather at the lure.
    if (insectAttractor.set()) return;
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) addPush(*this, *p);
    for (BaseObject* p = insectList.tail; p; p = p->older)
        if (p != this) addPush(*this, *p);
}

void InsectUnit::Quant() {
    ActionUnit::Quant();
    if (!(Status & STATUS_START_HINT)) return;
    aimVector[2] = 0;
    if (insectAttractor.set()) {
        goal[0] = insectAttractor.x;
        goal[1] = insectAttractor.y;
        goal[2] = insectAttractor.z;
    } else if (const TovrelUnit* player = actionDispatcher.playerUnit) {
        goal[0] = player->x;
        goal[1] = player->y;
        goal[2] = player->z;
    } else {
        goal[0] = x;
        goal[1] = y;
        goal[2] = z;
    }
    const int32_t dx = wrapDX(goal[0] - x), dy = wrapDY(goal[1] - y);
    // The factor 4 holds the pull to a quarter of maxSpeed: offset (100, 0) at speed 5 gives 500 /
    // 400 = 1 before the frame ratio. At the goal f is 0 and the division is skipped.
    const int64_t f = 4 * static_cast<int64_t>(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (f != 0) {
        aimVector[0] += static_cast<int32_t>(xtFrameRatio * static_cast<double>(int64_t{dx} * maxSpeed / f));
        aimVector[1] += static_cast<int32_t>(xtFrameRatio * static_cast<double>(int64_t{dy} * maxSpeed / f));
    }
    // The pull is already in the sum and is averaged too: pushes of 3 and 4 plus a pull of 1, with
    // two neighbours, give 8 / 2 = 4.
    if (neighbours != 0)
        for (int32_t& v : aimVector) v = roundAway(static_cast<double>(v) / neighbours);
    desiredHeading = fixed_atan2(aimVector[1], aimVector[0]) & 4095;
    const double ax = aimVector[0], ay = aimVector[1], az = aimVector[2];
    acceleration = static_cast<int32_t>(std::sqrt(ax * ax + ay * ay + az * az));
    if (Visibility)
        drive_control();
    else
        offscreen_step();
}

void InsectUnit::offscreen_step() {
    int32_t r = 0;
    if (gear < 0) {
        speedTarget = -wanderSpeed;
        // In reverse the rear must point along the desired heading, hence the half turn of 2048.
        r = desiredHeading - heading + 2048;
    } else {
        speedTarget = wanderSpeed;
        r = desiredHeading - heading;
    }
    // Limits the turn to an eighth of a circle per step. From heading 4000 to 100 the difference
    // -3900 becomes 196, and the sum wraps to 100.
    r = std::clamp(signedAngle(r), -512, 512);
    // From here on desiredHeading holds the turn just made, not a direction.
    desiredHeading = r;
    heading = (heading + r) & 4095;
    const int32_t dx = roundAway(speedTarget * double(fixed_cos(heading)));
    const int32_t dy = roundAway(speedTarget * double(fixed_sin(heading)));
    x = (x + dx) & MAP_WIDTH_MASK;
    y = wrapMapRow(y + dy);
    dynamicState = 6;
    aimVector[0] = dx;
    aimVector[1] = dy;
    aimVector[2] = 0;
}

void InsectUnit::replace() {
    // The mark needs the old position, so it is added before place moves the insect.
    localMapProcess.add_map_point(x, y, z, INSECT_MAP_POINT, heading);
    const int32_t nx = (1023 - static_cast<int32_t>(gameRandom(2047))) & MAP_WIDTH_MASK;
    const int32_t below = MapRowMask ? static_cast<int32_t>(gameRandom(static_cast<uint32_t>(MapRowMask))) : 0;
    const int32_t ny = wrapMapRow(MapRowMask / 2 - below);
    place(INSECT_PLACE_MODE, nx, ny, z, 0, -heading, 0);
}

void InsectUnit::Touch(GeneralObject* other) {
    if (!other) return;
    if (other->ID == ID_TOVREL) {
        if (other->Status & STATUS_DRIVEN_HERE) {
            soundPlay(SOUND_CRACK, 0, wrapDX(x - other->x));
            aciCash += INSECT_WORTH[kind];
            ektCheckTabuTasks(kind == 2 ? EKT_TASK_EVENT_GOLDEN_BEEB_CRUSHED : EKT_TASK_EVENT_BEEB_CRUSHED, 1, 0, 0);
            if (net_game_on) {
                const uint32_t cash = static_cast<uint32_t>(aciCash);
                // The cash goes into bytes 4 to 7, lowest byte first: 258 is stored as 2, 1, 0, 0.
                for (int i = 0; i < 4; ++i) net_own_body[4 + i] = static_cast<uint8_t>(cash >> (8 * i));
                net_send_player_body(&net_own_body);
            }
        }
        // A vehicle not driven here also displaces the insect, but without pay. The kind stays, so
        // the insect is worth the same at its next catch.
        replace();
    } else if (other->ID == ID_BULLET || other->ID == ID_JUMP_BALL) {
        replace();
    }
}

int InsectUnit::TestCollisions() {
    // Walks only the dispatcher's list, so insects are not tested against each other here.
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older)
        if (p->Visibility == 1) collide(*static_cast<MovingObject*>(p));
    return 0;
}

void InsectList::Open() {
    UnitListType::Open();
    delete[] insects;
    insects = nullptr;
    insectCount = 0;
    kindCounts[0] = kindCounts[1] = kindCounts[2] = 0;
    if (!insects_in_world(CurrentWorld, NoCycleLeft)) return;
    const int model = modelList.find("Bug");
    insects = new InsectUnit[INSECT_SWARM_SIZE];
    insectCount = INSECT_SWARM_SIZE;
    for (int i = 0; i < INSECT_SWARM_SIZE; ++i) {
        InsectUnit& insect = insects[i];
        insect.Init();
        const int32_t y = MapRowMask ? static_cast<int32_t>(gameRandom(static_cast<uint32_t>(MapRowMask))) : 0;
        const int32_t x = static_cast<int32_t>(gameRandom(2047));
        create_action_unit(insect, model, STATUS_START_HINT, x, y, -1, 0, INSECT_PLACE_MODE);
        // setup derives the first goal from x, y and z, so it must follow the placing.
        insect.setup(*this);
        Connect(&insect);
    }
}

void InsectList::Close() {
    // The links point into the array, so the list is emptied before the array is freed.
    UnitListType::Close();
    delete[] insects;
    insects = nullptr;
    insectCount = 0;
}

void InsectList::Quant() {
    // A separate pass, so that pushes are measured before any insect's Quant moves it.
    for (BaseObject* p = tail; p; p = p->older) static_cast<InsectUnit*>(p)->PreQuant();
    UnitListType::Quant();
}

// An insect is an element of one array and must not be deleted singly.
void InsectList::FreeUnit(BaseObject* object) { Disconnect(object); }
