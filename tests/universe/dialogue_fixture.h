// A small dialogue container for the tests: nine one-cell rooms that a test changes entry by entry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/dialogue_writer.h"
#include "universe/diagen_model.h"

// The rooms: Amber (kind 0), Birch (1), Cedar (2), Dune (3), Elm (4), Fjord, Grove, Heath, Oak (all 0); each
// room's world key is "W" and its index, its display text "World " and its index.
struct DialogueSet {
    std::vector<fixtures::DialogueEntry> entries;

    static std::vector<std::string> roomNames() {
        return {"Amber", "Birch", "Cedar", "Dune", "Elm", "Fjord", "Grove", "Heath", "Oak"};
    }

    DialogueSet() {
        std::vector<std::string> list;
        const auto names = roomNames();
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string n = std::to_string(i);
            list.insert(list.end(), {"#" + names[i], "note", "#keeper", "Keeper", std::to_string(i < 5 ? i : 0),
                                     "#W" + n, "World " + n, "0", "0", "0", "0", "0"});
        }
        for (int g = 0; g < 3; ++g) {
            for (int k = 0; k < 3; ++k)
                list.push_back("#c" + std::to_string(g) + std::to_string(k));
            for (int k = 0; k < 3; ++k)
                list.push_back("Cycle " + std::to_string(g) + std::to_string(k));
        }
        for (int w = 0; w < 6; ++w)
            list.push_back("#X" + std::to_string(w));
        for (int w = 0; w < 6; ++w)
            list.push_back("Land " + std::to_string(w));
        set("data/room.lst", list);
        for (const std::string& r : names) {
            set("data/" + r + ".text", {"[Empty Molecule]", "Nothing to say."});
            set("data/" + r + ".dil", {"1", "1", "1", "-", "0", "0", "Empty Molecule", "0", "0", "0", " ", " ", " "});
            set("data/" + r + ".query", {});
        }
        set("data/Inventory.text", {"[Final 1]", "The end."});
    }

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
                entries.erase(it);
                return;
            }
    }
    std::vector<uint8_t> bytes() const { return fixtures::dialogueContainer(entries); }

    XLoadStatus load(DiagenDispatcher& d) const {
        const std::vector<uint8_t> b = bytes();
        return d.init(reinterpret_cast<const char*>(b.data()), b.size());
    }
};

// A cell record's tokens.
inline std::vector<std::string> cellRecord(int x, int y, const std::string& molecule, int pass,
                                           const std::string& condition = " ", const std::string& end = " ",
                                           const std::string& start = " ") {
    return {std::to_string(x), std::to_string(y), molecule, "0", std::to_string(pass), "0", condition, end, start};
}

// A grid entry: size, then the records.
inline std::vector<std::string> gridEntry(int w, int h, const std::vector<std::vector<std::string>>& cells) {
    std::vector<std::string> t = {std::to_string(w), std::to_string(h), std::to_string(cells.size()), "-"};
    for (const auto& c : cells)
        t.insert(t.end(), c.begin(), c.end());
    return t;
}
