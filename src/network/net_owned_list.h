// A list that owns its entries: each entry names the list holding it, and the list deletes its entries when
// cleared. Shared by the game list and the top list.
#pragma once

#include "lib/zurur/xdlist.h"
#include "lib/zurur/xerrh.h"

// List is the derived list type, Entry its entry type (an XListElement with `List* owner`).
template <class List, class Entry>
struct NetOwnedList : XDList {
    NetOwnedList() = default;
    NetOwnedList(const NetOwnedList&) = delete;
    NetOwnedList& operator=(const NetOwnedList&) = delete;

    Entry* firstEntry() const { return static_cast<Entry*>(first); }
    // Appends an entry made with new; the list owns it. One already in a list is fatal "Element is already in
    // list".
    void add(Entry* entry) {
        if (entry->owner)
            xtErrorLog.abort("Element is already in list");
        append(entry);
        entry->owner = self();
    }
    // Removes and deletes every entry; one of another list is fatal "Removed element isn't in list".
    void clear() {
        while (first) {
            Entry* e = firstEntry();
            if (e->owner != self())
                xtErrorLog.abort("Removed element isn't in list");
            XDList::remove(e);
            delete e;
        }
    }

private:
    List* self() { return static_cast<List*>(this); }
};
