// The menu engine's records: the intrusive list, the dispatcher, screens, objects, triggers, the seven element
// kinds, events, commands, ID entries and text objects, with their building, lookup and state operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xreader.h"

class AviPlayer;
struct ibsObject;

// The head every record of an XElementList begins with.
struct iScrListItem {
    std::string name;  // the ID name the record was registered under, empty when none
    iScrListItem* next = nullptr;  // towards older items, null at the tail
    iScrListItem* prev = nullptr;  // towards newer items; the head's prev is the tail
};

// Intrusive doubly linked list linked at the head: walking next from the head visits items newest first.
struct XElementList {
    int32_t count = 0;
    int32_t reserved = 0;  // always 0
    iScrListItem* tail = nullptr;  // linked first
    iScrListItem* head = nullptr;  // linked last

    void init();
    void push_front(iScrListItem* item);
    // Unlinks the item; an item that is not in the list is refused (false, nothing changes).
    bool remove(iScrListItem* item);
    // Exchanges the item with its next one; any other pair is fatal "actInt swap error...".
    void swap(iScrListItem* item, iScrListItem* other);
    bool contains(const iScrListItem* item) const;
};

// Calls fn(T*) for every item from the head (newest first).
template <typename T, typename Fn>
void iscreen_each(const XElementList& list, Fn fn) {
    for (iScrListItem* p = list.head; p;) {
        iScrListItem* next = p->next;
        fn(static_cast<T*>(p));
        p = next;
    }
}

// Object flags.
enum : int32_t {
    ISCR_OBJ_CHANGING = 0x1, ISCR_OBJ_SELECTABLE = 0x2, ISCR_OBJ_AUTO_SIZE = 0x4, ISCR_OBJ_SELECTED = 0x8,
    ISCR_OBJ_QUEUED = 0x10, ISCR_OBJ_TERRAIN = 0x20, ISCR_OBJ_TRIGGER = 0x40, ISCR_OBJ_STATES = 0x80,
    ISCR_OBJ_VIDEO = 0x100, ISCR_OBJ_BORDER = 0x200, ISCR_OBJ_VIDEO_BORDER = 0x400, ISCR_OBJ_PLACED = 0x800,
    ISCR_OBJ_RELAYOUT = 0x1000, ISCR_OBJ_FLAT = 0x2000, ISCR_OBJ_FON_SAVED = 0x4000, ISCR_OBJ_OFFS_DONE = 0x8000,
    ISCR_OBJ_REDRAW_NEXT = 0x10000, ISCR_OBJ_VIDEO_HELD = 0x20000, ISCR_OBJ_RESHADE = 0x40000,
    ISCR_OBJ_ATTRS = 0x80000, ISCR_OBJ_LOCKED = 0x100000, ISCR_OBJ_NOT_UNLOCK = 0x200000,
    ISCR_OBJ_NO_FON = 0x400000,
};

// Element flags.
enum : int32_t {
    ISCR_EL_LOADED = 0x1, ISCR_EL_OBJ_ALIGN = 0x2, ISCR_EL_HIDDEN = 0x4, ISCR_EL_STATE_CHANGE = 0x8,
    ISCR_EL_PICTURE = 0x10, ISCR_EL_SHAPE = 0x20, ISCR_EL_DIMMED = 0x40, ISCR_EL_SCALE_NULL = 0x80,
    ISCR_EL_STOPPED = 0x100, ISCR_EL_HIDDEN_FON = 0x200, ISCR_EL_NO_SCALE = 0x400, ISCR_EL_NONE = 0x800,
    ISCR_EL_KEY_TEXT = 0x1000, ISCR_EL_NUMBER_TEXT = 0x2000, ISCR_EL_JOYSTICK_TEXT = 0x4000,
};

// Element kinds.
enum : int16_t {
    ISCR_STRING = 0, ISCR_BITMAP = 1, ISCR_SCROLLER = 2, ISCR_TERRAIN = 3, ISCR_S_STRING = 4, ISCR_AVI = 5,
    ISCR_BORDER = 6,
};

// Event flags.
enum : int16_t {
    ISCR_EV_RUNNING = 0x1, ISCR_EV_IF_SELECTED = 0x2, ISCR_EV_IF_NOT_SELECTED = 0x4, ISCR_EV_MULTI = 0x20,
    ISCR_EV_IF_LOCKED = 0x40,
};

// Command target kinds.
enum : int16_t { ISCR_TARGET_NONE = -1, ISCR_TARGET_ELEMENT = 2, ISCR_TARGET_SCROLLER = 3, ISCR_TARGET_OBJECT = 5,
                 ISCR_TARGET_SCREEN = 7 };

// Dispatcher flags.
enum : int32_t {
    ISCR_D_EXIT = 0x1, ISCR_D_LEFT = 0x2, ISCR_D_RIGHT = 0x4, ISCR_D_MOVED = 0x8, ISCR_D_INPUT = 0x10,
    ISCR_D_INPUT_DONE = 0x20, ISCR_D_TRANSITION = 0x80, ISCR_D_TRANSITION_END = 0x100, ISCR_D_KEYS_BLOCKED = 0x200,
};

struct iScrScreen;
struct iScrObject;
struct iScrEvent;

// A file name of a BITMAP or AVI element's lists.
struct iScrName : iScrListItem {};

// One key code of an event.
struct iScrKey : iScrListItem {
    int32_t code = 0;
};

struct iScrElement : iScrListItem {
    int16_t id = 0;
    int16_t kind = 0;
    int16_t x = 0, y = 0;
    int16_t placedX = 0, placedY = 0;
    int16_t sizeX = 0, sizeY = 0;
    int32_t level = 256, levelStep = 0;
    int32_t terrainNum = -1;
    int32_t alignX = 0, alignY = 0, alignXOffs = 0, alignYOffs = 0;
    int32_t flags = 0;
    int32_t nullLevel = 20;
    iScrObject* owner = nullptr;

    // Places the element within its owner object by its alignment.
    void align();
    // Whether the map point lies in the element's rectangle placed in its object, right and bottom edges excluded.
    bool check_xy(int px, int py) const;
    // Rewrites the terrain type of the placed rectangle from the old to the new number when both are set.
    void set_terrain_num(int number);
    void copy_to(iScrElement* target) const;
    // Draws the element at (ox + x, oy + y) with the object's level, blur and changing mode.
    void draw(int ox, int oy, int level, int blur, int changing);
    // Loads what the element shows (pictures, shapes, video) by kind.
    XLoadStatus load_data();
    void free_data();
};

constexpr int iscreenStringSize = 50;
constexpr int iscreenSStringSize = 100;
constexpr int iscreenNameSize = 256;

struct iScrStringElement : iScrElement {
    int32_t font = 0;
    int32_t space = 5;
    char text[iscreenStringSize] = {};
    iScrStringElement() { kind = ISCR_STRING; }
    // Copies the text, cut to 49 characters.
    void set_text(const char* s);
    // Size from the text in the relief font ("MISSING FONT..." for a font that is not loaded).
    XLoadStatus measure();
    // The text as it is drawn and measured: the password field ("PasswordString") shows a '*' for each
    // character, so that the password is not read off the screen; the text itself stays as typed.
    const char* shown_text(char (&buffer)[iscreenStringSize]) const;
};

struct iScrSStringElement : iScrElement {
    int32_t font = 0;
    int32_t space = 5;
    char text[iscreenSStringSize] = {};
    iScrSStringElement() { kind = ISCR_S_STRING; }
    // Copies the text, cut to 99 characters.
    void set_text(const char* s);
    // Size from the text in the interface font.
    XLoadStatus measure();
};

struct iScrBitmapElement : iScrElement {
    int16_t picSizeX = 0, picSizeY = 0;
    int32_t bmpNullLevel = 128;
    XElementList files, palettes;  // iScrName, newest first
    char curName[iscreenNameSize] = {};
    char palName[iscreenNameSize] = {};
    std::vector<uint8_t> pixels;
    std::string shapeFile;
    std::vector<uint8_t> shape;
    int16_t shapeSizeX = 0, shapeSizeY = 0;

    iScrBitmapElement() { kind = ISCR_BITMAP; }
    ~iScrBitmapElement();
    // Appends a picture name; the first one becomes the current picture name.
    void add_file(const char* name);
    void add_palette(const char* name);
    // The pixel buffer of picSizeX x picSizeY bytes, made once (data-loaded flag set).
    void alloc();
    void free_data();
    void release();
    // The picture size from the file ("NONE": the element's size); the element takes it as its size.
    XLoadStatus read_size();
    // Reads the pixels (once), converting relief bytes, then the palette.
    XLoadStatus load();
    XLoadStatus set_palette();
    XLoadStatus load_shape();
    void free_shape();
};

struct iScrScrollerElement : iScrBitmapElement {
    int32_t dir = 0;
    int32_t value = 0, maxValue = 0, shownValue = 0;
    int32_t phase = 0, step = 0;
    int32_t space = 5;
    iScrScrollerElement() {
        kind = ISCR_SCROLLER;
        bmpNullLevel = 20;
    }
    void show_value() { shownValue = value; }
    // The value that the map point (px, py) stands for; the phase starts the change.
    void set_from_point(int px, int py);
};

struct iScrTerrainElement : iScrElement {
    int32_t scale = 0;
    int32_t targetNullLevel = 0, nullLevelStep = 0;
    int32_t mapX = 0, mapY = 0;
    iScrTerrainElement() {
        kind = ISCR_TERRAIN;
        nullLevel = 0;
    }
};

struct iScrAviElement : iScrElement {
    char curName[iscreenNameSize] = {};
    AviPlayer* player = nullptr;
    XElementList files;
    int32_t fileIndex = 0;
    int32_t borderType = 0, borderLevel = 0, borderNullLevel = 0, borderSize = 5;
    std::string shapeFile;
    std::vector<uint8_t> shape;
    ibsObject* ibs = nullptr;
    uint8_t palette[768] = {};
    int16_t shapeSizeX = 0, shapeSizeY = 0;

    iScrAviElement() { kind = ISCR_AVI; }
    ~iScrAviElement();
    void add_file(const char* name);
    void free_all();
    // Opens "resource/video/" + the current name, else "resource/video/empty.avi", else fails with
    // "Error video initialization".
    XLoadStatus open();
    void close();
    XLoadStatus change_file(const char* name);
    XLoadStatus next_file();
    XLoadStatus prev_file();
    void update_size();
    XLoadStatus load_shape();
    void free_shape();
};

struct iScrBorderElement : iScrElement {
    int32_t borderType = 0, borderLevel = 0, borderNullLevel = 0, borderSize = 0;
    std::string shapeFile;
    iScrBorderElement() { kind = ISCR_BORDER; }
};

struct iScrCommand : iScrListItem {
    int16_t targetId = -1;
    std::string targetName;
    bool hasTargetName = false;
    int16_t targetKind = ISCR_TARGET_NONE;
    iScrListItem* target = nullptr;
    int16_t code = 0;
    int16_t param[3] = {0, 0, 0};
    std::string stringParam;
    bool hasString = false;
    int16_t time = 1, startTime = 0;
    int32_t eventLine = 0;

    void set_target_name(const char* s);
    void copy_to(iScrCommand* target) const;
};

struct iScrEvent : iScrListItem {
    XElementList keys;  // iScrKey
    int16_t flags = 0;
    int16_t time = 1;
    int32_t counter = 0;
    XElementList commands;  // iScrCommand

    ~iScrEvent();
    void add_key(int code);
    void add_command(iScrCommand* c) { commands.push_front(c); }
    void copy_to(iScrEvent* target) const;
};

struct iScrObject : iScrListItem {
    int16_t id = 0;
    int32_t x = 0, y = 0;
    int32_t baseX = 0, baseY = 0;
    int32_t sizeX = 0, sizeY = 0;
    int32_t shadowSize = 20;
    int32_t prevX = -1, prevY = -1, prevSizeX = 0, prevSizeY = 0;
    int32_t alignX = 0, alignY = 0, alignXOffs = 0, alignYOffs = 0;
    int32_t flags = 0;
    XElementList events;    // iScrEvent
    XElementList elements;  // iScrElement
    iScrScreen* owner = nullptr;
    std::vector<uint8_t> savedHeights, savedAttrs;
    int32_t promptId = 0;
    std::string promptText;
    int32_t level = 256, levelStep = 0;
    int32_t blur = 0, blurDir = 0, blurPeriod = 0, blurCounter = 0;
    bool isTrigger = false;  // made as an iScrTrigger

    ~iScrObject();
    void add_element(iScrElement* e);
    void remove_element(iScrElement* e);
    void add_event(iScrEvent* e) { events.push_front(e); }
    // Whether the map point lies in the object's rectangle, edges included.
    bool check_xy(int px, int py) const;
    void copy_to(iScrObject* target) const;
    // Sizes the elements, sizes and places the object; "Object PosX out of map..." or "Object PosY out of
    // map..." (value the coordinate, subject the name) when it does not fit in the menu map.
    XLoadStatus calc_layout();
    // Draws the object into the menu map and shows it; with present nonzero also flush.
    void redraw(int present);
    void flush();
    void save_background(int allocate);
    void restore_background();
    void free_background();
    XLoadStatus load_data();
    void free_data();
    // level += level step, kept in -256..256; a terrain element's null level also takes its null-level step.
    void step_level();
    // The first terrain element, or null.
    iScrTerrainElement* terrain_element() const;
};

// The most states a trigger may have.
constexpr int iscreenMaxTriggerStates = 256;

using iScrStateCallback = void (*)(int state);

struct iScrTrigger : iScrObject {
    int32_t numState = 2, state = 0, prevState = 0;
    iScrStateCallback callback = nullptr;
    std::vector<iScrElement*> states;  // the state table (flag 0x80 once made)

    iScrTrigger() {
        isTrigger = true;
        flags |= ISCR_OBJ_TRIGGER;
    }
    void alloc_states();
    // steps quants of cross-fade towards state -1 next, -2 previous or the given one.
    void start_state_change(int steps, int newState);
    void show_state();
};

struct iScrIdEntry : iScrListItem {
    int32_t number = 0;
    iScrListItem* record = nullptr;
};

struct iScrTextObject : iScrListItem {
    int32_t number = 0;
    std::string fileName, title;
    int32_t flags = 0;
    int32_t curLine = 0, lineCount = 0;
    std::vector<int32_t> lines;
    std::vector<char> text;

    // Reads the text file whole in the packed file form and splits it at its line feeds.
    XLoadStatus load();
    // The same over the bytes of a whole file of the packed form.
    XLoadStatus load_bytes(const uint8_t* data, size_t size);
    XLoadStatus split(const std::vector<uint8_t>& bytes);
    void free_data();
    // Copies the current line (cut to size - 1) into the buffer and advances; nothing once the text has ended.
    void next_line(char* buffer, int size);
    // The next page into the STRING and S_STRING elements of the object, in script order.
    void fill(iScrObject* object);
};

// Text object flags.
enum : int32_t { ISCR_TEXT_ENDED = 0x1, ISCR_TEXT_LOADED = 0x2 };

struct iScrQueueItem : iScrListItem {
    iScrObject* object = nullptr;
};

struct iScrScreen : iScrListItem {
    int16_t id = 0;
    iScrObject* selected = nullptr;
    iScrObject* defaultObj = nullptr;
    std::string defaultObjName;
    int32_t flags = 0;
    int32_t screenOffs = 0;
    XElementList objects, events, terrainObjects, ids;
    std::string palFile;
    std::vector<uint8_t> palette;
    XGR_PromptList prompts;

    ~iScrScreen();
    void add_event(iScrEvent* e) { events.push_front(e); }
    void add_terrain_object(iScrObject* o);
    // Registers the object under its name and links it; a name of the global ID list, or one of the screen's
    // held by another record, fails with "Duplicate object ID..." (code 1, value 0, subject the name).
    XLoadStatus add_object(iScrObject* o);
    // Enters the names of the objects and named elements into the ID list ("Duplicate object ID..." on a
    // clash with another record).
    XLoadStatus register_ids();
    // register_ids, then resolves every command target through the screen's and the global ID lists
    // ("Can't find object...", code 1, value 0, subject the name, for a name in neither).
    XLoadStatus link();
    iScrListItem* find(const char* name) const;
    bool has_id(const char* name) const { return find(name) != nullptr; }
    void copy_to(iScrScreen* target) const;
    // A border object around every video object of the screen.
    XLoadStatus add_video_borders();
    // One cursor prompt per object with a prompt text.
    void make_prompts();

    void process_key(int code);
    void start_event(iScrEvent* e);
    void reset();
    void open();
    void close();
    void save_backgrounds();
    void redraw_all(int present);
    void clear_videos();
    void flatten_videos();
};

struct iScreenDispatcher : XElementList {  // the screens
    int32_t flags = 0;
    iScrScreen* curScreen = nullptr;
    std::string defaultScreenName;
    int32_t exitCode = 0;
    int32_t inputLimit = 0;
    iScrEvent* runningEvent = nullptr;
    iScrElement* inputElement = nullptr;
    XElementList globalObjects;
    XElementList redrawQueue;
    XElementList ids;
    XElementList extScreens;
    iScrTextObject* curText = nullptr;
    XElementList texts;

    ~iScreenDispatcher();
    iScrListItem* find(const char* name) const;
    bool has_id(const char* name) const { return find(name) != nullptr; }
    void add_ext_screen(iScrScreen* s) { extScreens.push_front(s); }
    iScrScreen* find_ext_screen(const char* name) const;

    // Events and commands.
    void run_event(iScrEvent* e);
    void end_event();
    XLoadStatus load_texts();
    void free_texts();
    void select_next_text();
    void select_prev_text();
    int next_text_page(iScrScreen* s, int flag);
    int prev_text_page(iScrScreen* s, int flag);
    // Input.
    void process_key(int code);
    void process_global_key(int code);
    void start_event(iScrEvent* e);
    void block_screen_keys();
    void unblock_screen_keys();
    void begin_input(iScrElement* e);
    void input_step();
    // The step, the redraw queue and screen changes.
    void quant();
    void queue_redraw(iScrObject* o);
    void queue_screen(iScrScreen* s);
    void show_screen(iScrScreen* s);
    void hide_screen(iScrScreen* s);
    void redraw_queue();
    void flush_queue();
    void empty_queue();
    void open();
    void close();
    void redraw_all(int present);
    void init_levels();
    void move_to_screen(iScrScreen* s, int steps);
};

// The one dispatcher (made by the script loader).
extern iScreenDispatcher* iscreen_dispatcher;
// The dispatcher's first screen (newest first) with the name, or null (also without a dispatcher).
iScrScreen* iscreen_screen_named(const std::string& name);
// The records by ID number (2048 entries while the script loads and after).
constexpr int iscreenIdTableSize = 2048;
extern iScrListItem** iscreen_id_table;

// Factories for records made at run time.
iScrScreen* iscreen_create_screen(const char* name, const iScrScreen* templ);
iScrObject* iscreen_create_object(const char* name, const iScrObject* templ);
iScrTrigger* iscreen_create_trigger(const char* name, const iScrObject* templ);
// A new element of kind 0 to 6; any other kind is fatal "Error creating element...".
iScrElement* iscreen_create_element(int kind, const char* name, const iScrElement* templ);
iScrEvent* iscreen_create_event(const iScrEvent* templ);
iScrCommand* iscreen_create_command(const iScrCommand* templ);
// A new element of kind 0 to 6, or null for any other kind.
iScrElement* iscreen_new_element_of_kind(int kind);

// Deleting records by their real kind.
void iscreen_delete_element(iScrElement* e);
void iscreen_delete_object(iScrObject* o);

void iscreen_show_trigger_state(iScrTrigger* t);

// Palette entries 128 to 254 set from a 768-byte palette scaled by numerator / denominator.
void iscreen_set_dimmed_palette(const uint8_t* palette, int numerator, int denominator);
