// The compass: its list of named targets (towns, spots, passages, sensors, special items, tasks, network players,
// race check points), the arrow that flies toward the current one, and the hints of the first worlds.
#pragma once

#include <cstdint>

class StuffObject;
struct NetPlayer;
class TovrelUnit;

// Target types.
enum CompasTargetType : int32_t {
    COMPAS_ESCAVE = 0,
    COMPAS_SPOT = 1,
    COMPAS_PASSAGE = 2,
    COMPAS_ITEM = 3,
    COMPAS_TASK = 4,
    COMPAS_SENSOR = 5,
    COMPAS_NET_PLAYER = 6,
    COMPAS_CHECK_POINT = 7,
};

// Longest name the compass keeps; a longer one is cut to this many bytes.
constexpr int COMPAS_NAME_MAX = 255;
// The arrow is kept this far inside the game view (pixels).
constexpr int COMPAS_MARGIN_LEFT_TOP = 60;
constexpr int COMPAS_MARGIN_RIGHT_BOTTOM = 80;
// The fire-ball set of the effects that draws the arrow.
constexpr int COMPAS_SPRITE_SET = 4;
// Colour code of the distance text.
constexpr int32_t COMPAS_TEXT_COLOUR = 0x200A5;

// One target. `object` is the place (for a check point its x); `y` and `z` are a check point's other coordinates.
struct CompasTarget {
    int32_t type = 0;
    void* object = nullptr;
    int32_t y = 0, z = 0;
    char* sourceName = nullptr;   // owned copy, null when none
    char* displayName = nullptr;  // owned copy, null when none
    CompasTarget* next = nullptr;
    CompasTarget* prev = nullptr;
    int32_t extra = 0;
};

struct Compas {
    int32_t x = 0, y = 0;           // the arrow (map coordinates)
    int32_t frame = 0;              // the arrow sprite's frame position
    int32_t vx = 0, vy = 0, vz = 0;  // the arrow's velocity
    CompasTarget* head = nullptr;   // newest first
    CompasTarget* current = nullptr;

    // Game data: frame, velocity and selection cleared. Release: nothing.
    static void init();
    static void free();
    // World open: the entries of types 0, 1, 2 and 5 find their places by their source names (fatal when one
    // cannot). World close: no selection, every entry deleted.
    static void open();
    static void close();
    // The arrow's step and drawing, and the distance text (end of the draw pass).
    void quant();
};
extern Compas compas;

// A new entry at the head with copies of both names, its display name into the target menu; 0 (nothing added)
// when an entry with that display name exists.
int compas_add(int type, void* object, int y, int z, const char* sourceName, const char* displayName);
// Registers a named target (type 0 escave, 1 spot, 2 passage, 5 sensor; other types add nothing).
int compas_add_named(int type, const char* sourceName, const char* displayName);
// Deletes an entry: its display name leaves the target menu, both names are freed.
void compas_delete(CompasTarget* entry);
// The player unit's move targets are all marked done; the entry with that display name becomes current, or none
// (also for a null name).
void compas_select(const char* displayName);
// The current target's display name, or null.
const char* compas_target_name();
// The entry with that display name, or null.
CompasTarget* compas_find(const char* displayName);

// A map item of kinds 37 to 40 becomes a target, or stops being one.
void compas_add_item(StuffObject* item);
void compas_remove_item(StuffObject* item);
// A network player's target comes and goes.
void compas_add_net_player(NetPlayer* player);
void compas_remove_net_player(NetPlayer* player);
// Network game type 2: the "Check Point" target at the next glory place.
void compas_check_point();
// The "Task" targets of the active tasks whose target is a driver.
void compas_tasks();
// Every task target goes (a selected one is unselected first).
void compas_remove_tasks();
// The hints of the first worlds (from the dispatcher's step).
void compas_hints();

// The item name of a compass item kind (37 to 40) in the current text language, null for other kinds.
const char* compas_item_name(int kind);
// The display name of a task target: "Task" and the task's number (Russian word with the Russian texts).
void compas_task_name(int number, char* out, int size);
// Whether a named target of the open world finds its place (the same search as the world open).
bool compas_named_resolves(int type, const char* sourceName);
// Where the target lies for the player's unit this frame; false when it has no place. `prefix` (at least 64
// bytes) receives the text that comes before the distance.
bool compas_target_point(const CompasTarget& target, const TovrelUnit& player, int32_t& x, int32_t& y,
                         char* prefix, int prefixSize);
// The arrow's difference to a point: x the shorter way round 2048, y the shorter way round the map height only
// from world 3 on.
int32_t compas_dx(int32_t d);
int32_t compas_dy(int32_t d);
// One arrow step without drawing: the velocity toward (tx, ty), the move with the player's motion (speed and
// forward axis x, y), the clamp to the game view and the clamped point back on the map; returns the arrow's
// screen point.
void compas_arrow_step(Compas& c, int32_t tx, int32_t ty, int32_t playerSpeed, double forwardX, double forwardY,
                       double dt, int& sx, int& sy);
