// The top list of a game type as the server keeps it: names and values.
#pragma once

#include <string>

#include "lib/zurur/xdlist.h"

class XReader;
struct NetTopList;

struct NetTopEntry : XListElement {
    std::string name;  // at most 50 characters
    float value = 0;
    NetTopList* owner = nullptr;
    NetTopEntry(const char* name, float value);
};

struct NetTopList : XDList {
    NetTopList() = default;
    NetTopList(const NetTopList&) = delete;
    NetTopList& operator=(const NetTopList&) = delete;
    // Deletes the entries.
    ~NetTopList();

    NetTopEntry* firstEntry() const { return static_cast<NetTopEntry*>(first); }
    void add(NetTopEntry* entry);
    // Removes and deletes every entry.
    void clear();
    // Asks the server for the top list of the game type (0x82) and appends its rows.
    void query(int gameType);
    // Appends the rows of a top list reply's body; false when the body ends inside a row (the rows read
    // whole stay).
    bool read(XReader& in);
};
