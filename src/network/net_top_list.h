// The top list of a game type as the server keeps it: names and values.
#pragma once

#include <string>

#include "lib/zurur/xdlist.h"
#include "network/net_owned_list.h"

class XReader;
struct NetTopList;

struct NetTopEntry : XListElement {
    std::string name;  // at most 50 characters
    float value = 0;
    NetTopList* owner = nullptr;
    NetTopEntry(const char* name, float value);
};

// The entries are the list's own (add, clear, firstEntry).
struct NetTopList : NetOwnedList<NetTopList, NetTopEntry> {
    // Deletes the entries.
    ~NetTopList();

    // Asks the server for the top list of the game type (0x82) and appends its rows.
    void query(int gameType);
    // Appends the rows of a top list reply's body; false when the body ends inside a row (the rows read
    // whole stay).
    bool read(XReader& in);
};
