// The conversation system's model: the dispatcher with its rooms, molecules, phrases, cells and subjects, and the
// dialogue's program-wide counters and flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"
#include "universe/diagen_file.h"

class dgRoom;

// A row of a phrase's choice table.
struct dgChoice {
    const char* text = nullptr;
    const char* answer = nullptr;
    int value = 0;
};

struct dgPhrase {
    const char* text = nullptr;
    std::vector<const char*> links;  // the subjects the phrase opens
    std::vector<dgChoice> choices;
};

struct dgMolecule {
    std::string name;
    int mood = 0;  // 0 plain, 1 'G', 2 'B'
    std::vector<dgPhrase> phrases;
    int cursor = -1;  // the next phrase to tell; -1 when told out

    // The text of the phrase at the cursor, its variables expanded unless `raw` (a shared buffer; see phraseText).
    const char* phraseText(int raw) const;
};

// A cell of a room's grid.
struct dgCell {
    int x = 0, y = 0;
    const char* molecule = nullptr;  // none: null
    int unused = 0;
    int pass = 0;    // 0: opening the cell opens its neighbours
    int repeat = 0;  // nonzero: a fired cell opens again when the player leaves
    dgFile condition, endCommands, startCommands;
    dgRoom* room = nullptr;

    // 1 or 0 for the cell's condition (an absent condition is true).
    int evalQuery();
    // Runs the start list (`start` set) or the end list; the number of continue commands met.
    int runCommands(int start);
};

struct dgSubject {
    std::string name;  // the name in effect (name A with the dialogue language flag set, else name B)
    std::string nameA, nameB;
    int mood = 0;
    std::vector<dgPhrase> answers;
    std::vector<int32_t> thresholds;
    int current = 0;
};

// Cell states, one byte per grid position.
enum dgCellState : uint8_t {
    DG_NO_CELL = 0,
    DG_CLOSED = 1,
    DG_DONE = 2,
    DG_OPEN = 3,
    DG_READY = 4,
    DG_FIRED = 5,
    DG_FIRED_REPEAT = 6,
};

// Largest grid side and grid area a room may declare.
constexpr int dgMaxGridSide = 4096;
constexpr int dgMaxGridArea = 1 << 20;
// Answers a subject may hold.
constexpr int dgMaxAnswers = 64;

class dgRoom {
public:
    std::string name, text2;  // the room's name and the second text of its first pair
    std::string kindText1, kindText2;
    std::string worldKey, worldText;  // the third pair: the world-name key and its display text
    int kind = 0;
    int repeat = 0;
    int width = 0, height = 0;
    std::vector<dgCell*> grid;          // one cell pointer per position
    std::vector<uint8_t> state;         // one state per position
    std::vector<uint8_t> silentState;   // the states of the silent run
    int startX = 0, startY = 0;
    int scan = -1;
    dgMolecule* currentMolecule = nullptr;
    std::vector<std::unique_ptr<dgMolecule>> molecules;
    std::vector<std::unique_ptr<dgCell>> cells;          // every cell read (also replaced ones)
    std::vector<std::unique_ptr<dgSubject>> subjects;    // every subject, in file order
    std::vector<dgSubject*> closedSubjects, openSubjects;
    const char* header = nullptr;
    const char* footer = nullptr;
    int32_t distinctVisits = 0, allVisits = 0;

    dgMolecule* findMolecule(const std::string& name);
    bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Opens a closed cell; with its pass flag 0 the opening spreads to its neighbours (left, right, above, below).
    void openCell(int x, int y);
    void openNeighbours(int x, int y);
};

class DiagenDispatcher {
public:
    FileBox box;
    std::vector<std::unique_ptr<dgRoom>> rooms;  // the nine rooms, in room.lst order
    dgRoom* currentRoom = nullptr;
    dgRoom* lastRoom = nullptr;
    int subjectCursor = 0;
    int choiceIndex = 0;
    int talkEnded = 0;
    dgPhrase* openChoice = nullptr;
    std::unique_ptr<dgRoom> inventory;
    std::string cycleNames[2][3][3];  // [language][group][name]
    std::string worldNames[2][6];     // [language][world]

    // Loads the container content and reads every room, the name tables and the Inventory room.
    XLoadStatus init(const char* content, size_t length);
    // Reads the container file through the text-file reader, then as init above.
    XLoadStatus init(const char* fileName);

    // The first room named `text` (by whole name, or by its first byte); null for an empty text;
    // "Room not found" when none matches.
    dgRoom* findRoom(const char* text, int byLetter);
    // The world-name lookup in the dialogue language; "dgWorldName not found" when the key matches nothing.
    const char* worldName(const char* key);
    // As the two above, raising DgFault instead of writing the fatal record.
    dgRoom* findRoomOrFail(const char* text, int byLetter);
    const char* worldNameOrFail(const char* key);

private:
    void loadRooms();
};

// The one dispatcher, made at game start.
extern DiagenDispatcher* diagenDispatcher;
// Makes the dispatcher from the edition's container; a defect of the container is fatal.
void createDiagenDispatcher();

// The four status counters of the dispatcher (start at 0).
extern int32_t eStatus, bStatus, zStatus, sStatus;
// The dialogue language flag: 0 in the English edition, 1 in the Russian one.
extern int32_t dgLanguage;
// The dialogue's values read by the conditions and set by the commands.
extern int32_t dgRandomArmed, dgCleared, dgRubeecated, dgLastChoice, dgEnterSStatus, dgEndedByCommand, dgSilent;
// Which of e, b, z, s the current room's answers follow (0 to 3).
extern int32_t dgRoomCounter;
