// A vehicle's contacts with the world: the touch queues, the collision test after the motion step, the
// nearest danger zone with its sound and task event, and the draw step with the oxygen and liquid rules.
#include <cmath>

#include "terrain/object_dynamics.h"
#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/particle_objects.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "core/view_state.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"
#include "network/net_connect.h"
#include "network/net_players.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/insect_unit.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_tabu_tasks.h"
#include "world/world_lists.h"
#include "world/debris.h"
#include "world/world_locker.h"
#include "world/fish_warrior.h"
#include "world/horde.h"
#include "world/items_dispatcher.h"
#include "world/tnt_creature.h"
#include "world/vlc_tables.h"

namespace {

constexpr int32_t CONTACT_UNDER_WATER = 0x10;
constexpr int32_t CONTACT_ABOVE = 0x20;
constexpr int32_t DANGER_SEARCH_MARGIN = 200;
constexpr int32_t EXPLOSIVE_REACH_Y = 40;
constexpr int32_t FULLY_DUG_IN = 256;
constexpr int32_t SURFACING_FRAMES = 20;
constexpr int32_t PLAYER_NAME_COLOUR = 0x200A5;

int32_t wrapX(int32_t d) {
    d &= 2047;
    return d >= 1024 ? d - 2048 : d;
}
int32_t wrapY(int32_t d) {
    if (MapRows <= 0) return d;
    if ((MapRows & (MapRows - 1)) == 0) {
        d &= MapRows - 1;  // a power of two (every map): the same remainder without a division
    } else {
        d %= MapRows;
        if (d < 0) d += MapRows;
    }
    return d > MapRows / 2 ? d - MapRows : d;
}

// MovingObject::collide with every in-view object of a list, oldest first.
void collide_list(MovingObject& unit, BaseObject* tail) {
    BaseObject* first = tail;
    while (first && first->older) first = first->older;
    for (BaseObject* p = first; p; p = p->newer) {
        if (p->Visibility != 1 || p == &unit) continue;
        unit.collide(*static_cast<MovingObject*>(p));
    }
}

// The hordes in view against the unit: a horde is no body, so the pair only touches when the 3-D distance is
// below the sum of the radii; both are marked and touched, the unit first.
void touch_hordes(TovrelUnit& unit) {
    BaseObject* first = hordeList.tail;
    while (first && first->older) first = first->older;
    for (BaseObject* p = first; p; p = p->newer) {
        if (p->Visibility != 1) continue;
        const int64_t dx = wrapX(p->x - unit.x), dy = wrapY(p->y - unit.y), dz = int64_t{p->z} - unit.z;
        const int64_t r = int64_t{unit.BaseObject::radius} + p->radius;
        if (dx * dx + dy * dy + dz * dz >= r * r) continue;
        unit.dynamicState |= DS_COLLISION;
        p->dynamicState |= DS_COLLISION;
        unit.Touch(p);
        p->Touch(&unit);
    }
}

// The bullets in view against the unit: a ground bullet of the "Crater" look by the plane distance and the
// height, every other bullet as a light pair by the 3-D distance; both touch, the unit first. A bullet is not a
// body, so it never takes Object::collide.
void touch_bullets(TovrelUnit& unit) {
    BaseObject* first = bulletList.tail;
    while (first && first->older) first = first->older;
    for (BaseObject* p = first; p; p = p->newer) {
        if (p->Visibility != 1) continue;
        auto* bullet = static_cast<BulletObject*>(p);
        const int64_t dx = wrapX(bullet->x - unit.x), dy = wrapY(bullet->y - unit.y);
        const int64_t dz = int64_t{bullet->z} - unit.z;
        const int64_t r = int64_t{unit.BaseObject::radius} + bullet->BaseObject::radius;
        if (bullet->showId == BULLET_SHOW_CRATER) {
            if (dx * dx + dy * dy >= r * r || unit.z > bullet->z + r) continue;
        } else {
            if (dx * dx + dy * dy + dz * dz >= r * r) continue;
            unit.dynamicState |= DS_COLLISION;
            bullet->dynamicState |= DS_COLLISION;
        }
        unit.Touch(bullet);
        bullet->Touch(&unit);
    }
}

}  // namespace

void ActionDispatcher::add_touch(int queue, int32_t kind, GeneralObject* source, GeneralObject* target) {
    if (queue < 0 || queue > 2) return;
    int32_t& n = touchCounts[touchSide][queue];
    if (n >= TOUCH_QUEUE_SIZE) return;
    touches[touchSide][queue][n++] = TouchEvent{kind, 1, source, target};
}

int player_below_level() {
    const TovrelUnit* u = actionDispatcher.playerUnit;
    return u && (u->dynamicState & CONTACT_UNDER_WATER) ? 1 : 0;
}

void TovrelUnit::Touch(GeneralObject* other) {
    if (!other || other->ID != ID_TOVREL) return;
    if (net_game_on && !(Status & STATUS_DRIVEN_HERE)) return;
    actionDispatcher.add_touch(TOUCH_CONTACT, ID_TOVREL, this, other);
    // A vehicle that touches a unit in the insect's shape crushes it.
    if (disguiseFlag) {
        armor = energy = 0;
        collisionsOn = 0;
    }
}

void TovrelUnit::surfacing_step() {
    if (previousDigDepth == FULLY_DUG_IN && crot_rig_counter != FULLY_DUG_IN)
        surfacingTimer = SURFACING_FRAMES;
    else if (surfacingTimer > 0)
        --surfacingTimer;
    previousDigDepth = crot_rig_counter;
}

int TovrelUnit::TestCollisions() {
    if (doorState != 1 || !collisionsOn) return 0;
    // 1. Bullets.
    touch_bullets(*this);
    // 2. Every unit before this one in the active list: each pair once per frame, by the later unit.
    const bool rigRunning = crot_rig_counter != 0;
    const bool digging = rigRunning || surfacingTimer != 0;
    if (!digging)
        for (BaseObject* p = older; p; p = p->older) {
            TovrelUnit* other = static_cast<TovrelUnit*>(p);
            if (other->inView == 1) collide(*other);
        }
    // 3, 4. Items: only the own unit in a network game.
    const bool itemsSkipped = net_game_on && !(Status & STATUS_DRIVEN_HERE);
    if (itemsSkipped) {
        if (digging) return 0;
    } else {
        BaseObject* first = itemsDispatcher.tail;
        while (first && first->older) first = first->older;
        for (BaseObject* p = first; p; p = p->newer) {
            if (p->Visibility != 1) continue;
            MovingObject* item = static_cast<MovingObject*>(p);
            if (rigRunning && item->analysis_off) continue;
            collide(*item);
        }
        if (digging) return 0;
    }
    // 5. Creatures, by kind.
    collide_list(*this, jumpBallList.tail);
    collide_list(*this, fishWarriorList.tail);
    collide_list(*this, hordeSourceList.tail);
    touch_hordes(*this);
    collide_list(*this, clefList.tail);
    collide_list(*this, debrisList.tail);
    collide_list(*this, insectList.tail);
    // 6. The nearest danger zone.
    zone = nullptr;
    if (VlcSorted.dangers && DangerTable.count > 0) {
        const int32_t r = BaseObject::radius;
        const int lo = y - r - DANGER_SEARCH_MARGIN, hi = y + r + DANGER_SEARCH_MARGIN;
        int64_t best = -1;
        int i = find_sorted_by_y(lo, hi, VlcSorted.dangers, DangerTable.count);
        for (; i >= 0 && i < DangerTable.count && VlcSorted.dangers[i]->y < hi; ++i) {
            DangerDataType* d = VlcSorted.dangers[i];
            if (!d->active || z >= d->z + r) continue;
            const int64_t ddx = wrapX(d->x - x), ddy = wrapY(d->y - y);
            // The whole distance reaches r + radius exactly when the squared distance (a whole number) reaches
            // its square: the root is taken only for the zones in reach.
            const int64_t reach = int64_t{r} + d->radius;
            const int64_t squared = ddx * ddx + ddy * ddy;
            if (reach <= 0 || squared >= reach * reach) continue;
            const int64_t dist = static_cast<int64_t>(std::sqrt(static_cast<double>(squared)));
            if (dist >= reach) continue;
            if (best < 0 || dist < best) {
                best = dist;
                zone = d;
            }
        }
    }
    // 7.
    if (Status & STATUS_DRIVEN_HERE) danger_events();
    return 0;
}

void TovrelUnit::touch_explosives() {
    if (CurrentWorld != 2 || !VlcSorted.tnt || TntTable.count <= 0) return;
    if (!bound_touches(7)) return;
    const int32_t r = BaseObject::radius;
    // y within 40 either way (both ends included).
    const int lo = y - EXPLOSIVE_REACH_Y - 1, hi = y + EXPLOSIVE_REACH_Y + 1;
    int i = find_sorted_by_y(lo, hi, VlcSorted.tnt, TntTable.count);
    for (; i >= 0 && i < TntTable.count && VlcSorted.tnt[i]->y < hi; ++i) {
        TntCreature* t = VlcSorted.tnt[i];
        if (!t->active) continue;
        const double ddx = wrapX(t->x - x), ddy = wrapY(t->y - y), ddz = t->z - z;
        const double sum = static_cast<double>(r) + t->radius;
        if (ddx * ddx + ddy * ddy + ddz * ddz >= sum * sum) continue;
        t->Touch(this);
        Touch(t);
    }
}

void TovrelUnit::danger_events() {
    if (!zone || zone->kind < 0 || zone->kind > 2) return;
    const TovrelUnit* player = actionDispatcher.playerUnit;
    soundPlay(SOUND_SWAMP, 0, player ? wrapX(zone->x - player->x) : 0);
    if (zone->openWord) return;
    ektCheckTabuTasks(zone->kind == 1 ? EKT_TASK_EVENT_WHIRLPOOL : EKT_TASK_EVENT_SWAMP, 1, 0, 0);
    zone->openWord = 1;
}

void TovrelUnit::water_burst() {
    ObjectStack* pool = effectDispatcher.pool(POOL_SPLASH_30);
    auto* burst = pool ? static_cast<WaterParticleObject*>(pool->pop()) : nullptr;
    if (!burst) return;
    burst->start(30, 5, 128, BaseObject::radius, 5, 28, 5, Int3(x, y, z), 0);
    effectDispatcher.connect_global(burst);
}

int TovrelUnit::draw_player_names() {
    if (!net_game_on || !(Status & STATUS_COMPUTER_DRIVEN) || !tovrel) return 0;
    int written = 0;
    for (const NetPlayer& p : net_player_list) {
        if (p.vehicle != tovrel || p.name.empty()) continue;
        int cl, ct, cr, cb;
        xgrScreen.get_clip(&cl, &ct, &cr, &cb);
        xgrScreen.set_clip(ViewState::clipLeft, ViewState::clipTop, ViewState::clipRight, ViewState::clipBottom);
        aciOutText(screen_x, screen_y, PLAYER_NAME_COLOUR, p.name.c_str(), 0, 0, 0);
        xgrScreen.set_clip(cl, ct, cr, cb);
        ++written;
    }
    return written;
}

void TovrelUnit::DrawQuant() {
    if (!collisionsOn || (Status & STATUS_OFF_MAP)) return;
    ActionUnit::DrawQuant();
    if (doorState == 1) liquid_rules();
    draw_player_names();
}

void TovrelUnit::liquid_rules() {
    const int32_t contact = dynamicState;
    if (Status & STATUS_DRIVEN_HERE) {
        if (crot_rig_counter != 0) return;
        auto breathe = [this] {
            if (oxygen > 0) {
                --oxygen;
            } else {
                armor = energy = 0;
            }
        };
        if ((contact & CONTACT_ABOVE) && CurrentWorld != 4) {
            if (oxygen < oxygenMax - 10) {
                oxygen += 10;
                if (this == actionDispatcher.playerUnit) actionDispatcher.oxygenShown = oxygen;
            }
        } else if (!(contact & (CONTACT_ABOVE | CONTACT_UNDER_WATER))) {
            breathe();
        }
        if (contact & CONTACT_UNDER_WATER) {
            if (CurrentWorld == 8) {
                hit((maxEnergy + maxArmor) / (net_game_on ? 150 : 20), nullptr);
            } else if (!(contact & CONTACT_ABOVE)) {
                breathe();
                if (speed != 0) water_burst();
            }
        }
    } else if (contact & CONTACT_UNDER_WATER) {
        if (CurrentWorld == 8)
            hit(energy / 20, nullptr);
        else if (speed != 0)
            water_burst();
    }
}
