// The interface's function menus: vertical lists of text entries, each standing for a function code and maybe
// sending an event or opening a submenu; their layout, drawing, selection moves and submenus.
#pragma once

#include <cstdint>
#include <string>

#include "media/aci_buffer_draw.h"
#include "interface/aci_list.h"
#include "media/aci_picture.h"

// fncMenuItem flags.
enum : int32_t {
    FM_ITEM_CURRENT = 1,
    FM_ITEM_VISIBLE = 2,
    FM_ITEM_SUBMENU = 4,
    FM_ITEM_BSUBMENU = 8,
    FM_ITEM_NO_DELETE = 0x10,
    FM_ITEM_COPY = 0x20,
    FM_ITEM_SUBMENU_OPEN = 0x400,
    FM_ITEM_RANGE_FONT = 0x4000,
};

// fncMenu flags.
enum : int32_t {
    FM_REDRAW = 1,
    FM_FLUSH = 2,
    FM_OPEN = 8,
    FM_ITEM_MENU = 0x10,
    FM_DEACTIVATE = 0x20,
    FM_LOCATION_MENU = 0x40,
    FM_TOWN_MENU = 0x80,
    FM_NO_DEACTIVATE = 0x100,
    FM_SUBMENU = 0x200,
    FM_SUBMENU_OPEN = 0x400,
    FM_OPENED_AS_SUBMENU = 0x800,
    FM_EMBEDDED = 0x1000,
    FM_MAIN_MENU = 0x2000,
    FM_RANGE_FONT = 0x4000,
};

// The event an entry posts when it is run: the code (script value + 16) and the value.
struct fncMenuEvent {
    int32_t code = 0;
    int32_t value = 0;
};

// An entry's text with its capacity.
struct fncMenuText {
    char* text = nullptr;
    int32_t capacity = 0;
};

struct fncMenuItem : aciElement {
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    int32_t flags = 0;
    int32_t function = -1;
    int32_t submenuID = -1;
    int32_t font = 0;
    int32_t space = 2;
    aciKeyList* keys = nullptr;     // owned unless a copy
    fncMenuText* text = nullptr;    // owned unless a copy
    fncMenuEvent* event = nullptr;  // owned unless a copy

    fncMenuItem();
    fncMenuItem(const fncMenuItem&) = delete;
    fncMenuItem& operator=(const fncMenuItem&) = delete;
    ~fncMenuItem() override;

    const char* str() const { return text && text->text ? text->text : ""; }
    void set_text(const char* s);
    // The text's size in its font.
    void measure();
    // Writes the text into a menu buffer at (x, y).
    void draw(int x, int y, const aciBuffer& buf) const;
    // A copy that shares the key list, event and text of this entry (and frees none of them).
    fncMenuItem* copy_shared() const;
};

// The closed menu's views that other parts of the panel draw (radar, world map, bitmap menu 1, luck readout):
// null draws nothing.
using fncMenuViewFn = void (*)(int function, int x, int y, int w, int h);
extern fncMenuViewFn fncMenuView;

struct fncMenu : aciElement {
    int32_t type = 0;
    int32_t x = 0, y = 0, sizeX = 0, sizeY = 0;
    int32_t visibleItems = 10;
    int32_t offsetY = 0;
    int32_t curFunction = 0;
    int32_t unused = -1;
    int32_t activeTime = 0;
    int32_t curTimer = 0;
    int32_t flags = 0;
    int32_t space = 2;
    int32_t backColour = -1;
    std::string caption1, caption2;  // filled by the panel at run time; empty: none
    int32_t captionX = 0, captionY = 0, captionGap = 0;
    int32_t captionWidth = 0, captionHeight = 0;
    int32_t offsetX = 0;
    aciKeyList key, upKey, downKey;
    ibsObject* ibs = nullptr;        // owned unless `submenu`
    bmlObject* bml = nullptr;        // owned unless `submenu`
    std::string ibsName, bmlName;
    int32_t trigButtonID = -1;
    int32_t* trigFlushCounter = nullptr;  // the trigger button's flush counter, once resolved
    aciElementList items;            // active entries, owned
    aciElementList inactive;         // inactive entries, owned
    fncMenuItem* firstItem = nullptr;  // top entry
    fncMenuItem* curItem = nullptr;
    fncMenuItem* upArrow = nullptr;
    fncMenuItem* downArrow = nullptr;
    fncMenuItem* upMenuItem = nullptr;
    fncMenu* parent = nullptr;
    fncMenu* submenu = nullptr;
    aciBuffer* townBuffer = nullptr;   // the pixel buffer of its town screen object, or none
    int* townChanged = nullptr;        // set when the town buffer is drawn
    // The town screen's picture the menu draws into (the shop menu): drawn, its object is redrawn next; a closed
    // screen's freed picture is not drawn into. Takes the place of the town buffer when set.
    const struct aciTownTarget* townTarget = nullptr;

    fncMenu();
    fncMenu(const fncMenu&) = delete;
    fncMenu& operator=(const fncMenu&) = delete;
    ~fncMenu() override;

    void add(fncMenuItem* item);
    void layout();
    void place_entries();
    void select_up();
    void select_down();
    void init_curItem();
    // Loads the pictures and lays out; the caller ends the program on a failure, with the reader's record.
    XLoadStatus load_pictures();
    void free_pictures();
    void redraw();
    void flush();
    void mark_redraw() { flags |= FM_REDRAW; }
    void mark_flush() { flags |= FM_FLUSH; }

    // Chooses the entry under the screen point (with `hover` without running it or closing anything); 1 when
    // an entry was chosen.
    int select_at(int x, int y, int hover);
    // Closes a submenu and returns its opener to function 0 (mode 1 or -1 also redraws the opener).
    void close_submenu(int mode);
    // Orders the active entries so that the codes rise in display order.
    void sort();
    // The first caption, then the captions and the current entry placed around the box's middle.
    void set_caption(const char* text);
    void clear_entries();
    fncMenuItem* find_text(const char* text) const;
    fncMenuItem* find_code(int code) const;
    // Unlinks an active entry (not freed).
    void remove(fncMenuItem* item);
    // The point lies in the box, bounds included.
    bool contains(int px, int py) const { return px >= x && px <= x + sizeX && py >= y && py <= y + sizeY; }
    // Drops the lent copies of both lists.
    void drop_copies();

    // Removes the entry of a function code from the active or inactive list and frees it (unless `no_delete`);
    // a current entry hands over to the entry before it. 1 when one was found.
    int remove_function(int function);
    // The entries shown, in order (from the oldest; next in display order).
    fncMenuItem* oldest() const { return static_cast<fncMenuItem*>(items.tail); }
    fncMenuItem* next_shown(const fncMenuItem* e) const { return static_cast<fncMenuItem*>(aciNextLinked(e)); }
    fncMenuItem* prev_shown(const fncMenuItem* e) const {
        return static_cast<fncMenuItem*>(aciPrevLinked(items, e));
    }
};

// Opens the submenu of the entry `item` of `parent`: with FM_ITEM_SUBMENU the menu of `menus` (a list of fncMenu)
// whose type is the entry's submenu id; none is fatal "init_submenu() failed...". `targetName` is the compass
// target's display name (used when the parent's current function is 3). The bitmap menus (FM_ITEM_BSUBMENU) are
// opened by their own code.
fncMenu* aciOpenSubmenu(fncMenu* parent, const fncMenuItem* item, aciElementList& menus, const char* targetName);

// The town screens' key hook over a list of town menus: an open location menu selects up on its up keys, an open
// menu down on its down keys; either is redrawn with one of the three selection sounds.
void fncMenuKeyTrap(aciElementList& townMenus, int code);
