// The in-game menu's engine (aciScreen): screens of objects that show picture resources, text fields used as
// names and switches, sliders, events started by keys, clicks and the opening of a screen, and the command ring.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/aci_picture.h"
#include "lib/zurur/xdlist.h"
#include "lib/zurur/xreader.h"

struct HFont;

// The key code passed to the screen when it opens.
constexpr int acsScreenOpenKey = 4097;
// Entries of the command ring and of the flush ring.
constexpr int acsRingSize = 20;

// The kinds of an event's commands ("command" of the script), run from the command ring.
enum acsCommandKind : int32_t {
    ACS_CMD_SET_RESOURCE = 0,    // object id, resource id, frame
    ACS_CMD_SET_SEQUENCE = 1,    // object id, sequence id
    ACS_CMD_MENU_COMMAND = 2,    // the menu's command code and three values (acsCommand)
    ACS_CMD_EXIT = 3,            // exit code
    ACS_CMD_SCROLLER_FROM_X = 4, // object id
    ACS_CMD_START_INPUT = 5,     // object id
    ACS_CMD_TOGGLE = 6,          // object id
};

// The dispatcher's flags.
enum : int32_t { ACS_FULL_REDRAW = 1, ACS_REGRAB = 2, ACS_EXIT_SET = 4 };
// Object flags.
enum : int32_t {
    ACS_OBJ_REDRAW = 1,
    ACS_FIELD_HFONT = 2,    // input field: relief font
    ACS_FIELD_CENTRE = 4,   // input field: centred text
    ACS_FIELD_EDITED = 8,   // input field: being edited
    ACS_SCROLLER_UNDER = 0x10,  // scroller: the object's picture under the bar
};
// Object types.
enum : int32_t { ACS_OBJECT = 1, ACS_INPUT_FIELD = 2, ACS_SCROLLER = 3 };
// Resource types and flags.
enum : int32_t { ACS_RES_BMP = 1, ACS_RES_BML = 2, ACS_RES_BMO = 3, ACS_RES_XBM = 4 };
enum : int32_t { ACS_RES_LOADED = 1, ACS_RES_BOUND = 2, ACS_RES_BUILD = 4 };

// Twenty entries of a kind and four values; a put into a full ring is fatal "Event buffer overflow...".
struct acsRing {
    struct Entry {
        int32_t kind = 0;
        int32_t v[4] = {};
    };
    Entry entries[acsRingSize];
    int32_t count = 0, readIndex = 0, writeIndex = 0;

    void put(int kind, int a = 0, int b = 0, int c = 0, int d = 0);
    // The oldest entry; false when the ring is empty.
    bool get(Entry& out);
    void clear() { count = readIndex = writeIndex = 0; }
};

struct acsEvComm {
    int32_t issued = 0;
    int32_t code = 0;
    int32_t startTime = 0;
    int32_t args[4] = {};
};

struct acsEvent {
    int32_t active = 0;
    int32_t counter = 0;
    int32_t time = 1;
    std::vector<acsEvComm> commands;
    std::vector<int32_t> keys;

    bool has_key(int code) const;
    void start();
    void stop();
    // One step of a running event (commands issued into the dispatcher's command ring).
    void quant();
};

struct acsFrameSeq {
    int32_t id = 0;
    int32_t resourceId = -1;
    int32_t first = 0, last = 0;
    int32_t current = 0;
    int32_t step = 0;
};

class aciScreenResource : public XListElement {
public:
    int32_t id = 0;
    int32_t type = 0;
    int32_t flags = 0;
    std::string fileName;

    virtual ~aciScreenResource() = default;
    // Reads the file (a resource without a name and without the build flag is not loaded).
    virtual XLoadStatus load() { return XLoadStatus::success(); }
    virtual void free() { flags &= ~ACS_RES_LOADED; }
    virtual void change_coords(int dx, int dy);
    // Draws frame `frame` at (x, y) (see the kinds) and flushes its rectangle unless bound to an object.
    virtual void redraw(int, int, int) {}
    // Size of a frame, frame count and the screen position (BMO and XBM).
    virtual int size_x() const { return 0; }
    virtual int size_y() const { return 0; }
    virtual int frames() const { return 1; }
    virtual bool has_position() const { return false; }
    virtual int pos_x() const { return 0; }
    virtual int pos_y() const { return 0; }

    // A resource of type 1 to 4; null for any other type.
    static aciScreenResource* create(int type);
};

class aciScreenResourceBMP : public aciScreenResource {
public:
    int32_t sx = 0, sy = 0;
    std::vector<uint8_t> pixels;
    XLoadStatus load() override;
    void free() override;
    void redraw(int x, int y, int frame) override;
    int size_x() const override { return sx; }
    int size_y() const override { return sy; }
};

class aciScreenResourceBML : public aciScreenResource {
public:
    int32_t sx = 0, sy = 0, frameCount = 0;
    std::vector<uint8_t> pixels;
    XLoadStatus load() override;
    void free() override;
    void redraw(int x, int y, int frame) override;
    int size_x() const override { return sx; }
    int size_y() const override { return sy; }
    int frames() const override { return frameCount; }
};

class aciScreenResourceBMO : public aciScreenResource {
public:
    int32_t sx = 0, sy = 0, frameCount = 0, offsX = 0, offsY = 0;
    std::vector<uint8_t> pixels;
    XLoadStatus load() override;
    void free() override;
    void change_coords(int dx, int dy) override;
    void redraw(int x, int y, int frame) override;
    int size_x() const override { return sx; }
    int size_y() const override { return sy; }
    int frames() const override { return frameCount; }
    bool has_position() const override { return true; }
    int pos_x() const override { return offsX; }
    int pos_y() const override { return offsY; }
};

class aciScreenResourceXBM : public aciScreenResource {
public:
    ibsObject picture;
    XLoadStatus load() override;
    void free() override;
    void change_coords(int dx, int dy) override;
    void redraw(int x, int y, int frame) override;
    int size_x() const override { return picture.SizeX; }
    int size_y() const override { return picture.SizeY; }
    bool has_position() const override { return true; }
    int pos_x() const override { return picture.PosX; }
    int pos_y() const override { return picture.PosY; }
};

class aciScreenObject : public XListElement {
public:
    int32_t id = 0;
    int32_t type = ACS_OBJECT;
    int32_t x = 0, y = 0, sx = 0, sy = 0;
    int32_t flags = 0;
    int32_t frame = 0;
    int32_t resourceId = -1;
    aciScreenResource* resource = nullptr;
    acsFrameSeq* sequence = nullptr;  // the running one
    std::vector<acsFrameSeq> sequences;
    std::vector<acsEvent> events;

    virtual ~aciScreenObject() = default;
    virtual void init() {}
    virtual void redraw();
    virtual void quant() {}
    virtual void change_coords(int dx, int dy) {
        x += dx;
        y += dy;
    }
    virtual bool check_xy(int px, int py) const { return px >= x && px < x + sx && py >= y && py < y + sy; }

    acsFrameSeq* find_sequence(int seqId);
    // A plain object, an input field or a scroller; null for any other type.
    static aciScreenObject* create(int type);
};

class aciScreenInputField : public aciScreenObject {
public:
    std::vector<char> text;  // string_len + 2 bytes once string_len is set
    int32_t stringLen = 0;
    int32_t font = 0;
    int32_t colour = 140;
    int32_t space = 1;
    int32_t normalColour = 140, overColour = -1, editColour = -1;

    aciScreenInputField() { type = ACS_INPUT_FIELD; }
    void init() override;
    void quant() override;
    void redraw() override;

    // Makes the zero-filled text buffer of string_len + 2 bytes.
    void set_length(int len);
    const char* str() const { return text.empty() ? "" : text.data(); }
    // Copies a text, cut to the field's length (nothing without a buffer).
    void set_text(const char* s);
    int length() const;
};

class aciScreenScroller : public aciScreenObject {
public:
    int32_t value = 0, maxValue = 1;
    int32_t barColour = 0, backColour = 0;
    int32_t knobId = 0, sId = 0;
    aciScreenResource* knob = nullptr;
    aciScreenResource* sResource = nullptr;
    int32_t knobSize[2] = {}, sSize[2] = {};
    int32_t activeSx = 0, activeSy = 0;

    aciScreenScroller() { type = ACS_SCROLLER; }
    void init() override;
    void redraw() override;
    bool check_xy(int px, int py) const override;
};

struct acsScreen {
    int32_t id = 0;
    int32_t background = 0;
    aciScreenResource* backgroundResource = nullptr;
    std::vector<acsEvent> events;
    std::vector<aciScreenObject*> objects;
    std::vector<aciScreenResource*> resources;

    ~acsScreen();
    void key_trap(int code);
    void redraw(int full, int regrab);
};

class aciScreenDispatcher {
public:
    int32_t flags = 0;
    int32_t exitCode = 0;
    std::vector<acsScreen*> screens;
    int32_t screenId = 1;
    acsScreen* current = nullptr;
    std::vector<aciScreenResource*> resources;  // the global ones
    aciScreenInputField* input = nullptr;
    std::string savedText;  // the text of the field before editing
    bool hasSavedText = false;
    acsRing commands, flushes;
    int32_t blinkCounter = 0;

    ~aciScreenDispatcher();
    void open_screen();
    void close_screen();
    int quant(int flush);
    void key(int code);

    aciScreenResource* find_resource(int resId) const;
    aciScreenObject* find_object(int objId) const;
    acsScreen* find_screen(int id) const;

    void start_input(int objId);
    void accept_input();
    void cancel_input();
    void input_key(int scanCode);
    void set_scroller_from_x(int objId, int x);
    void set_scroller_value(int objId, int value, int range);
    int get_value(int objId, int which) const;
    // Every resource of the current screen moves (BMO and XBM only take it).
    void move_screen(int dx, int dy);

private:
    void execute(const acsRing::Entry& e);
};

// The one dispatcher (made by the script loader, deleted by the interface's end).
extern aciScreenDispatcher* aciScreenDispatcherPtr;
// The two relief fonts of the menu while a screen is open.
extern HFont* acsFonts[2];
// The command kind 2 handler (the menu's commands); without one those commands do nothing.
extern int (*acsCommandHandler)(int code, int a, int b, int c);

void SetResource(int objId, int resId, int frame);
void SetSequence(int objId, int seqId);
void acsToggle(int objId);
void acsSetToggle(int objId, int on);
int acsGetToggle(int objId);
void aciScreenFlushRect(int x, int y, int w, int h);
// The last frame of the resource with that id (0 when there is none).
int aciScreenLastFrame(int resId);

// Relief fonts: "resource/actint/640x480/hfonts/font00.fnc" and "font01.fnc"; a missing one is fatal.
void acsLoadFonts();
void acsFreeFonts();
void acsOutTextH(int x, int y, int font, int colour, const char* text, int space);
int acsTextWidthH(const char* text, int font, int space);
