// The menu script loader: builds the dispatcher, its screens, objects, elements, events and commands from a
// compiled menu script, links the names and lays every object out.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "menus/iscreen_records.h"

// The number of relief fonts the menus load (set by "num_fonts"; the menus hold one font, so only font 0 is
// ever loaded).
extern int iscreen_hfont_count;
// Loads relief fonts 0 .. count - 1 ("resource/iscreen/fonts/hfont" + two digits + ".fnh"); a file that cannot be
// read fails with the stream's record.
XLoadStatus iscreen_load_fonts();
// Frees the relief fonts that iscreen_load_fonts made.
void iscreen_free_fonts();

// Reads the script "name" (its last three letters become "scb") and builds the global dispatcher: the whole
// load, link and layout. A failure comes back as its fatal record (the caller writes it); nothing of the
// script is kept then.
XLoadStatus iscreen_load_script(const char* name);
// The same over the bytes of a whole ".scb" file (`name` is the subject of a failure of the file form).
XLoadStatus iscreen_load_script_bytes(const char* name, std::vector<uint8_t> bytes);
// Only the reading of the token stream (no linking, no layout), for a look at the records as the blocks
// left them; the relief fonts stay loaded until iscreen_finish_script.
XLoadStatus iscreen_read_script_bytes(const char* name, std::vector<uint8_t> bytes);
// Links and lays out what iscreen_read_script_bytes built, then frees the fonts.
XLoadStatus iscreen_finish_script();

// The ID number registered under the name in the current ID list, else in the global one, else -1.
int iscreen_find_id(const char* name);
// Resolves the default objects, the command targets and the default screen, then lays everything out.
XLoadStatus iscreen_link_objects();
// calc_layout of every global object and of every object and terrain object of every screen, then the
// screens' prompts.
XLoadStatus iscreen_layout_all();

// The keyword code of a word of the menu script (its place among the 120 words), -1 when it is none; a null
// word is fatal "Null ID pointer...". Serves a text form of the script.
int iscreen_keyword_code(const char* word);

// Deletes the dispatcher and the ID table.
void iscreen_free_script();
