// The menu script loader's working state while a script is read, shared by the loader's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"
#include "menus/iscreen_records.h"
#include "menus/script_file.h"

namespace iscreen_loader {

// Block kinds.
enum : int { kTop = -1, kCommand = 0, kEvent = 1, kElement = 2, kTerrain = 4, kObject = 5, kTrigger = 6,
             kScreen = 7 };

// What a record registered in the ID table is, for the checks of the names that are looked up.
enum class RecordKind : uint8_t { None, Screen, Object, Element };

constexpr int kStackSize = 16;

struct StackEntry {
    int kind = kTop;
    iScrListItem* record = nullptr;
};

// Every record the loader made that may be left unlinked by a failure or an odd stream.
struct Made {
    enum Kind { Screen, Object, Element, Event, Command } kind;
    iScrListItem* record;
};

struct Loader {
    ScriptFile* reader = nullptr;
    XLoadStatus status;
    int block = kTop;
    iScrScreen* screen = nullptr;
    iScrObject* object = nullptr;
    iScrTrigger* trigger = nullptr;
    iScrElement* element = nullptr;
    iScrEvent* event = nullptr;
    iScrCommand* command = nullptr;
    XElementList* ids = nullptr;
    int nextId = 0;
    int defaultFont = 0, defaultSpace = 5, defaultNullLevel = 20;
    StackEntry stack[kStackSize];
    int depth = 0;
    std::vector<Made> made;
    std::vector<RecordKind> idKinds;

    bool ok() const { return status.ok(); }
    void fail(const char* message, const char* subject = nullptr) {
        if (status.ok())
            status = script_failure(message, subject);
    }
    void failWith(const XLoadStatus& s) {
        if (status.ok() && !s.ok())
            status = s;
    }
};

// The loader of the script being read (null between loads).
extern Loader* L;

// Blocks, names and the reading of operands (iscreen_load_blocks.cpp).
bool readerOk();
int readInt();
std::string readString();
inline int16_t i16(int v) { return static_cast<int16_t>(v); }
RecordKind recordKindOf(int number);
void registerId(const std::string& name, iScrListItem* record, RecordKind kind);
void openBlock(int kind);
void closeBlock();

template <typename T>
T* track(T* record, Made::Kind kind) {
    L->made.push_back({kind, record});
    return record;
}

// One keyword where a keyword is expected, with its operands (iscreen_load_keywords.cpp).
void keyword(int code);

}  // namespace iscreen_loader
