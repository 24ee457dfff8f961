// A small dialogue container for the tests: nine one-cell rooms that a test changes entry by entry.
#pragma once

#include <string>
#include <vector>

#include "fixtures/dialogue_writer.h"
#include "universe/diagen_model.h"

// The rooms of fixtures::minimalDialogueEntries, changed entry by entry.
struct DialogueSet {
    // Tests patch the room list through entries[0], so the order matters; setRaw overwrites in
    // place to keep it and appends new names at the end.
    std::vector<fixtures::DialogueEntry> entries;

    DialogueSet() : entries(fixtures::minimalDialogueEntries()) {}

    void setRaw(const std::string& name, const std::string& data) {
        for (auto& e : entries)
            if (e.name == name) {
                e.data = data;
                return;
            }
        entries.push_back({name, data});
    }
    void set(const std::string& name, const std::vector<std::string>& tokens) {
        setRaw(name, fixtures::dialogueTokens(tokens));
    }
    void remove(const std::string& name) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->name == name) {
                // The erase invalidates the iterator, so the loop must end here; a name that is
                // not found changes nothing.
                entries.erase(it);
                return;
            }
    }
    std::vector<uint8_t> bytes() const { return fixtures::dialogueContainer(entries); }

    XLoadStatus load(DiagenDispatcher& d) const {
        // These bytes die when load returns, while tests go on reading the rooms' texts, so init
        // must not leave the dispatcher pointing into them.
        const std::vector<uint8_t> b = bytes();
        return d.init(reinterpret_cast<const char*>(b.data()), b.size());
    }
};

// A cell record's tokens.
inline std::vector<std::string> cellRecord(int x, int y, const std::string& molecule, int pass,
                                           const std::string& condition = " ", const std::string& end = " ",
                                           const std::string& start = " ") {
    // Nine tokens make a record, and the end commands stand before the start commands. A blank
    // text keeps its place in the record although it splits into no tokens.
    return {std::to_string(x), std::to_string(y), molecule, "0", std::to_string(pass), "0", condition, end, start};
}

// A grid entry: size, then the records.
inline std::vector<std::string> gridEntry(int w, int h, const std::vector<std::vector<std::string>>& cells) {
    // The count comes from the cells, so it always agrees with the records: gridEntry(2, 1, one
    // cell) gives "2", "1", "1", "-" and nine more tokens.
    std::vector<std::string> t = {std::to_string(w), std::to_string(h), std::to_string(cells.size()), "-"};
    for (const auto& c : cells)
        t.insert(t.end(), c.begin(), c.end());
    return t;
}
