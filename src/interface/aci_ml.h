// The town scenes' animation layer: its one dispatcher (scenes, channels, event ring), the scene records read from
// the interface script, and the ring of changed menu-map rectangles waiting to be copied to the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

// Flags of an animation event.
enum : int32_t {
    ML_EV_ACTIVE = 0x01,
    ML_EV_SEQUENCE = 0x02,       // a step waits until the commands of that step are done
    ML_EV_NO_DEACTIVATE = 0x04,  // a running event is not started again
    ML_EV_IF_NOT_LOCKED = 0x08,
    ML_EV_IF_LOCKED = 0x10,
    ML_EV_FINISHED = 0x20,
    ML_EV_COUNTDOWN = 0x40,      // the random countdown runs (in `counter`)
};

// Flags of an animated object.
enum : int32_t { ML_FRAME_CHECK = 0x01, ML_RANDOM_OFF = 0x02 };

// Flags of the dispatcher.
enum : int32_t { ML_STARTUP = 0x01, ML_SHUTDOWN = 0x02, ML_SHUT_DOWN = 0x04, ML_OFF = 0x08 };

// A map piece hides an offered item.
constexpr int32_t ML_ITEM_HIDES = 0x01;

constexpr int iML_Channels = 5;
constexpr int iML_ChannelSize = 10;
constexpr int iML_EventRingSize = 50;
constexpr int iML_SpeechLevels = 4;
constexpr int iML_SeqPriorities = 8;

// One command of an event: at step `startTime` it goes to the event ring as (code, a, b), or tests a condition.
struct iML_EvComm {
    int32_t code = 0, a = 0, b = 0;
    int32_t startTime = 0;
    int32_t issued = 0;
};

struct iML_Event {
    int32_t startup = 0;      // 0 keys, 1 start-up phase, 2 shut-down phase
    int32_t startupData = 0;  // the phase step; for random events the countdown length
    int32_t rnd = 0;          // 0: never started at random; n: a chance of one in n at the end of each countdown
    int32_t channel = 0;
    int32_t priority = 0;
    int32_t counter = 0;      // the current step (or the countdown)
    int32_t activeTime = 1;   // the last step
    int32_t flags = 0;
    std::vector<int32_t> keys;                          // newest first
    std::vector<std::unique_ptr<iML_EvComm>> commands;  // newest first

    bool has_key(int key) const;
    // The event matches a sequence step (mode 1 or 2: its startup data is the value; 0: its keys hold it).
    bool matches(int value, int mode) const;
};

// An animated object of a scene: the IML object of slot `id` and the events that play it.
struct iML_Data {
    int32_t id = 0;
    int32_t channel = 0;
    int32_t flags = 0;
    std::string name;                                 // the ML3 file
    std::vector<std::unique_ptr<iML_Event>> events;  // newest first

    // Starts this object's events that the key or phase step starts; false when a busy channel refused one.
    void key_trap(int key, int mode);
};

struct iML_EventSeq {
    int32_t id = 0;
    std::vector<int32_t> ids;  // further ids, newest first
    std::vector<int32_t> values, modes;
    int32_t channel = 0;
    int32_t priority[iML_SeqPriorities] = {};
    std::vector<iML_Event*> events;  // the steps resolved when queued (null: no match)
};

// A queue of up to 10 events waiting for one channel.
struct iML_ChannelQueue {
    iML_Event* table[iML_ChannelSize] = {};
    int32_t count = 0, first = 0, last = 0;

    void clear() { count = first = last = 0; }
    bool put(iML_Event* e);
    iML_Event* front() const { return count ? table[first] : nullptr; }
    iML_Event* back() const { return count ? table[(last + iML_ChannelSize - 1) % iML_ChannelSize] : nullptr; }
    void drop_front();
    void drop_back();
};

// A map piece: its closed layers (heights, then attributes, as in its file) and the open ones derived at load.
struct aciML_ItemData {
    int32_t code = -1;    // the offered item it may hide
    int32_t level = 128;  // the base level
    std::string fname;
    int32_t x = 0, y = 0, sx = 0, sy = 0;
    std::vector<uint8_t> closed, open;  // sx * sy heights, then sx * sy attributes
    int32_t flags = 0;

    // Reads frame data (int16 sx, sy, layer count 2, x, y, then the two layers) and derives the open layers; the
    // rectangle is cut to the menu map. A layer count other than 2 or a short file fails with
    // "Bad aciML_ItemData::frameData...".
    XLoadStatus read(const uint8_t* data, size_t size);
    XLoadStatus load();
    void free();
    // Writes its current layers (closed while it hides an item) into the menu map, reshades, shows and queues them.
    void redraw();
    bool contains(int px, int py) const { return px >= x && px < x + sx && py >= y && py < y + sy; }
    // Cells where open and closed heights differ, and how many of them carry bit 0x40 in the menu map now.
    void coverage(int& changed, int& covered) const;
    // The opening merge into the menu map.
    void open_up();
};

struct iML_DataSet {
    int32_t id = 0;
    int32_t speechChannel = 0;
    int32_t speechLevel[iML_SpeechLevels] = {};
    std::vector<std::unique_ptr<iML_Data>> data;            // newest first
    std::vector<std::unique_ptr<aciML_ItemData>> items;    // newest first
    std::vector<std::unique_ptr<iML_EventSeq>> sequences;  // newest first

    // Marks a random piece carrying the item code as hiding it (nothing when no piece has the code).
    void hide_item(int code);
    // A click at map cell (x, y): the first hiding piece there that is not mostly covered opens.
    void click(int x, int y);
    iML_Data* get_data(int id) const;
    iML_EventSeq* get_seq(int id) const;
    // The first event of the scene matching the value in the mode (objects and events in list order).
    iML_Event* find_event(int value, int mode) const;
    // Every event loses its active, finished and countdown flags; every object its random-off flag.
    void reset_events();
};

class iML_Dispatcher {
public:
    static constexpr int flushRingSize = 20;

    iML_Dispatcher() = default;
    iML_Dispatcher(const iML_Dispatcher&) = delete;
    iML_Dispatcher& operator=(const iML_Dispatcher&) = delete;

    int32_t flags = ML_OFF;
    iML_DataSet* curSet = nullptr;
    std::vector<std::unique_ptr<iML_DataSet>> sets;  // newest first
    iML_ChannelQueue channels[iML_Channels];
    int32_t phaseCounter = 0;
    int32_t startupTime = 0, shutdownTime = 0;

    // The scene of a location id (made current), or null.
    iML_DataSet* select_set(int id);
    // Enters the start-up phase of the selected scene.
    void start();
    // Frees the objects and map pieces of the selected scene.
    void free_set();
    // One step of the layer.
    void quant();
    // Starts the events of the key (mode -1: the mode of the current phase).
    void key_trap(int key, int mode);
    // Every map piece of the scene into the menu map, shown and queued.
    void redraw();
    // Queues the sequence with that id into channel queue `queue` (as the ring's code 26 does).
    void put_seq(int queue, int id);
    void put_seq(int queue, iML_EventSeq* seq);

    // The event ring: the 51st pending event is fatal.
    void put_event(int code, int a, int b);
    int pending_events() const { return eventCount; }
    void clear_events() { eventCount = eventFirst = 0; }
    void run_events();

    // Queues a changed menu-map rectangle; the 21st pending one is fatal.
    void flush_rect(int x, int y, int w, int h);
    // Copies every queued rectangle to the screen, in order, and empties the ring.
    void flush();
    int pending_flushes() const { return flushCount; }

private:
    struct Rect { int x, y, w, h; };
    struct Event { int code, a, b; };
    Rect flushRing[flushRingSize] = {};
    int flushCount = 0;
    Event eventRing[iML_EventRingSize] = {};
    int eventCount = 0, eventFirst = 0;

    void run_event(int code, int a, int b);
    void start_channels();
    void random_events();
    void issue_commands();
    void advance_events();
    void next_phase(int running);
    void start_shutdown();
};

// The layer's dispatcher; made anew at every interface start (null before the first).
extern iML_Dispatcher* iMLDispatcher;
// The menu screens' left button is held (set and cleared by their mouse callbacks; the layer brushes with it).
extern int32_t iMLBrushFlag;
// Quants of the shut-down phase in which the objects were at rest.
extern int32_t iMLShutdownIdle;
// The interface's town sound flag (the layer's codes 31 and 32): the town screens play town sound 0 while set.
extern int32_t aciTownSoundFlag;

// Loads the selected scene's objects and map pieces.
void iML_LoadSet();
// Suspends every IML object and switches the layer off; resumes them and switches it on.
void iML_Off();
void iML_On();
// The layer's ring codes that the program itself posts (the others come from the scenes' scripts as data).
enum aciMLEventCode : int {
    ACI_ML_START_SHUTDOWN = 16,  // start the shut-down phase
    ACI_ML_KEY_TRAP = 17,        // a mode, b key: the key as if pressed in the layer
};
// Puts an entry into the layer's event ring (nothing before the layer exists).
void aciML_SendEvent(int code, int a, int b);
// Asks the town screens to leave their screen with exit code 1.
void aciLeaveTownScreen();
// The dialogue's hooks into the interface by command number.
void aciML_Command(int code);
// A new dispatcher replaces the current one; with `make` false the current one is only released.
void iML_Replace(bool make);
// Connects the layer to the menus' town screens (key trap, flush, redraw, sounds, brush flag, script events).
void iML_InstallCalls();

// Whether a slot number names one of the 32 IML slots (commands with other slot numbers are ignored).
inline bool iML_SlotOk(int slot) { return slot >= 0 && slot < 32; }
