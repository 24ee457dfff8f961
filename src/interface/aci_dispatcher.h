// actIntDispatcher: the in-game interface's one object, owner of every element the interface script builds, the
// panel mode and layouts, and the driving panel's steps (quant and flush).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interface/aci_bitmap_menu.h"
#include "interface/aci_list.h"
#include "media/aci_picture.h"
#include "interface/aci_prompt.h"
#include "interface/aci_text_panel.h"
#include "interface/aci_world_map.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xreader.h"

struct InfoPanel;
struct invItem;
struct invMatrix;
struct fncMenu;
struct fncMenuItem;
struct aciButton;
struct aciCounter;
struct aciLocationInfo;
struct aciEvent;
class aciDialogueBar;
struct XGR_Prompt;
class StuffObject;
class XStream;

// Dispatcher flags.
enum : uint32_t {
    ACI_DRAWN = 0x1,           // the whole driving panel is drawn; clear it to draw everything again
    ACI_LEFT_PRESS = 0x2,      // set by the mouse callbacks: a left or right press pending, the mouse moved
    ACI_RIGHT_PRESS = 0x4,
    ACI_MOUSE_MOVED = 0x8,
    ACI_MODE_SWITCH = 0x10,    // a mode-switch event waits in the ring
    ACI_ITEM_IN_HAND = 0x20,
    ACI_FULL_FLUSH = 0x80,     // present the whole screen at the next flush
    ACI_OVERLAY = 0x100,       // a full-screen overlay is open: the panel is neither drawn nor driven
    ACI_TOWN = 0x200,
    ACI_TRADE = 0x400,
    ACI_FADE_IN = 0x800,
    ACI_OVERLAY_INPUT = 0x1000,
    ACI_TEXT_PANEL = 0x2000,
    ACI_CHAT = 0x4000,
};

// Panel modes.
enum : int32_t { ACI_INVENTORY_MODE = 0, ACI_INFO_MODE = 1 };

// The layout of the inventory mode.
constexpr int ACI_INVENTORY_LAYOUT = 2;

// An interface block read and not yet applied: the new hold (null for none), the cash and the world map's state.
struct aciReadBlock {
    invMatrix* hold = nullptr;
    int32_t cash = 0;
    std::vector<int32_t> worldFlags;
    std::vector<uint8_t> links;
};

class actIntDispatcher {
public:
    uint32_t flags = 0;
    int32_t mode = ACI_INFO_MODE;
    int32_t curLayout = 1, prevLayout = 1;

    // Driving panel.
    aciElementList fncMenus;         // fncMenu
    aciElementList bitmapMenus;      // aciBitmapMenu
    aciElementList itemTemplates;    // invItem
    aciElementList matrixTemplates;  // invMatrix
    aciElementList infoPanels;       // InfoPanel with an id
    aciElementList intButtons, invButtons, infButtons;
    aciElementList intCounters, invCounters, infCounters;
    aciElementList indicators;       // aIndData
    // Town screens.
    aciElementList townInfoPanels, townMatrices, townCounters, townItems, townMenus;
    aciElementList locations;        // aciLocationInfo
    // The script's menu entries marked no_delete: their menus keep them when freed, so the interface frees them
    // (after the menus).
    std::vector<std::unique_ptr<fncMenuItem>> keptEntries;
    aciLocationInfo* curLocation = nullptr;
    aciDialogueBar* dialogueBar = nullptr;  // the location screen's dialogue bar while in a town (owned)

    XGR_PromptList invPrompts, infPrompts;

    // The key lists of the script's mode_key, inv_key and info_key (the inventory list starts with Return, 40).
    // The panel's keys are the buttons' and menus' own lists: nothing reads these three.
    aciKeyList modeKeys, invKeys, infoKeys;

    invMatrix* curMatrix = nullptr;
    invMatrix* secondMatrix = nullptr;
    invMatrix* backupMatrix = nullptr;  // a vehicle exchange's copy of the hold as it was
    invItem* itemInHand = nullptr;

    // The main info panels (id 0): the current one is the driving panel's outside towns.
    std::unique_ptr<InfoPanel> drivingMainInfo, townMainInfo;
    InfoPanel* mainInfo = nullptr;
    InfoPanel* savedMainInfo = nullptr;

    std::unique_ptr<aciWorldMap> worldMap;
    aciTextPanel textPanel;                     // the message panel
    aciPromptData promptLines;                  // the prompt lines over the driving view
    bmlObject mapPicture;                       // the current world's map picture (raw BMP form)
    std::string mapNames[ACI_WORLD_MAX];        // empty: none

    // The backgrounds (bml_obj) and XBM layouts (ibs_obj), newest first, and the current layout.
    aciPanelPictures pictures;

    actIntDispatcher();
    ~actIntDispatcher();
    actIntDispatcher(const actIntDispatcher&) = delete;
    actIntDispatcher& operator=(const actIntDispatcher&) = delete;

    ibsObject* curIBS() const { return pictures.curIBS; }

    // Makes the loaded objects ready for the driving panel (after the script, and when a location is left).
    XLoadStatus init_objects();
    // The mouse prompts of the indicators and buttons, and the buttons' frames; once, before init_objects.
    XLoadStatus init_prompts();
    // Releases the driving panel's pictures before a location is entered.
    void free_objects();

    // Entering and leaving the universe's current location (town mode, the town's palette and templates).
    void init_location();
    void leave_location();
    // The id of the location of that name (none: fatal "Bad Location name...").
    int location_id(const char* name) const;
    // Every item of `curMatrix`, newest first, into `target` at its anchor, with the town (1) or driving (0)
    // template of its id; serials and flags kept.
    void move_items(invMatrix* target, int town);
    // A vehicle exchange ends: the offered vehicle's hold becomes the hold, or the hold is rebuilt from its backup.
    void swap_matrix();
    void restore_matrix();

    // Selects the layout of that id (fatal "IBS object not present" with the id when there is none).
    XLoadStatus select_IBS(int id);
    XLoadStatus set_curIBS();
    void free_curIBS();
    // The panel mode switch of events 17 and 18.
    void toggle_mode();
    // Puts the indicators at their corners of the current layout; the prompts follow.
    void place_indicators();

    // The interface block of a saved game: the hold's items, the cash and the world map's per-world state.
    void write_block(std::vector<uint8_t>& out) const;
    void save(XStream& out) const;
    // Reads the block; nothing changes unless the whole block reads. Fails with "Bad save version..." above
    // version 1 and "Bad save block..." (subject what) for a short block, an unknown template or a misplaced item.
    XLoadStatus load(XReader& in);
    // The two steps of load: the block read whole into `block` (nothing changes), then made the live state.
    XLoadStatus read_block(XReader& in, aciReadBlock& block) const;
    void apply_block(aciReadBlock& block);
    // Frees what a block read holds (its hold).
    void drop_block(aciReadBlock& block) const;

    // Lookups (from each list's newest element; null when absent).
    fncMenu* get_menu(int type) const;
    fncMenu* get_town_menu(int type) const;
    aciButton* get_button(int id) const;
    aciBitmapMenu* get_bitmap_menu(int id) const;
    InfoPanel* get_info_panel(int id, int town) const;
    aciCounter* get_town_counter(int id) const;
    invItem* get_item(int id) const;
    invItem* get_town_item(int id) const;
    invMatrix* get_matrix(int id) const;
    invMatrix* get_town_matrix(int id) const;
    // The id of the location of that name, or -1.
    int get_location_id(const char* name) const;
    invItem* find_free_item(int id) const;
    invItem* find_free_item_at(int id, int column, int row) const;

    // A working copy of the first template of that type (town or driving list), or null.
    invMatrix* new_matrix(int type, int town) const;
    invItem* new_item() const;
    void free_item(invItem* item) const;
    void free_matrix(invMatrix* matrix) const;

    // Events: posting (codes 17 and 18 dropped while a mode switch is pending) and the handling pass.
    void send_event(int code, int value, StuffObject* object);
    void handle_events();
    // The occupied cells and the cell count of `curMatrix` into the indicator values.
    void count_cells();
    void open_overlay();
    void close_overlay();

    // Mouse and keys: the driving and town input steps and what they do.
    void input_quant();
    void escave_input_quant();
    void hover();
    void escave_hover();
    void left_click();
    void right_click();
    // Takes the item of a cell of `curMatrix` (the second matrix with `second`) into the hand.
    void take_item(int index, int second);
    // Puts an item at a cell; 1 when it fitted.
    int drop_item(invItem* item, int column, int row, int second);
    // Puts the held item where exactly one other item lies and takes that one; 1 when they changed places.
    int swap_item(int column, int row, int second);
    // Events 1, 2 and 9: a game item enters the hold, leaves it, is equipped.
    int put_item(StuffObject* object);
    void remove_item(StuffObject* object);
    void equip_item(StuffObject* object);
    // Places an item into `curMatrix` where it fits first; 1 when placed.
    int put_in_matrix(invItem* item);
    // Marks for redraw what the terrain brush may have painted over near (x, y).
    void redraw_near(int x, int y);
    // The interface item that shows a game item (in the hand or in `curMatrix`), or null.
    invItem* item_of(const StuffObject* object) const;

    // The item in hand (its picture as the cursor), and the empty hand with the default cursor.
    void hold(invItem* item);
    void let_go();

    // Function menus: the exclusion between the driving menus, the submenu of a menu's current entry, and the
    // entries items lend to the main menus.
    void rebuild_menus();
    void init_submenu(fncMenu* menu);
    void lend_entries(fncMenu* itemMenu);
    void withdraw_entries(fncMenu* itemMenu);
    void lend_all_entries();
    void drop_lent_entries();

    // Driving: the per-quant step and the once-a-frame presenting step.
    void quant();
    void flush_all();
    // Towns: drawing and presenting of the trade and location screens.
    void redraw();
    void flush();

private:
    void flush_buttons(aciElementList& list, bool timing);
    void handle_event(const aciEvent& ev);
    // The handlers of the event table (aci_event_handlers.cpp), one per event or group of events.
    void on_put_item(const aciEvent& ev);
    void on_remove_item(const aciEvent& ev);
    void on_equip_item(const aciEvent& ev);
    void on_open_input_overlay(const aciEvent& ev);
    void on_close_input_overlay(const aciEvent& ev);
    void on_show_text_panel(const aciEvent& ev);
    void on_hide_text_panel(const aciEvent& ev);
    void on_toggle_mode(const aciEvent& ev);
    void on_set_mode(const aciEvent& ev);
    void on_show_menu(const aciEvent& ev);
    void on_set_layout(const aciEvent& ev);
    void on_toggle_overlay(const aciEvent& ev);
    void on_trade_on(const aciEvent& ev);
    void on_trade_off(const aciEvent& ev);
    void on_exchange_begin(const aciEvent& ev);
    void on_buy_or_sell_finish(const aciEvent& ev);
    void on_fade_in(const aciEvent& ev);
    void on_reload_matrix_images(const aciEvent& ev);
    void on_redraw(const aciEvent& ev);
    void on_cancel_exchange(const aciEvent& ev);
    void on_move_all_to_exchange(const aciEvent& ev);
    void on_show_exchange_name(const aciEvent& ev);
    void on_toggle_item_pickup(const aciEvent& ev);
    void on_toggle_weapon_pickup(const aciEvent& ev);
    void on_shop_event(const aciEvent& ev);
    void on_dialogue_event(const aciEvent& ev);
    void on_request_action(const aciEvent& ev);
    void on_player_item_event(const aciEvent& ev);
    void on_screen_key(const aciEvent& ev);
    void on_block_screen_keys(const aciEvent& ev);
    void on_unblock_screen_keys(const aciEvent& ev);
    void on_world_jump(const aciEvent& ev);
    void on_device_request_a(const aciEvent& ev);
    void on_device_request_b(const aciEvent& ev);
    void on_menu_layer_switch(const aciEvent& ev);
    void on_open_chat(const aciEvent& ev);
    void on_close_chat(const aciEvent& ev);
    void overlay_opened();
    void overlay_closed();
    void show_menu_of_type(int type);
    void key(int code);
    void click(bool right);
    void throw_out();
    void mount(invMatrix* m, invItem* item);
    void mark_hold_target(invMatrix* m, int column, int row);
    bool over_matrix(const invMatrix* m) const;
    bool cell_under_mouse(const invMatrix* m, int& column, int& row) const;
    XGR_Prompt* prompt(int id, const char* text);
    void place_prompt(int id, const char* text, int x, int y, int w, int h);
    void hide_prompt(int id);
    void show_item_info(const invItem& item, bool formatted);
    void clear_info_if_text();
};

// The dispatcher while the interface exists (made by the script loader, deleted by aciFinit), else null.
extern actIntDispatcher* aciCurrentDispatcher;

// The interface's record of the game view: centre and half sizes (the current layout's view rectangle).
struct aciViewRecordData {
    int32_t x = 400, y = 300;
    int32_t halfWidth = 400, halfHeight = 300;
};
extern aciViewRecordData aciViewRecord;

// Selects the driving layout `layout`, clears the drawn bit and moves the game view into its view rectangle.
void aciSetMode(int layout);

// The interface's step in driving mode, early in every game frame: the driving input, the event ring and one quant.
void aciQuant();
// The interface's town pass of the menus' step: the town input, the event ring, the animation layer, the town
// redraw and flush.
void aciEscaveQuant();

// The 768-byte palette buffer of the interface (its fades).
extern std::vector<uint8_t> aciPaletteBuffer;
