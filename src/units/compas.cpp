// The compass's target list: adding, deleting and selecting entries, the world open and close, the item,
// network player, task and check-point targets.
#include "units/compas.h"

#include <cstdio>
#include <cstring>

#include "core/current_world.h"
#include "core/language_flags.h"
#include "world/interface_calls.h"
#include "lib/zurur/xerrh.h"
#include "world/ai_message.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_values.h"
#include "universe/universe_state.h"
#include "world/entry_engine.h"
#include "world/glory_place.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

// Keeps the compass's doubly linked list of targets and the one selected entry, both in this
// global object that the static methods and the free functions share. Named places enter through
// compas_add_named without an object, and Compas::open then looks them up in the world's lists, so
// they must be registered before it runs. Items, players, tasks and check points bring their
// object or coordinates with them. compas_add and compas_delete change the list and the target
// menu together. An entry's type decides what its object pointer means, and compas_target_point
// relies on that pairing.
Compas compas;

namespace {

// A copy of at most COMPAS_NAME_MAX bytes of the name (null for null).
char* copy_name(const char* name) {
    if (!name) return nullptr;
    // Counting stops at 255, so a 300-byte name is stored as its first 255 bytes plus the
    // terminator.
    size_t n = 0;
    while (n < static_cast<size_t>(COMPAS_NAME_MAX) && name[n]) ++n;
    char* out = new char[n + 1];
    std::memcpy(out, name, n);
    out[n] = 0;
    return out;
}

// Two display names are the same when they agree in their first COMPAS_NAME_MAX bytes.
bool same_name(const char* a, const char* b) {
    // A null matches nothing, not even another null. Comparing 255 bytes fits what copy_name
    // keeps: a longer name still finds its own cut copy.
    return a && b && std::strncmp(a, b, static_cast<size_t>(COMPAS_NAME_MAX)) == 0;
}

// The type is compared as well as the pointer because a check point's object holds an x
// coordinate, which must not be taken for another target's address.
CompasTarget* find_object(int type, const void* object) {
    for (CompasTarget* e = compas.head; e; e = e->next)
        if (e->type == type && e->object == object) return e;
    return nullptr;
}

// The place of a named target in the open world: the enter centre of a town, the universe passage, the sensor.
// `found` tells whether the name is in its list at all.
void* resolve_named(int type, const char* name, bool& found) {
    found = false;
    switch (type) {
    case COMPAS_ESCAVE:
        if (ektEscave* e = ektFindByName(EscaveList, name)) {
            found = true;
            return e->location;
        }
        return nullptr;
    case COMPAS_SPOT:
        if (ektSpot* s = ektFindByName(SpotList, name)) {
            found = true;
            return s->location;
        }
        return nullptr;
    case COMPAS_PASSAGE:
        // A passage gives back the record itself, not its location as towns and spots do, because
        // passage_point reads the location from the record later.
        if (ektPassage* p = ektFindByName(PassageList, name)) {
            found = true;
            return p;
        }
        return nullptr;
    case COMPAS_SENSOR:
        if (SensorDataType* s = name ? find_sensor(name) : nullptr) {
            found = true;
            return s;
        }
        return nullptr;
    default: return nullptr;
    }
}

// Deletes every entry of the type; the selection is cleared first when it is among them. Returns the count.
int delete_of_type(int type, const void* object, bool anyObject) {
    int deleted = 0;
    for (CompasTarget* e = compas.head; e;) {
        // The successor is read first, since compas_delete frees the entry the loop stands on.
        CompasTarget* next = e->next;
        if (e->type == type && (anyObject || e->object == object)) {
            if (compas.current == e) compas.current = nullptr;
            compas_delete(e);
            ++deleted;
        }
        e = next;
    }
    return deleted;
}

// Rows follow item kinds 37 to 40 and the column comes from language(): kind 39 in English is
// itemNames[2][0], Function-83+.
const char* const itemNames[4][2] = {
    {"Protractor", "\x8F\xE0\xAE\xE2\xE0\xA0\xAA\xE2\xAE\xE0"},        // Протрактор
    {"Ziru. Vivovoz", "\x87\xA8\xE0\xE3. \x82\xA8\xA2\xAE\xA2\xAE\xA7"},  // Зиру. Вивовоз
    {"Function-83+", "\x94\xE3\xAD\xAA\xE6\xA8\xEF-83+"},                // Функция-83+
    {"SpuMMy", "\x91\xAF\xE3\x8C\x8C\xA8"},                             // СпуММи
};
const char* const checkPointName[2] = {"Check Point",
                                       "\x8A\xAE\xAD\xE2\xE0\xAE\xAB\xEC\xAD\xA0\xEF \xE2\xAE\xE7\xAA\xA0"};
const char* const taskWord[2] = {"Task", "\x87\xA0\xA4\xA0\xAD\xA8\xA5"};  // Задание

int language() { return russianTexts ? 1 : 0; }

}  // namespace

// Leaves the list and the arrow's position as they are; emptying the list is the job of close().
void Compas::init() {
    compas.frame = 0;
    compas.vx = compas.vy = compas.vz = 0;
    compas.current = nullptr;
}

void Compas::free() {}

void Compas::open() {
    for (CompasTarget* e = compas.head; e; e = e->next) {
        if (e->type != COMPAS_ESCAVE && e->type != COMPAS_SPOT && e->type != COMPAS_PASSAGE &&
            e->type != COMPAS_SENSOR)
            continue;
        bool found = false;
        e->object = resolve_named(e->type, e->sourceName, found);
        // Two separate failures: the name is missing from the world's list, or its record exists
        // but holds no place.
        if (!found) xtErrorLog.abort("Bad Compas Target Open", 1, -1);
        if (!e->object) xtErrorLog.abort("Error in Compas Target Open", 1, -1);
    }
}

void Compas::close() {
    compas.current = nullptr;
    while (compas.head) compas_delete(compas.head);
}

bool compas_named_resolves(int type, const char* sourceName) {
    bool found = false;
    // A record without a location also counts as unresolved, so a name accepted here passes both
    // checks of Compas::open while the world's lists stay the same.
    return resolve_named(type, sourceName, found) != nullptr;
}

CompasTarget* compas_find(const char* displayName) {
    if (!displayName) return nullptr;
    for (CompasTarget* e = compas.head; e; e = e->next)
        if (same_name(e->displayName, displayName)) return e;
    return nullptr;
}

int compas_add(int type, void* object, int y, int z, const char* sourceName, const char* displayName) {
    // The display name is the key for compas_find, compas_select and the menu removal, so it must
    // be unique even between targets of different types.
    if (compas_find(displayName)) return 0;
    auto* e = new CompasTarget;
    e->type = type;
    e->object = object;
    e->y = y;
    e->z = z;
    e->sourceName = copy_name(sourceName);
    e->displayName = copy_name(displayName);
    // The new entry's prev stays null, which is how compas_delete recognises the head.
    e->next = compas.head;
    if (compas.head) compas.head->prev = e;
    compas.head = e;
    interfaceCalls.addTarget(e->displayName);
    return 1;
}

int compas_add_named(int type, const char* sourceName, const char* displayName) {
    if (type != COMPAS_ESCAVE && type != COMPAS_SPOT && type != COMPAS_PASSAGE && type != COMPAS_SENSOR) return 0;
    // The object stays null until Compas::open fills it in; until then compas_target_point finds
    // no place for the entry.
    return compas_add(type, nullptr, 0, 0, sourceName, displayName);
}

void compas_delete(CompasTarget* e) {
    if (!e) return;
    if (compas.current == e) compas.current = nullptr;
    // The menu entry is removed by its name, so this has to come before the name is freed.
    interfaceCalls.removeTarget(e->displayName);
    delete[] e->sourceName;
    delete[] e->displayName;
    if (e->prev)
        e->prev->next = e->next;
    else
        compas.head = e->next;
    if (e->next) e->next->prev = e->prev;
    delete e;
}

void compas_select(const char* displayName) {
    // The events are only flagged and stay linked here. This happens even when the name is then
    // not found and the selection ends up empty.
    if (TovrelUnit* u = actionDispatcher.playerUnit)
        for (AiEvent* ev = u->moveTargets.head; ev; ev = ev->next) ev->flags |= AI_EVENT_DONE;
    compas.current = compas_find(displayName);
}

const char* compas_target_name() { return compas.current ? compas.current->displayName : nullptr; }

const char* compas_item_name(int kind) {
    if (kind < 37 || kind > 40) return nullptr;
    return itemNames[kind - 37][language()];
}

void compas_add_item(StuffObject* item) {
    if (!item || find_object(COMPAS_ITEM, item)) return;
    // Other kinds get a null name and are skipped. A second item of the same kind has the same
    // name, so compas_add refuses it while the first is listed.
    if (const char* name = compas_item_name(item->itemCode)) compas_add(COMPAS_ITEM, item, 0, 0, nullptr, name);
}

void compas_remove_item(StuffObject* item) {
    if (delete_of_type(COMPAS_ITEM, item, false)) interfaceCalls.updateTargetMenu();
}

void compas_add_net_player(NetPlayer* player) {
    if (!player || find_object(COMPAS_NET_PLAYER, player)) return;
    // The player's name is the key, so a player whose name is already listed gets no entry.
    compas_add(COMPAS_NET_PLAYER, player, 0, 0, nullptr, player->name.c_str());
}

void compas_remove_net_player(NetPlayer* player) {
    if (delete_of_type(COMPAS_NET_PLAYER, player, false)) interfaceCalls.updateTargetMenu();
}

void compas_remove_tasks() {
    if (delete_of_type(COMPAS_TASK, nullptr, true)) interfaceCalls.updateTargetMenu();
}

// A tabutask's result shown takes the task targets away.
static const bool aiMessageTasksLinked = [] {
    // Runs during static initialisation, which spares an explicit setup call; the bool exists to
    // give the lambda a place to run.
    aiMessageLinks.removeTaskTargets = compas_remove_tasks;
    return true;
}();

void compas_task_name(int number, char* out, int size) {
    if (!out || size <= 0) return;
    // Number 3 with English texts gives "Task3"; a short buffer cuts the text but still ends it
    // with a zero.
    std::snprintf(out, static_cast<size_t>(size), "%s%d", taskWord[language()], number);
}

void compas_tasks() {
    for (int i = 0; i < TaskCount && TaskTable; ++i) {
        const ektTabuTaskType* task = TaskTable[i];
        if (!task || task->state != 1 || task->targetType != 5 || !task->place) continue;
        // A place already listed is passed over, so repeated calls do not take the selection back
        // from the user's later choice.
        if (find_object(COMPAS_TASK, task->place)) continue;
        char name[64];
        compas_task_name(i, name, sizeof name);
        // A name already taken (by an entry of an earlier target) adds and selects nothing.
        if (!compas_add(COMPAS_TASK, task->place, 0, 0, nullptr, name)) continue;
        // Each new target takes the selection, so after several in one call the one with the
        // highest index is current.
        compas_select(name);
        interfaceCalls.updateTargetMenu();
    }
}

void compas_check_point() {
    if (!net_game_on || net_game_params.gameType != NET_GAME_CHECKPOINTS || !gloryPlaces || gloryPlaceIndex < 0 ||
        gloryPlaceIndex >= gloryPlaceCount)
        return;
    const GloryPlace& place = gloryPlaces[gloryPlaceIndex];
    CompasTarget* entry = nullptr;
    for (CompasTarget* e = compas.head; e && !entry; e = e->next)
        if (e->type == COMPAS_CHECK_POINT) entry = e;
    // An existing entry is moved in place, which leaves the selection and the menu untouched.
    if (entry) {
        if (place.world == CurrentWorld) {
            // The x travels as a number inside the pointer field and compas_target_point casts it
            // back; it must not be dereferenced.
            entry->object = reinterpret_cast<void*>(static_cast<intptr_t>(place.x));
            entry->y = place.y;
            entry->z = place.z;
            return;
        }
        // For a place in another world the target is the passage leading there from the current
        // one. Without such a passage the entry keeps its former coordinates.
        const ektPassage* p = ektGetPassage(CurrentWorld, place.world);
        const auto* engine = p ? static_cast<const PassageEngine*>(p->location) : nullptr;
        if (!engine) return;
        entry->object = reinterpret_cast<void*>(static_cast<intptr_t>(engine->x));
        entry->y = engine->y;
        entry->z = engine->action ? engine->action->z : 0;
        return;
    }
    const char* name = checkPointName[language()];
    if (!compas_add(COMPAS_CHECK_POINT, reinterpret_cast<void*>(static_cast<intptr_t>(place.x)), place.y, place.z,
                    nullptr, name))
        return;
    compas_select(name);
    interfaceCalls.updateTargetMenu();
}
