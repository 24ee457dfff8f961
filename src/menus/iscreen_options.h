// The option table: the 46 numbered settings bound to the menu script's triggers, scrollers and text fields,
// their links, and the file "options.dat" that keeps them.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "lib/zurur/xstream.h"
#include "core/option_ids.h"
#include "menus/iscreen_records.h"

// Option kinds and flags.
enum : int32_t { ISCR_OPT_SCROLLER = 0, ISCR_OPT_TRIGGER = 1, ISCR_OPT_STRING = 2, ISCR_OPT_S_STRING = 3 };
enum : int32_t { ISCR_OPT_NOT_SAVED = 1 };

struct iScreenOption {
    int32_t flags = 0;
    int32_t kind = 0;
    int32_t part = 0;  // 0 the main value (value, state, text), 1 the secondary one (max_value, num_state)
    // The bound record: a SCROLLER element (kind 0), a trigger (kind 1), a STRING or S_STRING element (2, 3);
    // null when the script has none of that name and kind.
    iScrListItem* target = nullptr;
    bool ownsTarget = false;         // the camera switches' own triggers
    std::vector<int> links;          // linked option numbers, in the order the links were made

    // Binds the object named `object` on the screen named `screen` when it is of the option's kind.
    iScreenOption(int kind, int part, const char* screen, const char* object);
    ~iScreenOption();
    iScreenOption(const iScreenOption&) = delete;
    iScreenOption& operator=(const iScreenOption&) = delete;
    void link(int option) { links.push_back(option); }
};

// The table, indexed by option number; null until iScreenOptionTable has run.
extern iScreenOption** iscreen_option_table;

// Builds the table once (46 entries, the links, the full-screen callback, the program's defaults) and then the
// key-binding objects. Option 45 starts from the window mode the program runs in ("-fullscreen").
void iScreenOptionTable();
// Frees the table (the program keeps it to its end; the script's release and the tests' reset call this).
void iscreen_free_option_table();

// With a screen name: the record of that name on that screen; without: the screen or global record of that name.
// Null when the screen or the name is missing.
iScrListItem* iscreen_find_object(const char* screen, const char* object);

// The value of option n: a scroller's value or maximum, a trigger's state or state count; 0 without a target or
// for a text; 1 when the table or the entry does not exist.
int iscreen_option_value(int n);
iScrListItem* iscreen_option_object(int n);
// Sets a scroller's value or a trigger's state (part 0 only), then those of its linked options.
void iscreen_option_set_value(int n, int value);
// The text of a text option of part 0 with a target, else null.
const char* iscreen_option_text(int n);
// Copies the text into a text option's element (cut to its buffer), measures and aligns it, flags its object for
// layout and redraw; then the same for its linked text options.
void iscreen_option_set_text(int n, const char* text);
// Applies the option's current value or text to it and its links again.
void iscreen_option_refresh(int n);
// Option 45's state-change callback: switches the window mode.
void iscreen_fullscreen_changed(int state);

// The option part of the file: prints "iScreenDispatcher::save_data", then int32 46 and the option records.
void iscreen_save_data(XStream& out);
// Reads the count and, only when it is 46, the option records (a record that is missing, refused or beyond the
// end keeps the option's value).
void iscreen_load_data(XReader& in);
// The whole "options.dat": the option part and the interface's turbo word. The file is made readable by its
// owner only (it holds the password options).
void iscreen_save_options();
// Reads "options.dat" when there is one, then runs the game commands 1, 3, 5, 2, 4, 5, 34, 38, 41 and 43.
void iscreen_load_options();
// The same reading over the bytes of a file (no game commands).
void iscreen_load_options_bytes(const uint8_t* data, size_t size);
