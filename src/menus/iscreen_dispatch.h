// The option values of the menus in the option file, written and read around the option table's entries.
#pragma once

#include "lib/zurur/xstream.h"

constexpr int iscreenOptionCount = 46;

// The option table writes and reads one entry's value (entries that do not exist do nothing); empty until the
// table is made.
extern void (*iscreen_save_option)(XStream& out, int option);
extern void (*iscreen_load_option)(XStream& in, int option);

// Prints "iScreenDispatcher::save_data", writes int32 46, then each option's value in table order.
void iscreen_save_data(XStream& out);
// Reads an int32; only when it is 46 are the option values read.
void iscreen_load_data(XStream& in);
