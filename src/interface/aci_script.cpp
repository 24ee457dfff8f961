// The interface script loader: the keyword table, the parser states and blocks, and where each block's object goes.
#include "interface/aci_script.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "interface/aci_bitmap_menu.h"
#include "interface/aci_button.h"
#include "interface/aci_counter.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_indicator.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "interface/aci_scheme.h"
#include "interface/aci_world_map.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "menus/script_file.h"

// Turns a binary interface script into the dispatcher's objects with a state machine. parse drops
// the previous interface, makes a fresh actIntDispatcher and runs a Loader, which reads one
// keyword code at a time. An opening keyword builds an object and sets the state, the options
// after it fill the object through that state's handler, and the closing brace hands it to a
// dispatcher list, a parent object or the animation layer. The first failure stops the run, and
// parse then frees the dispatcher. Colour schemes and cell sizes go into globals instead.
const char* const aciScriptName = "resource/actint/aci_hi.scb";
const char* const aciScriptNameRussian = "resource/actint/aci_hi2.scb";

// A word's index in this table is the code the loader compares, and the Kw values below follow the
// same order. Inserting or moving a word shifts the codes after it: K_INT_BUTTON is 11 because
// INT_BUTTON stands at index 11.
const char* const aciScriptKeywords[aciScriptKeywordCount] = {
    "}", "\n", "mode_key", "inv_key", "info_key", "cell_size", "invMatrix", "invItem", "fncMenu", "fncMenuItem",
    "Button", "INT_BUTTON", "INV_BUTTON", "INF_BUTTON", "x", "y", "size_x", "size_y", "msize_x", "msize_y", "key",
    "class", "ITEM", "WEAPON", "function", "space", "font", "string", "cur_function", "bmp_file", "frame_seq", "event",
    "active_time", "matrix", "menu_type", "up_key", "down_key", "trig_button", "id", "unpress", "bml_name",
    "ibs_name", "map_name", "bcell_name", "wcell_name", "cur_matrix", "ibs_obj", "bml_obj", "file", "bground",
    "cur_ibs", "slot_nums", "slot_types", "slot_num", "slot_type", "ind_data", "radius", "max_val", "corner",
    "ind_type", "shape_len", "shape", "num_index", "back_bml", "info_panel", "vspace", "hspace", "counter",
    "INT_COUNTER", "INF_COUNTER", "INV_COUNTER", "num_values", "num_col_schemes", "col_scheme_len", "color_scheme",
    "color", "iscreen_section", "location_data", "screen_id", "palette", "s_id", "world_map", "world_data", "offs_x",
    "offs_y", "flag", "link", "info_offs_x", "info_offs_y", "no_align", "name", "comments", "avi_id", "back_col",
    "max_str", "no_deactivate", "location_menu", "visible_items", "ml_ev_comm", "ml_event", "ml_data", "code",
    "startup", "startup_data", "startup_time", "shutdown_time", "start_time", "channel", "ml_data_set", "key_code",
    "sequence", "submenu", "num_avi_ids", "show_shots", "no_show_shots", "bitmap_menu", "bitmap_menu_item",
    "exclude_item", "ml_item", "up_menu_item", "submenu_id", "bsubmenu_id", "main_menu", "no_delete", "door_id",
    "shape_id", "part_data", "gate_shutter", "matrix_shutter", "pos", "delta", "num_gate_shutters",
    "num_matrix_shutters", "not_complete", "prompt_text", "save_screen", "world", "raffa", "priority",
    "if_not_locked", "if_locked", "sounds", "ml_event_seq", "speech_channel", "speech_level", "rnd", "control_id",
    "frame_check", "mech_prm", "item_prm", "range_font", "no_activate", "prm_template", "show_escave", "map_data",
};

// Returns -1 both for a null text and for a word that is not in the table. Only the null case
// writes to status, so a caller that passes one can tell the two apart. The comparison is exact
// and case-sensitive.
int aciFindKeyword(const char* text, XLoadStatus* status) {
    if (!text) {
        if (status)
            *status = script_failure("Null ID pointer");
        return -1;
    }
    for (int i = 0; i < aciScriptKeywordCount; ++i)
        if (std::strcmp(aciScriptKeywords[i], text) == 0)
            return i;
    return -1;
}

namespace {

// Keyword codes.
enum Kw : int {
    // Some of these codes also arrive as plain numbers: Button, counter and class are followed by
    // a value that is itself a keyword code, from which the loader subtracts the first code of the
    // group. The words of such a group have to stay adjacent and in order.
    K_CLOSE = 0, K_NEWLINE, K_MODE_KEY, K_INV_KEY, K_INFO_KEY, K_CELL_SIZE, K_INV_MATRIX, K_INV_ITEM, K_FNC_MENU,
    K_FNC_MENU_ITEM, K_BUTTON, K_INT_BUTTON, K_INV_BUTTON, K_INF_BUTTON, K_X, K_Y, K_SIZE_X, K_SIZE_Y, K_MSIZE_X,
    K_MSIZE_Y, K_KEY, K_CLASS, K_ITEM, K_WEAPON, K_FUNCTION, K_SPACE, K_FONT, K_STRING, K_CUR_FUNCTION, K_BMP_FILE,
    K_FRAME_SEQ, K_EVENT, K_ACTIVE_TIME, K_MATRIX, K_MENU_TYPE, K_UP_KEY, K_DOWN_KEY, K_TRIG_BUTTON, K_ID, K_UNPRESS,
    K_BML_NAME, K_IBS_NAME, K_MAP_NAME, K_BCELL_NAME, K_WCELL_NAME, K_CUR_MATRIX, K_IBS_OBJ, K_BML_OBJ, K_FILE,
    K_BGROUND, K_CUR_IBS, K_SLOT_NUMS, K_SLOT_TYPES, K_SLOT_NUM, K_SLOT_TYPE, K_IND_DATA, K_RADIUS, K_MAX_VAL,
    K_CORNER, K_IND_TYPE, K_SHAPE_LEN, K_SHAPE, K_NUM_INDEX, K_BACK_BML, K_INFO_PANEL, K_VSPACE, K_HSPACE, K_COUNTER,
    K_INT_COUNTER, K_INF_COUNTER, K_INV_COUNTER, K_NUM_VALUES, K_NUM_COL_SCHEMES, K_COL_SCHEME_LEN, K_COLOR_SCHEME,
    K_COLOR, K_ISCREEN_SECTION, K_LOCATION_DATA, K_SCREEN_ID, K_PALETTE, K_S_ID, K_WORLD_MAP, K_WORLD_DATA, K_OFFS_X,
    K_OFFS_Y, K_FLAG, K_LINK, K_INFO_OFFS_X, K_INFO_OFFS_Y, K_NO_ALIGN, K_NAME, K_COMMENTS, K_AVI_ID, K_BACK_COL,
    K_MAX_STR, K_NO_DEACTIVATE, K_LOCATION_MENU, K_VISIBLE_ITEMS, K_ML_EV_COMM, K_ML_EVENT, K_ML_DATA, K_CODE,
    K_STARTUP, K_STARTUP_DATA, K_STARTUP_TIME, K_SHUTDOWN_TIME, K_START_TIME, K_CHANNEL, K_ML_DATA_SET, K_KEY_CODE,
    K_SEQUENCE, K_SUBMENU, K_NUM_AVI_IDS, K_SHOW_SHOTS, K_NO_SHOW_SHOTS, K_BITMAP_MENU, K_BITMAP_MENU_ITEM,
    K_EXCLUDE_ITEM, K_ML_ITEM, K_UP_MENU_ITEM, K_SUBMENU_ID, K_BSUBMENU_ID, K_MAIN_MENU, K_NO_DELETE, K_DOOR_ID,
    K_SHAPE_ID, K_PART_DATA, K_GATE_SHUTTER, K_MATRIX_SHUTTER, K_POS, K_DELTA, K_NUM_GATE_SHUTTERS,
    K_NUM_MATRIX_SHUTTERS, K_NOT_COMPLETE, K_PROMPT_TEXT, K_SAVE_SCREEN, K_WORLD, K_RAFFA, K_PRIORITY,
    K_IF_NOT_LOCKED, K_IF_LOCKED, K_SOUNDS, K_ML_EVENT_SEQ, K_SPEECH_CHANNEL, K_SPEECH_LEVEL, K_RND, K_CONTROL_ID,
    K_FRAME_CHECK, K_MECH_PRM, K_ITEM_PRM, K_RANGE_FONT, K_NO_ACTIVATE, K_PRM_TEMPLATE, K_SHOW_ESCAVE, K_MAP_DATA,
};

// Parser states: the block being read.
enum State : int {
    // S_TOP means no block is open. S_GRID and S_SHAPE cover the stretch between a number list and
    // its closing brace. Nested states such as S_MENU_ITEM go back to their parent state on
    // closing, not to S_TOP.
    S_TOP = 0, S_MATRIX, S_BUTTON, S_ITEM, S_GRID, S_MENU, S_MENU_ITEM, S_IBS, S_BML, S_IND, S_SHAPE, S_INFO,
    S_COUNTER, S_SCHEME, S_LOCATION, S_WORLD_MAP, S_WORLD_DATA, S_ML_EV_COMM, S_ML_EVENT, S_ML_DATA_SET, S_ML_DATA,
    S_ML_EVENT_SEQ, S_BM_ITEM, S_BITMAP_MENU, S_SHUTTER,
};

// Bounds the loader checks on counts and sizes (a larger value is a damaged script).
constexpr int maxCellSize = 128;
// Limits a matrix to 64 cells a side, and also bounds an item's shape: at most 64 * 64 = 4096
// cells, with offsets from -64 to 64.
constexpr int maxGrid = 64;
constexpr int maxAviIds = 256;
constexpr int maxSchemes = 256;
constexpr int maxSchemeLength = 4096;
constexpr int maxIndicatorValues = 16;
constexpr int maxShutters = 64;
// paramTextSize counts one place more than the longest text accepted: paramText refuses 10
// characters and takes 9.
constexpr int matrixParamTexts = 7, itemParamTexts = 5, paramTextSize = 10;
constexpr int speechLevels = 4;
constexpr int shutterPoints = 4;
constexpr int ibsMargins = 4;

// The highest state, S_SHUTTER, is 24, so a set of states fits in 32 bits. A state numbered 32 or
// more would make this shift undefined.
uint32_t bit(int s) { return 1u << s; }

class Loader {
public:
    explicit Loader(ScriptFile& r) : in(r) {}
    // An item still open when the run stops can hold a menu that is in no list, because close()
    // links an item's menu into d.fncMenus only outside the town section. Such a menu is freed
    // here; a linked one stays with the list.
    ~Loader() {
        if (item && item->menu && !d.fncMenus.contains(item->menu))
            delete item->menu;
    }
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    XLoadStatus run();

private:
    ScriptFile& in;
    // Bound once at construction, so aciCurrentDispatcher has to be set before a Loader is made
    // and must not be replaced or freed while it lives.
    actIntDispatcher& d = *aciCurrentDispatcher;
    int state = S_TOP;
    // True between iscreen_section and its closing brace. It sends the objects closed in between
    // to the town lists and makes cell_size set the town size.
    bool iscreen = false;
    // Set by up_menu_item and cleared when the next menu entry closes; that entry becomes the
    // menu's upMenuItem instead of an ordinary entry.
    bool upEntry = false;
    // The byte count given to a scheme when its color_scheme block opens. A later col_scheme_len
    // leaves schemes that are already open or filled at their old length.
    int schemeLength = 0;
    int curScheme = -1;
    // Holds no failure until fail() stores one, and becomes the result of run().
    XLoadStatus failure;

    // The objects of the open blocks (owned until handed over).
    std::unique_ptr<invMatrix> matrix;
    std::unique_ptr<aciButton> button;
    std::unique_ptr<invItem> item;
    std::unique_ptr<fncMenu> menu;
    std::unique_ptr<fncMenuItem> entry;
    std::unique_ptr<ibsObject> ibs;
    std::unique_ptr<bmlObject> bml;
    std::unique_ptr<aIndData> ind;
    std::unique_ptr<InfoPanel> info;
    std::unique_ptr<aciCounter> counter;
    std::unique_ptr<aciLocationInfo> location;
    std::unique_ptr<aciWorldMap> worldMap;
    std::unique_ptr<aciWorldData> world;
    std::unique_ptr<aciBitmapMenu> bitmapMenu;
    std::unique_ptr<aciBitmapMenuItem> bitmapItem;
    int shutterReturn = S_LOCATION;
    aciShutter* shutter = nullptr;  // the shutter whose block is open
    std::unique_ptr<iML_DataSet> mlSet;
    std::unique_ptr<iML_Data> mlData;
    std::unique_ptr<iML_Event> mlEvent;
    std::unique_ptr<iML_EvComm> mlComm;
    std::unique_ptr<iML_EventSeq> mlSeq;

    bool fail(XLoadStatus s) {
        // An XLoadStatus tests true while it holds no failure, so the first failure is kept and
        // later ones are dropped. The false result lets a handler write "return fail(...)" and
        // stop the loop in run().
        if (failure)
            failure = std::move(s);
        return false;
    }
    // A value read past the script's end is the reader's failure, not a bad value of the option that read it.
    bool fail(const char* message, const char* subject = nullptr) {
        return in.status() ? fail(script_failure(message, subject)) : fail(in.status());
    }
    bool readOk() { return in.status() ? true : fail(in.status()); }
    int num() { return in.read_value(); }
    // Gives an empty text after a failed read, so callers may store the result at once and leave
    // the failure to the readOk() test in run().
    std::string text() {
        in.read_string();
        return in.status() ? std::string(in.string()) : std::string();
    }
    // Reads n numbers into `out` (false when the stream holds fewer).
    bool numbers(size_t n, std::vector<int>& out) {
        // A number takes 4 bytes. The count is compared with what is left before the vector grows,
        // so a damaged count cannot cause a huge allocation: with 20 bytes left, 5 numbers are
        // read and 6 are refused with `out` untouched.
        const size_t left = in.size() > in.offset() ? (in.size() - in.offset()) / 4 : 0;
        if (n > left)
            return fail("Unexpected end of script");
        out.resize(n);
        for (int& v : out)
            v = num();
        return true;
    }
    // n is the exclusive upper bound, so an empty table refuses every index. The keyword's own
    // word becomes the subject of the failure message.
    bool index(int i, int n, int code) {
        return (i >= 0 && i < n) ? true : fail("Bad index", aciScriptKeywords[code]);
    }
    bool misplaced(int code) { return fail("Misplaced option", aciScriptKeywords[code]); }
    // An event code is the value plus 16: a value with no such int is refused.
    bool eventCode(int& out, int code) {
        const int v = num();
        if (v > std::numeric_limits<int>::max() - 16)
            return fail("Bad index", aciScriptKeywords[code]);
        out = v + 16;
        return true;
    }
    bool allowed(int code, uint32_t states) { return (states & bit(state)) ? true : misplaced(code); }

    bool keyword(int code);
    bool close();
    bool anyState(int code, bool& handled);
    bool grid(int code);
    bool option(int code);
    bool matrixOption(int code);
    bool itemOption(int code);
    bool menuOption(int code);
    bool entryOption(int code);
    bool buttonOption(int code);
    bool counterOption(int code);
    bool infoOption(int code);
    bool indOption(int code);
    bool locationOption(int code);
    bool worldOption(int code);
    bool pictureOption(int code);
    bool animationOption(int code);
    bool paramText(int code);
};

XLoadStatus Loader::run() {
    while (!in.endFlag) {
        const int code = in.read_key();
        if (!readOk())
            break;
        // The end is accepted in whatever state the loader is in. An object whose block is still
        // open has not been handed over and is freed together with the Loader.
        if (code == scriptEndCode) {
            in.endFlag = 1;
            break;
        }
        // Has to come before the range test below, which silently skips other codes outside the
        // table and would hide an unknown word.
        if (code == -1) {
            fail("Unknown keyword");
            break;
        }
        if (code < 0 || code >= aciScriptKeywordCount)
            continue;
        // The handlers mostly return true without looking at their reads. Testing the reader after
        // each keyword turns a value missing at the end of the script into a failure before the
        // next code is read.
        if (!keyword(code) || !readOk())
            break;
    }
    return failure;
}

bool Loader::keyword(int code) {
    switch (code) {
    // Value words, the line feed and the words without a use are skipped.
    case K_NEWLINE: case K_INT_BUTTON: case K_INV_BUTTON: case K_INF_BUTTON: case K_ITEM: case K_WEAPON:
    case K_INT_COUNTER: case K_INF_COUNTER: case K_INV_COUNTER: case K_BCELL_NAME: case K_WCELL_NAME:
    case K_SLOT_NUM: case K_MAX_VAL: case K_DOOR_ID: case K_SHAPE_ID:
        return true;
    case K_CLOSE:
        return close();
    default:
        break;
    }
    bool handled = false;
    // Covers two outcomes: after a failed option failure.ok() is false and stops the run, after a
    // handled one it is true and the next keyword follows. A word that is not handled here goes on
    // to the handler of the current state.
    if (!anyState(code, handled) || handled)
        return failure.ok();
    return option(code);
}

bool Loader::close() {
    switch (state) {
    // The town section is a flag and not a state, so the blocks inside it return to S_TOP and its
    // own closing brace arrives here. Without an open section the brace has nothing to close.
    case S_TOP:
        if (!iscreen)
            return fail("Misplaced \"}\"");
        iscreen = false;
        return true;
    case S_MATRIX:
        (iscreen ? d.townMatrices : d.matrixTemplates).link(matrix.release());
        break;
    case S_BUTTON: {
        // The list depends on the button's type alone; the town section makes no difference here,
        // unlike for matrices, items, menus, panels and counters.
        aciElementList& list = button->type == INV_BUTTON ? d.invButtons
                             : button->type == INF_BUTTON ? d.infButtons
                                                          : d.intButtons;
        list.link(button.release());
        break;
    }
    case S_ITEM:
        (iscreen ? d.townItems : d.itemTemplates).link(item.release());
        break;
    // This brace ends the number list, not the matrix, which stays open for more options.
    case S_GRID:
        state = S_MATRIX;
        return true;
    case S_SHAPE:
        state = S_ITEM;
        return true;
    case S_MENU:
        // item is non-null only while an item block is open, because closing the item releases it.
        // A menu that closes now was therefore opened inside that item and belongs to it. The item
        // has to stay in its unique_ptr until its own brace for this test to work.
        if (item) {
            fncMenu* m = menu.release();
            m->flags |= FM_ITEM_MENU;
            item->menu = m;
            // Outside the town section the item's menu is linked into the general list as well, so
            // two pointers lead to it. A town item's menu is reached through the item alone, which
            // is the case the destructor looks for.
            if (!iscreen)
                d.fncMenus.link(m);
            state = S_ITEM;
            return true;
        }
        if (iscreen) {
            menu->flags |= FM_TOWN_MENU;
            d.townMenus.link(menu.release());
        } else {
            d.fncMenus.link(menu.release());
        }
        break;
    case S_MENU_ITEM:
        if (upEntry) {
            // A menu has one up entry, so a repeated one replaces the entry before it, which is
            // freed first.
            delete menu->upMenuItem;
            menu->upMenuItem = entry.release();
            upEntry = false;
        } else {
            // A menu keeps its entries marked no_delete when it is freed: the interface owns those.
            if (entry->flags & FM_ITEM_NO_DELETE)
                d.keptEntries.emplace_back(entry.get());
            // The entry is released at once, since for a no_delete entry keptEntries already owns
            // the same pointer and a second owner would free it twice.
            menu->add(entry.release());
        }
        state = S_MENU;
        return true;
    case S_IBS:
        // Outlines and backgrounds are put at the front, so the list runs from newest to oldest: a
        // script that defines 1, 2 and 3 leaves 3, 2, 1. Code that takes the first match gets the
        // last definition.
        d.pictures.outlines.insert(d.pictures.outlines.begin(), std::move(ibs));
        break;
    case S_BML:
        d.pictures.backgrounds.insert(d.pictures.backgrounds.begin(), std::move(bml));
        break;
    case S_IND:
        d.indicators.link(ind.release());
        break;
    case S_INFO:
        // An id other than 0 marks an extra panel that goes to a list. Id 0 marks the main panel
        // of its section, and a second one replaces and frees the first.
        if (info->id) {
            (iscreen ? d.townInfoPanels : d.infoPanels).link(info.release());
        } else if (iscreen) {
            d.townMainInfo = std::move(info);
        } else {
            d.drivingMainInfo = std::move(info);
            // mainInfo is a plain pointer to the driving panel. It is set again after each move
            // because the assignment above frees the panel it pointed to before.
            d.mainInfo = d.drivingMainInfo.get();
        }
        break;
    case S_COUNTER: {
        // The town section is tested first, so a town counter goes to townCounters whatever its
        // type; the type picks the list only outside the section.
        aciElementList& list = iscreen                        ? d.townCounters
                             : counter->type == INV_COUNTER ? d.invCounters
                             : counter->type == INF_COUNTER ? d.infCounters
                                                            : d.intCounters;
        list.link(counter.release());
        break;
    }
    // Nothing is handed over: the color options have written straight into aciColorSchemes.
    case S_SCHEME:
        break;
    case S_LOCATION:
        d.locations.link(location.release());
        break;
    case S_WORLD_MAP:
        d.worldMap = std::move(worldMap);
        break;
    case S_WORLD_DATA:
        // The owner is a raw pointer to the map object. It stays valid when the map's own brace
        // moves worldMap to the dispatcher, because the move passes on the pointer and leaves the
        // object in place.
        world->owner = worldMap.get();
        worldMap->add(world.release());
        state = S_WORLD_MAP;
        return true;
    case S_ML_EV_COMM:
        // Animation blocks nest as set, data, event and command. A closing block moves into its
        // parent at the front, so commands written A, B, C are stored C, B, A, and the state goes
        // up one level.
        mlEvent->commands.insert(mlEvent->commands.begin(), std::move(mlComm));
        state = S_ML_EVENT;
        return true;
    case S_ML_EVENT:
        mlData->events.insert(mlData->events.begin(), std::move(mlEvent));
        state = S_ML_DATA;
        return true;
    case S_ML_DATA_SET:
        iMLDispatcher->sets.insert(iMLDispatcher->sets.begin(), std::move(mlSet));
        break;
    case S_ML_DATA:
        mlSet->data.insert(mlSet->data.begin(), std::move(mlData));
        state = S_ML_DATA_SET;
        return true;
    case S_ML_EVENT_SEQ:
        mlSet->sequences.insert(mlSet->sequences.begin(), std::move(mlSeq));
        state = S_ML_DATA_SET;
        return true;
    case S_BM_ITEM:
        bitmapMenu->add(bitmapItem.release());
        state = S_BITMAP_MENU;
        return true;
    case S_BITMAP_MENU:
        d.bitmapMenus.link(bitmapMenu.release());
        break;
    case S_SHUTTER:
        state = S_LOCATION;
        if (shutter) {
            // The points are resolved at the closing brace, when pos, delta and name have been
            // read, whatever their order in the block. The pointer is cleared before a failure is
            // returned, so it does not outlive its block.
            XLoadStatus r = shutter->resolve_points();
            shutter = nullptr;
            if (!r)
                return fail(std::move(r));
        }
        return true;
    default:
        break;
    }
    // Reached by the blocks that open at the top level. Nested blocks have returned above with
    // their parent's state.
    state = S_TOP;
    return true;
}

// The options valid in every state.
bool Loader::anyState(int code, bool& handled) {
    // Assumed true and taken back in two places: the default branch, and map_name inside a
    // location. A new option added here counts as handled unless it says otherwise.
    handled = true;
    switch (code) {
    case K_MODE_KEY:
        d.modeKeys.add(num());
        return true;
    case K_INV_KEY:
        d.invKeys.add(num());
        return true;
    case K_INFO_KEY:
        d.infoKeys.add(num());
        return true;
    case K_CUR_MATRIX:
        num();  // read and dropped: the hold comes from the game
        return true;
    case K_STARTUP_TIME:
        iMLDispatcher->startupTime = num();
        return true;
    case K_SHUTDOWN_TIME:
        iMLDispatcher->shutdownTime = num();
        return true;
    case K_CELL_SIZE: {
        const int n = num();
        if (n < 2 || n > maxCellSize)
            return fail("Bad cell size", aciScriptKeywords[code]);
        (iscreen ? aciTownCellSize : aciDrivingCellSize) = n;
        // The size in use follows the driving size even when the town size was just set. With
        // driving 20, a cell_size of 24 in the town section sets aciTownCellSize to 24 and leaves
        // aciCellSize at 20.
        aciCellSize = aciDrivingCellSize;
        return true;
    }
    case K_CUR_IBS:
        d.pictures.curID = num();
        return true;
    case K_NUM_COL_SCHEMES: {
        // A new table while a scheme is open would leave the open scheme's bytes without a home.
        if (state == S_SCHEME)
            return misplaced(code);
        const int n = num();
        if (n < 0 || n > maxSchemes)
            return fail("Bad index", aciScriptKeywords[code]);
        // Drops the schemes filled so far. The new entries are empty until color_scheme gives them
        // their bytes, so this word has to come before the schemes it makes room for.
        aciColorSchemes.assign(static_cast<size_t>(n), {});
        return true;
    }
    case K_COL_SCHEME_LEN: {
        const int n = num();
        if (n < 0 || n > maxSchemeLength)
            return fail("Bad index", aciScriptKeywords[code]);
        schemeLength = n;
        return true;
    }
    case K_ISCREEN_SECTION:
        // Only between blocks: an open block's object already has its list by the section it began in.
        if (state != S_TOP)
            return misplaced(code);
        iscreen = true;
        return true;
    case K_UP_MENU_ITEM:
        // Just a flag, read when an entry closes. The word works before the entry's block or
        // inside it, but must come before its closing brace.
        upEntry = true;
        return true;
    case K_MAP_NAME:
        // The word has two meanings. In a location block it is that location's own map file and is
        // left to locationOption; elsewhere a world index and a file name follow.
        if (state == S_LOCATION) {
            handled = false;
            return true;
        } else {
            const int i = num();
            std::string file = text();
            if (!index(i, ACI_WORLD_MAX, code))
                return false;
            d.mapNames[i] = file;
            return true;
        }
    case K_MECH_PRM:
    case K_ITEM_PRM:
        return paramText(code);
    default:
        handled = false;
        return true;
    }
}

// Sets one parameter text of a finished town matrix or town item. mech_prm is followed by three
// numbers and a text, of which the second number is the matrix type and the third the text's
// index; item_prm has two numbers, the item id and the index. With mech_prm 0 3 6 the seventh text
// of the first town matrix of type 3 is set.
bool Loader::paramText(int code) {
    const bool mech = code == K_MECH_PRM;
    const int a = num();
    const int b = mech ? num() : a;
    const int i = num();
    std::string t = text();
    if (!readOk())
        return false;
    std::vector<std::string>* params = nullptr;
    int texts = 0;
    if (mech) {
        invMatrix* m = nullptr;
        // Searches the linked matrices, so the matrix block must have closed before this word; one
        // still being read is not found. When several have the same type, the first in the list is
        // taken.
        for (aciElement* e = d.townMatrices.head; e && !m; e = e->next)
            if (static_cast<invMatrix*>(e)->type == b)
                m = static_cast<invMatrix*>(e);
        if (!m)
            return fail("Bad matrix ID");
        params = &m->params;
        texts = matrixParamTexts;
    } else {
        invItem* it = d.get_town_item(a);
        if (!it)
            return fail("Bad item ID");
        params = &it->params;
        texts = itemParamTexts;
    }
    if (!index(i, texts, code))
        return false;
    if (t.size() >= static_cast<size_t>(paramTextSize))
        return fail("Bad index", aciScriptKeywords[code]);
    // The list is made at the first text, with 7 entries for a matrix and 5 for an item. Entries
    // the script does not set stay empty strings.
    if (params->empty())
        params->assign(static_cast<size_t>(texts), std::string());
    (*params)[static_cast<size_t>(i)] = t;
    return true;
}

// Reads msize_y rows of msize_x numbers into the matrix's cells.
bool Loader::grid(int code) {
    if (!allowed(code, bit(S_MATRIX)))
        return false;
    // msize_x and msize_y have to be read before the first grid, since they say how many numbers
    // follow.
    const int w = matrix->msizeX, h = matrix->msizeY;
    if (w <= 0 || h <= 0 || w > maxGrid || h > maxGrid)
        return fail("Bad matrix size", aciScriptKeywords[code]);
    // slot_nums and slot_types write into cells that the matrix word has made. Coming first, or
    // after a change to a different cell count, they are refused, which keeps the loop below
    // inside the vector.
    if (code != K_MATRIX && matrix->cells.size() != static_cast<size_t>(w * h))
        return misplaced(code);
    std::vector<int> v;
    if (!numbers(static_cast<size_t>(w * h), v))
        return false;
    // The cells are made after the numbers have been read, so a list cut short leaves the matrix
    // as it was.
    if (code == K_MATRIX)
        matrix->make_cells(w, h);
    // A slot number is the value minus 1: the least int has none.
    if (code == K_SLOT_NUMS)
        for (const int n : v)
            if (n == std::numeric_limits<int>::min())
                return fail("Bad index", aciScriptKeywords[code]);
    // The numbers run row by row: with msize_x 3 the fifth number, k = 4, is the second cell of
    // the second row.
    for (int k = 0; k < w * h; ++k) {
        invCell& c = matrix->cells[static_cast<size_t>(k)];
        // How the value is used depends on the word. For matrix, nonzero means the cell exists.
        // For slot_nums, 1 becomes slot 0 and 0 becomes -1. For slot_types, 0 becomes -1 and other
        // values stay as they are.
        const int n = v[static_cast<size_t>(k)];
        if (code == K_MATRIX)
            c.present = n != 0;
        else if (code == K_SLOT_NUMS)
            c.slotNumber = n - 1;
        else
            c.slotType = n ? n : -1;
    }
    // Leaves S_MATRIX until the closing brace, so a matrix option written before that brace is
    // reported as misplaced.
    state = S_GRID;
    return true;
}

bool Loader::option(int code) {
    switch (state) {
    case S_TOP:
        switch (code) {
        case K_INV_MATRIX:
            // At the top level no block is open, so a new object replaces nothing unfinished. The
            // matrix's id and type follow the keyword directly, in that order.
            matrix = std::make_unique<invMatrix>();
            matrix->id = num();
            matrix->type = num();
            state = S_MATRIX;
            return true;
        case K_BUTTON: {
            button = std::make_unique<aciButton>();
            // The value is a keyword code: INV_BUTTON is 12, which gives 12 - 11 = 1. The
            // subtraction is done in 64 bits because the lowest int minus 11 would overflow before
            // the range test.
            const int64_t kind = int64_t{num()} - K_INT_BUTTON;
            if (kind < INT_BUTTON || kind > INF_BUTTON)
                return fail("Bad index", aciScriptKeywords[code]);
            button->type = static_cast<int>(kind);
            state = S_BUTTON;
            return true;
        }
        case K_INV_ITEM:
            item = std::make_unique<invItem>();
            item->set_name(text().c_str());
            state = S_ITEM;
            return true;
        case K_FNC_MENU:
            menu = std::make_unique<fncMenu>();
            state = S_MENU;
            return true;
        case K_IBS_OBJ:
            ibs = std::make_unique<ibsObject>();
            ibs->ID = num();
            state = S_IBS;
            return true;
        case K_BML_OBJ:
            bml = std::make_unique<bmlObject>();
            bml->ID = num();
            bml->flags |= BML_BMP_FORM;
            state = S_BML;
            return true;
        case K_IND_DATA:
            ind = std::make_unique<aIndData>();
            ind->id = num();
            state = S_IND;
            return true;
        case K_INFO_PANEL:
            info = std::make_unique<InfoPanel>();
            state = S_INFO;
            return true;
        case K_COUNTER: {
            counter = std::make_unique<aciCounter>();
            // Same arithmetic as for buttons, but the words run INT, INF, INV here and INT, INV,
            // INF there. The upper bound therefore names a different type, and the type numbers of
            // the two are not interchangeable.
            const int64_t kind = int64_t{num()} - K_INT_COUNTER;
            if (kind < INT_COUNTER || kind > INV_COUNTER)
                return fail("Bad index", aciScriptKeywords[code]);
            counter->type = static_cast<int>(kind);
            state = S_COUNTER;
            return true;
        }
        case K_COLOR_SCHEME: {
            const int i = num();
            if (!index(i, static_cast<int>(aciColorSchemes.size()), code))
                return false;
            // The scheme gets schemeLength zero bytes, so num_col_schemes and col_scheme_len have
            // to come earlier: without the first the index is refused, and with a length of 0 a
            // color has no byte to go to. Opening a scheme a second time clears it.
            aciColorSchemes[static_cast<size_t>(i)].assign(static_cast<size_t>(schemeLength), 0);
            curScheme = i;
            state = S_SCHEME;
            return true;
        }
        case K_LOCATION_DATA:
            location = std::make_unique<aciLocationInfo>();
            location->id = num();
            state = S_LOCATION;
            return true;
        case K_WORLD_MAP:
            worldMap = std::make_unique<aciWorldMap>();
            state = S_WORLD_MAP;
            return true;
        case K_ML_DATA_SET:
            mlSet = std::make_unique<iML_DataSet>();
            state = S_ML_DATA_SET;
            return true;
        case K_BITMAP_MENU:
            bitmapMenu = std::make_unique<aciBitmapMenu>();
            state = S_BITMAP_MENU;
            return true;
        default:
            return misplaced(code);
        }
    case S_MATRIX: return matrixOption(code);
    case S_ITEM:
        // The item stays open while its menu is read, which is how close() knows where the menu
        // belongs.
        if (code == K_FNC_MENU) {
            if (item->menu)
                return misplaced(code);  // an item has one menu
            menu = std::make_unique<fncMenu>();
            state = S_MENU;
            return true;
        }
        return itemOption(code);
    case S_MENU: return menuOption(code);
    case S_MENU_ITEM: return entryOption(code);
    case S_BUTTON: return buttonOption(code);
    case S_COUNTER: return counterOption(code);
    case S_INFO: return infoOption(code);
    case S_IND: return indOption(code);
    case S_LOCATION:
    case S_SHUTTER: return locationOption(code);
    case S_WORLD_MAP:
    case S_WORLD_DATA: return worldOption(code);
    case S_IBS:
    case S_BML:
    case S_BITMAP_MENU:
    case S_BM_ITEM: return pictureOption(code);
    case S_SCHEME:
        if (code != K_COLOR)
            return misplaced(code);
        else {
            const int j = num(), v = num();
            // curScheme stays valid through the block because num_col_schemes is refused in this
            // state; the test guards the indexing below.
            if (!index(curScheme, static_cast<int>(aciColorSchemes.size()), code))
                return false;
            std::vector<uint8_t>& s = aciColorSchemes[static_cast<size_t>(curScheme)];
            if (!index(j, static_cast<int>(s.size()), code))
                return false;
            // The low 8 bits are kept: 300 is stored as 44.
            s[static_cast<size_t>(j)] = static_cast<uint8_t>(v);
            return true;
        }
    case S_ML_DATA_SET:
    case S_ML_DATA:
    case S_ML_EVENT:
    case S_ML_EV_COMM:
    case S_ML_EVENT_SEQ: return animationOption(code);
    // S_GRID and S_SHAPE end here: between a number list and its brace, no option that depends on
    // the state is accepted.
    default: return misplaced(code);
    }
}

bool Loader::matrixOption(int code) {
    invMatrix& m = *matrix;
    switch (code) {
    case K_X: m.x = num(); return true;
    case K_Y: m.y = num(); return true;
    case K_SIZE_X: m.sizeX = num(); return true;
    case K_SIZE_Y: m.sizeY = num(); return true;
    case K_MSIZE_X: m.msizeX = num(); return true;
    case K_MSIZE_Y: m.msizeY = num(); return true;
    // In this block id is followed by a text, the matrix's name. The numeric id came with the
    // invMatrix keyword.
    case K_ID: m.name = text(); return true;
    case K_MATRIX:
    case K_SLOT_NUMS:
    case K_SLOT_TYPES: return grid(code);
    case K_BACK_BML: {
        std::string file = text();
        // back is a raw pointer, so a second picture would overwrite the first without freeing it.
        if (m.back)
            return fail("invMatrix::back already inited");
        m.back = new bmlObject;
        m.back->set_name(file.c_str());
        return true;
    }
    case K_NUM_AVI_IDS: {
        const int n = num();
        if (n <= 0 || n > maxAviIds)
            return fail("Bad invMatrix::numAviIDs");
        // num_avi_ids has to come before avi_id. Repeating it clears the names set so far.
        m.videos.assign(static_cast<size_t>(n), std::string());
        return true;
    }
    case K_AVI_ID: {
        const int i = num();
        std::string name = text();
        if (m.videos.empty())
            return fail("Null matrix numAviIDs");
        if (i < 0 || i >= static_cast<int>(m.videos.size()) || !m.videos[static_cast<size_t>(i)].empty())
            return fail("Bad AVI_ID number");
        // An empty entry means "not set yet", so an empty name is stored as one space. After
        // avi_id 0 with an empty text, slot 0 counts as taken and a second avi_id 0 fails.
        m.videos[static_cast<size_t>(i)] = name.empty() ? std::string(" ") : name;
        return true;
    }
    case K_NOT_COMPLETE: m.flags |= IM_NOT_COMPLETE; return true;
    case K_RAFFA: m.flags |= IM_RAFFA; return true;
    default: return misplaced(code);
    }
}

bool Loader::itemOption(int code) {
    invItem& it = *item;
    switch (code) {
    case K_ID: it.id = num(); return true;
    case K_CLASS: {
        // The value is a keyword code: ITEM is 22 and gives 0, WEAPON is 23 and gives 1. As for
        // buttons, 64 bits keep the subtraction from overflowing.
        const int64_t c = int64_t{num()} - K_ITEM;
        if (c != ACI_ITEM && c != ACI_WEAPON)
            return fail("Bad index", aciScriptKeywords[code]);
        it.classType = static_cast<int>(c);
        return true;
    }
    case K_BMP_FILE: it.set_picture_name(text().c_str()); return true;
    // The stored code is 16 above the script's value: 5 becomes 21.
    case K_EVENT: return eventCode(it.eventCode, code);
    case K_SLOT_TYPE: {
        const int t = num();
        // Zero becomes -1 just as in the matrix's slot_types, so an item's type and a cell's type
        // use the same numbering.
        it.slotType = t ? t : -1;
        return true;
    }
    case K_SHAPE_LEN: {
        const int n = num();
        if (n < 0 || n > maxGrid * maxGrid)
            return fail("Bad index", aciScriptKeywords[code]);
        // Sets how many cells shape will read, so it has to come before shape. Both vectors get
        // the same length, on which the loop there relies.
        it.shapeX.assign(static_cast<size_t>(n), 0);
        it.shapeY.assign(static_cast<size_t>(n), 0);
        return true;
    }
    case K_SHAPE: {
        std::vector<int> v;
        // Two numbers a cell, x then y: after a shape_len of 2, the numbers 0 0 1 0 give the cells
        // (0,0) and (1,0). An offset beyond 64 either way is refused before it is stored.
        if (!numbers(it.shapeX.size() * 2, v))
            return false;
        for (size_t k = 0; k < it.shapeX.size(); ++k) {
            if (v[2 * k] < -maxGrid || v[2 * k] > maxGrid || v[2 * k + 1] < -maxGrid || v[2 * k + 1] > maxGrid)
                return fail("Bad index", aciScriptKeywords[code]);
            it.shapeX[k] = v[2 * k];
            it.shapeY[k] = v[2 * k + 1];
        }
        // Uses the cell size in force at this moment, picked by section. A cell_size further down
        // the script does not recompute this box, so it belongs before the items.
        it.compute_box(iscreen ? aciTownCellSize : aciDrivingCellSize);
        state = S_SHAPE;
        return true;
    }
    case K_NUM_INDEX: it.numIndex = num(); return true;
    case K_COMMENTS: {
        const int n = num();
        // Allows one text for every 8 bytes left, so 80 bytes admit at most 10 comments. This
        // bounds the loop before it starts, and the loop also stops at the first failed read.
        const size_t left = in.size() > in.offset() ? (in.size() - in.offset()) / 8 : 0;
        if (n < 0 || static_cast<size_t>(n) > left)
            return fail("Bad index", aciScriptKeywords[code]);
        it.comments.clear();
        for (int k = 0; k < n && readOk(); ++k)
            it.comments.push_back(text());
        return readOk();
    }
    case K_NUM_AVI_IDS: {
        const int n = num();
        if (n <= 0 || n > maxAviIds)
            return fail("Bad invItem::numAviIDs");
        it.videos.assign(static_cast<size_t>(n), std::string());
        return true;
    }
    case K_AVI_ID: {
        const int i = num();
        std::string name = text();
        if (it.videos.empty())
            return fail("Null item numAviIDs");
        // The same rules as for a matrix's videos: num_avi_ids first, and a slot can be filled
        // once.
        if (i < 0 || i >= static_cast<int>(it.videos.size()) || !it.videos[static_cast<size_t>(i)].empty())
            return fail("Bad AVI_ID number");
        it.videos[static_cast<size_t>(i)] = name.empty() ? std::string(" ") : name;
        return true;
    }
    case K_SHOW_SHOTS: it.flags |= INV_ITEM_SHOW_SHOTS; return true;
    // Undoes show_shots, so when an item has both words the later one decides.
    case K_NO_SHOW_SHOTS: it.flags &= ~INV_ITEM_SHOW_SHOTS; return true;
    case K_NO_ACTIVATE: it.flags |= INV_ITEM_NO_ACTIVATE; return true;
    case K_SHOW_ESCAVE: it.flags |= INV_ITEM_SHOW_ESCAVE; return true;
    case K_PROMPT_TEXT: it.promptText = text(); return true;
    case K_PART_DATA: {
        const int a = num(), b = num(), c = num(), e = num();
        // The two middle numbers change places: 1 2 3 4 in the script is stored as 1 3 2 4.
        // Declarators run from left to right, so the four reads above keep the script's order.
        it.partData = {a, c, b, e};
        return true;
    }
    case K_PRM_TEMPLATE: {
        std::string t = text();
        std::string upper = t;
        // The cast to unsigned char matters for letters above 127: a negative char is not a valid
        // argument for toupper.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        // NONE in upper or lower case means no template. Another text is stored in its own case;
        // the upper-case copy serves the comparison alone.
        it.hasParamTemplate = upper != "NONE";
        it.paramTemplate = it.hasParamTemplate ? t : std::string();
        return true;
    }
    case K_SIZE_X:
    // The number has no use here but must be consumed, or the reader would take it for the next
    // keyword.
    case K_SIZE_Y: num(); return true;
    default: return misplaced(code);
    }
}

bool Loader::menuOption(int code) {
    fncMenu& m = *menu;
    switch (code) {
    case K_X: m.x = num(); return true;
    case K_Y: m.y = num(); return true;
    case K_SIZE_X: m.sizeX = num(); return true;
    case K_SIZE_Y: m.sizeY = num(); return true;
    // The three key words may be repeated, and each adds one more key to its list instead of
    // replacing the last.
    case K_KEY: m.key.add(num()); return true;
    case K_UP_KEY: m.upKey.add(num()); return true;
    case K_DOWN_KEY: m.downKey.add(num()); return true;
    case K_SPACE: m.space = num(); return true;
    case K_CUR_FUNCTION: m.curFunction = num(); return true;
    case K_ACTIVE_TIME: m.activeTime = num(); return true;
    case K_MENU_TYPE: m.type = num(); return true;
    case K_TRIG_BUTTON: m.trigButtonID = num(); return true;
    case K_VISIBLE_ITEMS: m.visibleItems = num(); return true;
    case K_BML_NAME: m.bmlName = text(); return true;
    case K_IBS_NAME: m.ibsName = text(); return true;
    case K_BACK_COL: m.backColour = num(); return true;
    // The flag words take no value. FM_ITEM_MENU and FM_TOWN_MENU are not among them, because
    // close() sets those from where the menu stands in the script.
    case K_NO_DEACTIVATE: m.flags |= FM_NO_DEACTIVATE; return true;
    case K_LOCATION_MENU: m.flags |= FM_LOCATION_MENU; return true;
    case K_SUBMENU: m.flags |= FM_SUBMENU; return true;
    case K_MAIN_MENU: m.flags |= FM_MAIN_MENU; return true;
    case K_RANGE_FONT: m.flags |= FM_RANGE_FONT; return true;
    case K_FNC_MENU_ITEM:
        entry = std::make_unique<fncMenuItem>();
        state = S_MENU_ITEM;
        return true;
    default: return misplaced(code);
    }
}

bool Loader::entryOption(int code) {
    fncMenuItem& e = *entry;
    switch (code) {
    case K_FUNCTION: e.function = num(); return true;
    case K_SPACE: e.space = num(); return true;
    case K_FONT: e.font = num(); return true;
    case K_STRING: e.set_text(text().c_str()); return true;
    case K_KEY: e.keys->add(num()); return true;
    case K_EVENT: {
        int c = 0;
        if (!eventCode(c, code))
            return false;
        const int v = num();
        // The event object is made at the first event word. A second one overwrites its code and
        // value, so an entry has one event at most.
        if (!e.event)
            e.event = new fncMenuEvent;
        e.event->code = c;
        e.event->value = v;
        return true;
    }
    // submenu_id and bsubmenu_id share the field submenuID and differ in the flag they set, so
    // whoever follows the number has to test the flag to know which kind it means.
    case K_SUBMENU_ID:
        e.submenuID = num();
        e.flags |= FM_ITEM_SUBMENU;
        return true;
    case K_BSUBMENU_ID:
        e.submenuID = num();
        e.flags |= FM_ITEM_BSUBMENU;
        return true;
    case K_NO_DELETE: e.flags |= FM_ITEM_NO_DELETE; return true;
    default: return misplaced(code);
    }
}

bool Loader::buttonOption(int code) {
    aciButton& b = *button;
    switch (code) {
    case K_X: b.x = num(); return true;
    case K_Y: b.y = num(); return true;
    case K_ID: b.id = num(); return true;
    case K_CONTROL_ID: b.controlID = num(); return true;
    case K_KEY: b.keys.add(num()); return true;
    case K_FRAME_SEQ: b.set_frames_name(text().c_str()); return true;
    case K_EVENT:
        // An event takes two numbers, code and value. The code is checked first, and on a bad one
        // the value is not read.
        if (!eventCode(b.eventCode, code))
            return false;
        b.eventValue = num();
        return true;
    case K_ACTIVE_TIME: b.activeTime = num(); return true;
    case K_UNPRESS: b.flags |= B_UNPRESS; return true;
    case K_PROMPT_TEXT: b.promptText = text(); return true;
    default: return misplaced(code);
    }
}

bool Loader::counterOption(int code) {
    aciCounter& c = *counter;
    switch (code) {
    case K_X: c.x = num(); return true;
    case K_Y: c.y = num(); return true;
    case K_SIZE_X: c.sizeX = num(); return true;
    case K_SIZE_Y: c.sizeY = num(); return true;
    case K_ID: c.id = num(); return true;
    case K_FONT: c.font = num(); return true;
    case K_IBS_NAME: c.ibsName = text(); return true;
    case K_RANGE_FONT: c.flags |= CN_RANGE_FONT; return true;
    default: return misplaced(code);
    }
}

bool Loader::infoOption(int code) {
    InfoPanel& p = *info;
    switch (code) {
    case K_X: p.x = num(); return true;
    case K_Y: p.y = num(); return true;
    case K_SIZE_X: p.sizeX = num(); return true;
    case K_SIZE_Y: p.sizeY = num(); return true;
    // Decides at the closing brace whether this is an extra panel or the main one, so a panel with
    // a nonzero id does not become the main panel.
    case K_ID: p.id = num(); return true;
    case K_FONT: p.font = num(); return true;
    case K_VSPACE: p.vSpace = num(); return true;
    case K_HSPACE: p.hSpace = num(); return true;
    case K_INFO_OFFS_X: p.offsX = num(); return true;
    case K_INFO_OFFS_Y: p.offsY = num(); return true;
    case K_MAX_STR: p.maxLines = num(); return true;
    case K_BACK_COL: p.backColour = num(); return true;
    case K_BML_NAME: p.backName = text(); return true;
    case K_IBS_NAME: p.ibsName = text(); return true;
    case K_NO_ALIGN: p.flags |= IP_NO_ALIGN; return true;
    case K_RANGE_FONT: p.flags |= IP_RANGE_FONT; return true;
    default: return misplaced(code);
    }
}

bool Loader::indOption(int code) {
    aIndData& a = *ind;
    switch (code) {
    // The script's position is stored twice, as the current one and as the initial one, so the
    // starting place is still known if x and y change.
    case K_X: a.x = a.initX = num(); return true;
    case K_Y: a.y = a.initY = num(); return true;
    case K_IND_TYPE: a.indType = num(); return true;
    case K_CORNER: a.corner = num(); return true;
    case K_NUM_VALUES: {
        const int n = num();
        // At least one value and at most 16 are accepted; the test comes before alloc_values, so
        // it is not called with zero or a negative count.
        if (n < 1 || n > maxIndicatorValues)
            return fail("Bad index", aciScriptKeywords[code]);
        a.alloc_values(n);
        return true;
    }
    case K_BML_NAME: {
        std::string file = text();
        // One picture for an indicator: the pointer is raw, and a second bml_name would lose the
        // first object.
        if (a.picture)
            return fail("aIndData::bml already inited");
        a.picture = new bmlObject;
        a.picture->set_name(file.c_str());
        return true;
    }
    case K_PROMPT_TEXT: a.promptText = text(); return true;
    case K_RADIUS: num(); return true;
    default: return misplaced(code);
    }
}

bool Loader::locationOption(int code) {
    aciLocationInfo& l = *location;
    // The shutter's block is read first because its words differ from the location's: name is one
    // file name here and two texts there. The location stays open meanwhile.
    if (state == S_SHUTTER) {
        switch (code) {
        case K_POS: {
            const int j = num();
            const int px = num(), py = num();
            // A shutter has four points, numbered 0 to 3. They may come in whatever order, since
            // nothing is computed from them before the block closes.
            if (!index(j, shutterPoints, code))
                return false;
            shutter->pointX[j] = px;
            shutter->pointY[j] = py;
            return true;
        }
        case K_DELTA:
            shutter->dx = num();
            shutter->dy = num();
            // Negative steps are refused, while zero is allowed.
            if (shutter->dx < 0 || shutter->dy < 0)
                return fail("Bad index", aciScriptKeywords[code]);
            return true;
        case K_NAME: shutter->fname = text(); return true;
        default: return misplaced(code);
        }
    }
    switch (code) {
    case K_SCREEN_ID: l.screenID = text(); return true;
    case K_PALETTE: l.paletteName = text(); return true;
    case K_NAME:
        l.name = text();
        l.name2 = text();
        return true;
    case K_MAP_NAME: l.mapName = text(); return true;
    case K_SOUNDS: l.soundsName = text(); return true;
    case K_ID: {
        const int i = num();
        std::string name = text();
        // The script names the slot by number, so objects may come in whatever order; a repeated
        // index replaces the name, and an index outside the table is refused before the write.
        if (!index(i, ACI_LOCATION_OBJECTS, code))
            return false;
        l.objectNames[i] = name;
        return true;
    }
    case K_S_ID: {
        const int i = num();
        std::string name = text();
        if (!index(i, ACI_LOCATION_SCREEN_OBJECTS, code))
            return false;
        l.screenObjectNames[i] = name;
        return true;
    }
    case K_NUM_INDEX: {
        const int i = num(), n = num();
        if (i != 0 && i != 1)
            return fail(XLoadStatus::failure("Bad aciLocationInfo::numIndex ID..."));
        // Stored in 8 bits, so the usable range is -128 to 127.
        l.numIndex[i] = static_cast<int8_t>(n);
        return true;
    }
    case K_EXCLUDE_ITEM: {
        const int n = num();
        if (!index(n, ACI_EXCLUDE_TABLE, code))
            return false;
        l.exclude[n] = 1;
        return true;
    }
    case K_SAVE_SCREEN: l.saveScreen = num(); return true;
    case K_WORLD: l.world = num(); return true;
    case K_MAP_DATA: l.terrainPieces.push_back(text()); return true;
    case K_NUM_GATE_SHUTTERS: {
        const int n = num();
        if (n < 0 || n > maxShutters)
            return fail("Bad index", aciScriptKeywords[code]);
        // Fixes the number of shutters before gate_shutter can open one by index. Repeating the
        // word resets the shutters already read.
        l.gateShutters.assign(static_cast<size_t>(n), aciShutter());
        return true;
    }
    case K_NUM_MATRIX_SHUTTERS: {
        const int k = num(), n = num();
        if (n < 0 || n > maxShutters)
            return fail("Bad index", aciScriptKeywords[code]);
        // The tables are numbered from 1 in the script and from 0 here. A number other than 1 or 2
        // changes nothing, though both values are still consumed.
        if (k == 1 || k == 2)
            l.matrixShutters[k - 1].assign(static_cast<size_t>(n), aciShutter());
        return true;
    }
    case K_GATE_SHUTTER:
    case K_MATRIX_SHUTTER: {
        // gate_shutter is followed by the shutter's index alone, matrix_shutter by a table number
        // and then the index. Table 1 is the first; another number picks the second.
        std::vector<aciShutter>* table = &l.gateShutters;
        if (code == K_MATRIX_SHUTTER)
            table = num() == 1 ? &l.matrixShutters[0] : &l.matrixShutters[1];
        const int i = num();
        if (i < 0 || i >= static_cast<int>(table->size()))
            return fail(XLoadStatus::failure("Bad shutter index..."));
        // Points into the vector, so the table must not be resized while the block is open. That
        // holds because the words that resize it are refused in S_SHUTTER and close() clears the
        // pointer.
        shutter = &(*table)[static_cast<size_t>(i)];
        state = S_SHUTTER;
        return true;
    }
    case K_COLOR_SCHEME: l.colourScheme = num(); return true;
    default: return misplaced(code);
    }
}

bool Loader::worldOption(int code) {
    if (state == S_WORLD_DATA) {
        aciWorldData& w = *world;
        switch (code) {
        case K_X: w.x = num(); return true;
        case K_Y: w.y = num(); return true;
        case K_FONT: w.font = num(); return true;
        case K_NAME: w.name = text(); return true;
        // Flags are combined, so a world may have several flag lines, and none of them clears an
        // earlier one.
        case K_FLAG: w.flags |= num(); return true;
        case K_LINK: {
            const int j = num();
            if (!index(j, ACI_WORLD_MAX, code))
                return false;
            // Marks the link on this world alone. A link in both directions needs a line in each
            // of the two worlds.
            w.links[j] = 1;
            return true;
        }
        default: return misplaced(code);
        }
    }
    aciWorldMap& m = *worldMap;
    switch (code) {
    case K_SIZE_X: m.sizeX = num(); return true;
    case K_SIZE_Y: m.sizeY = num(); return true;
    case K_OFFS_X:
    case K_OFFS_Y: {
        const int i = num(), v = num();
        if (!index(i, ACI_WORLD_SYMBOLS, code))
            return false;
        (code == K_OFFS_X ? m.offsX : m.offsY)[i] = static_cast<int16_t>(v);
        return true;
    }
    // Here shape is a symbol number with a file name, and it opens no block of its own, unlike an
    // item's shape.
    case K_SHAPE: {
        const int i = num();
        std::string file = text();
        if (!index(i, ACI_WORLD_SYMBOLS, code))
            return false;
        m.shapeNames[i] = file;
        return true;
    }
    case K_WORLD_DATA: {
        world = std::make_unique<aciWorldData>();
        // The three numbers are read as separate statements to keep the script's order: id,
        // letter, symbol. The id and the symbol are range-checked before the block opens; the
        // letter is not.
        const int id = num();
        world->letter = num();
        world->symbol = num();
        if (!index(id, ACI_WORLD_MAX, code) || !index(world->symbol, ACI_WORLD_SYMBOLS, code))
            return false;
        world->id = id;
        state = S_WORLD_DATA;
        return true;
    }
    default: return misplaced(code);
    }
}

bool Loader::pictureOption(int code) {
    switch (state) {
    case S_IBS:
        switch (code) {
        case K_FILE: ibs->set_name(text().c_str()); return true;
        case K_FONT: ibs->fontID = num(); return true;
        case K_BGROUND: ibs->bGroundID = num(); return true;
        case K_OFFS_X:
        case K_OFFS_Y: {
            // The first number picks one of four margins, 0 to 3, and the second is its offset,
            // stored in 8 bits.
            const int i = num(), v = num();
            if (!index(i, ibsMargins, code))
                return false;
            (code == K_OFFS_X ? ibs->indPosX : ibs->indPosY)[i] = static_cast<int8_t>(v);
            return true;
        }
        default: return misplaced(code);
        }
    case S_BML:
        switch (code) {
        case K_FILE: bml->set_name(text().c_str()); return true;
        // Sizes are stored in 16 bits, so a value above 32767 does not survive the cast.
        case K_SIZE_X: bml->SizeX = static_cast<int16_t>(num()); return true;
        case K_SIZE_Y: bml->SizeY = static_cast<int16_t>(num()); return true;
        default: return misplaced(code);
        }
    case S_BITMAP_MENU:
        switch (code) {
        case K_SIZE_X: bitmapMenu->sizeX = num(); return true;
        case K_SIZE_Y: bitmapMenu->sizeY = num(); return true;
        case K_ID: bitmapMenu->id = num(); return true;
        case K_ACTIVE_TIME: bitmapMenu->activeTime = num(); return true;
        case K_BITMAP_MENU_ITEM:
            bitmapItem = std::make_unique<aciBitmapMenuItem>();
            state = S_BM_ITEM;
            return true;
        default: return misplaced(code);
        }
    // S_BM_ITEM is the one state left, since option() sends just four states here. A fifth picture
    // state would need its own case, or it would use bitmapItem.
    default:
        switch (code) {
        case K_X: bitmapItem->x = num(); return true;
        case K_Y: bitmapItem->y = num(); return true;
        case K_ID: bitmapItem->id = num(); return true;
        case K_BML_NAME: bitmapItem->fname = text(); return true;
        default: return misplaced(code);
        }
    }
}

// The animation layer's blocks: scenes, their animated objects, events, commands, sequences and map pieces.
bool Loader::animationOption(int code) {
    switch (state) {
    case S_ML_DATA_SET:
        switch (code) {
        case K_ID: mlSet->id = num(); return true;
        case K_SPEECH_CHANNEL: mlSet->speechChannel = num(); return true;
        case K_SPEECH_LEVEL: {
            const int i = num();
            const int v = num();
            if (!index(i, speechLevels, code))
                return false;
            mlSet->speechLevel[i] = v;
            return true;
        }
        case K_ML_ITEM: {
            // An ml_item has no block: its three values follow the word and it joins the set at
            // once, newest first.
            auto item = std::make_unique<aciML_ItemData>();
            item->code = num();
            item->level = num();
            item->fname = text();
            mlSet->items.insert(mlSet->items.begin(), std::move(item));
            return true;
        }
        case K_ML_DATA:
            mlData = std::make_unique<iML_Data>();
            state = S_ML_DATA;
            return true;
        case K_ML_EVENT_SEQ: {
            mlSeq = std::make_unique<iML_EventSeq>();
            mlSeq->id = num();
            const int n = num();
            // A step takes two numbers, 8 bytes, so a sequence of 3 needs 24 bytes to be left. The
            // count is tested before the vectors are sized; the steps stay zero until the sequence
            // word fills them.
            const size_t left = in.size() > in.offset() ? (in.size() - in.offset()) / 8 : 0;
            if (n < 0 || static_cast<size_t>(n) > left)
                return fail("Bad index", aciScriptKeywords[code]);
            mlSeq->values.assign(static_cast<size_t>(n), 0);
            mlSeq->modes.assign(static_cast<size_t>(n), 0);
            state = S_ML_EVENT_SEQ;
            return true;
        }
        default: return misplaced(code);
        }
    case S_ML_DATA:
        switch (code) {
        case K_ID: mlData->id = num(); return true;
        case K_CHANNEL: mlData->channel = num(); return true;
        case K_NAME: mlData->name = text(); return true;
        case K_FRAME_CHECK: mlData->flags |= ML_FRAME_CHECK; return true;
        case K_ML_EVENT:
            mlEvent = std::make_unique<iML_Event>();
            state = S_ML_EVENT;
            return true;
        default: return misplaced(code);
        }
    case S_ML_EVENT: {
        iML_Event& e = *mlEvent;
        switch (code) {
        case K_STARTUP: e.startup = num(); return true;
        case K_STARTUP_DATA: e.startupData = num(); return true;
        case K_RND: e.rnd = num(); return true;
        case K_CHANNEL: e.channel = num(); return true;
        case K_PRIORITY: e.priority = num(); return true;
        case K_ACTIVE_TIME: e.activeTime = num(); return true;
        case K_KEY:
        // key and key_code do the same here. The newest key goes to the front, so the list is in
        // reverse script order.
        case K_KEY_CODE: e.keys.insert(e.keys.begin(), num()); return true;
        case K_SEQUENCE: e.flags |= ML_EV_SEQUENCE; return true;
        case K_IF_LOCKED: e.flags |= ML_EV_IF_LOCKED; return true;
        case K_IF_NOT_LOCKED: e.flags |= ML_EV_IF_NOT_LOCKED; return true;
        case K_NO_DEACTIVATE: e.flags |= ML_EV_NO_DEACTIVATE; return true;
        case K_ML_EV_COMM:
            mlComm = std::make_unique<iML_EvComm>();
            state = S_ML_EV_COMM;
            return true;
        default: return misplaced(code);
        }
    }
    case S_ML_EV_COMM:
        switch (code) {
        case K_CODE:
            mlComm->code = num();
            mlComm->a = num();
            mlComm->b = num();
            return true;
        case K_START_TIME: mlComm->startTime = num(); return true;
        default: return misplaced(code);
        }
    // S_ML_EVENT_SEQ is the one state left for this branch.
    default:
        switch (code) {
        case K_SEQUENCE: {
            std::vector<int> v;
            // Reads as many pairs as the block's header announced. With two steps, 5 1 7 0 gives
            // the values 5, 7 and the modes 1, 0. The list has no brace of its own, so the state
            // does not change.
            if (!numbers(mlSeq->values.size() * 2, v))
                return false;
            for (size_t i = 0; i < mlSeq->values.size(); ++i) {
                mlSeq->values[i] = v[2 * i];
                mlSeq->modes[i] = v[2 * i + 1];
            }
            return true;
        }
        case K_CHANNEL: mlSeq->channel = num(); return true;
        case K_PRIORITY: mlSeq->priority[0] = num(); return true;
        case K_ID: mlSeq->ids.insert(mlSeq->ids.begin(), num()); return true;
        default: return misplaced(code);
        }
    }
}

// Lives at file scope while parse runs; script_reader points to the same object and is cleared
// before this one is reset.
std::unique_ptr<ScriptFile> reader;

// Reads from `bytes` when given, otherwise from the file called name. The old interface is freed
// before the new script is opened, so a failure leaves no interface at all, not the previous one.
// Schemes and cell sizes go back to their defaults first, so that nothing carries over from the
// last script.
XLoadStatus parse(const char* name, const std::vector<uint8_t>* bytes) {
    aciFreeScript();
    aciColorSchemes.clear();
    aciDrivingCellSize = aciTownCellSize = aciCellSize = 20;
    aciCurrentDispatcher = new actIntDispatcher;
    iML_Replace(true);
    reader = std::make_unique<ScriptFile>();
    script_reader = reader.get();
    XLoadStatus s = bytes ? reader->load_bytes(name, *bytes) : reader->load(name);
    if (s) {
        reader->prepare(name);
        // Declared inside this block so that it is destroyed before aciFreeScript below can delete
        // the dispatcher; its destructor still looks into d.fncMenus.
        Loader loader(*reader);
        s = loader.run();
    }
    reader->free();
    script_reader = nullptr;
    reader.reset();
    // Discards the half-filled dispatcher and leaves aciCurrentDispatcher null, so callers have to
    // look at the status before using it.
    if (!s)
        aciFreeScript();
    return s;
}

}  // namespace

XLoadStatus aciLoadScript(const char* name) { return parse(name, nullptr); }

// The bytes belong to this call and parse gets a pointer to them, which is enough because the
// reader is gone when parse returns. The name still goes to the reader.
XLoadStatus aciLoadScriptBytes(const char* name, std::vector<uint8_t> bytes) { return parse(name, &bytes); }

// May be called with no interface loaded, as parse does before the first script: deleting a null
// pointer does nothing. The pointer is cleared so that a second call does not delete twice.
void aciFreeScript() {
    delete aciCurrentDispatcher;
    aciCurrentDispatcher = nullptr;
    iML_Replace(false);
}
