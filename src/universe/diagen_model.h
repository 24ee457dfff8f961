// The conversation system's model: the dispatcher with its rooms, molecules, phrases, cells and subjects, and the
// dialogue's program-wide counters and flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"
#include "universe/diagen_file.h"
#include "universe/diagen_recode.h"

class dgRoom;
class XStream;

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

    // The answer to a question at the room counter's value: with exact answers the first whose threshold equals
    // the value, else at most one step on to the next answer whose threshold the value reaches. The index.
    int pickAnswer(int32_t value, int exact);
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

    // The talk. Every text handed out is a new copy for display (dgRecode), owned by the receiver.
    // Starts the talk in the room of that name (leaving a current room first) and counts the visit.
    void enterRoom(const char* name);
    // Ends the talk; a room left in a silent pass gets its states back.
    void leaveRoom();
    // The keeper's next phrase, or the room's empty text when nothing is left (the talk then ends); null without
    // a current room or when a command ended the talk.
    dgText nextPhrase();
    // The open subjects of the current room one by one, or the choice texts while a choice table is open.
    dgText firstSubject();
    dgText nextSubject();
    // The header and footer of the subject menu; null without a current room or while a choice table is open.
    dgText getRoomText1();
    dgText getRoomText2();
    // The answer to an open subject or to a choice of the open choice table (the text in display form).
    dgText ask(const char* text);
    // The first phrase of the room's "Empty Question", "Block Molecule", "Out Molecule" (the mood becomes 3)
    // and "Dead Molecule" (or "Last Letter"), as written.
    dgText getEmptyQuestion();
    dgText getBlockText();
    dgText getOutText();
    dgText getDeadText();
    // An item or end text of the Inventory room: kind 0 "Poponka n", 1 "Tabutask " a n+1, 2 "Passenger " a->b,
    // 3 "Final n"; null for another kind or a missing molecule.
    dgText getInventoryText(int kind, int n, const char* a, const char* b);
    // The silent pass of a town arrival: the room talks to its end or to an abort, with no command taking
    // effect but abort, no visit counted and its cell states restored.
    void silentRun(const char* name);
    // Opens, in every room, the closed subjects that the phrase's links name.
    void openLinks(const dgPhrase& phrase);

    // The dialogue block of a saved game (its byte layout in diagen_save.cpp).
    void save(XStream& out);
    void writeBlock(std::vector<uint8_t>& out);
    // Reads the block over this dispatcher's rooms; nothing changes unless the whole block is sound. Fails with
    // "Intolerable dgVersion" for a version other than 2 and 3, "Room not found" for an unknown room, and
    // "Wrong dgSave format" (subject: what) for a damaged block.
    XLoadStatus load(XReader& in);
    // The two steps of load: the block is read whole and kept aside (nothing changes), then applied.
    XLoadStatus readBlock(XReader& in);
    void applyBlock();
    // The block kept aside is dropped.
    void dropBlock();

private:
    void loadRooms();
    // The room entry of a talk or a silent pass (per-visit values, nothing-to-say, the saved states).
    void enter(dgRoom& room);
    // 1 when no open cell would speak now (conditions evaluated, nothing changed); 0 in a silent pass.
    int hasNothingToSay(dgRoom& room);
    // The row-major scan for the next cell to fire; its molecule becomes current (none when nothing fires).
    void findFiring(dgRoom& room);
    // The current molecule while it has a phrase left, else the next one fired (the told-out cell's end
    // commands run first).
    dgMolecule* nextMolecule(dgRoom& room);
    // The links of the current molecule's phrases from its cursor on; the cursor runs to the end.
    void openRemainingLinks(dgRoom& room);
    // The settling of a room left normally: silent firing of open cells that hold, then every fired cell
    // closed for good or opened again.
    void leave(dgRoom& room);
    void setTalkEnded(int value);
    void setChoice(dgPhrase* phrase);
    // The first phrase of a molecule of the room as a display copy, or null.
    static dgText firstPhraseOf(dgRoom* room, const std::string& molecule);
};

// The one dispatcher, made at game start.
extern DiagenDispatcher* diagenDispatcher;

// The dialogue block of the saved game's table, over diagenDispatcher (nothing without one): written; read whole
// and kept aside; applied; dropped.
void dgWriteSaveBlock(std::vector<uint8_t>& out);
XLoadStatus dgReadSaveBlock(XReader& in);
void dgCommitSaveBlock();
void dgDiscardSaveBlock();
// Makes the dispatcher from the edition's container; a defect of the container is fatal.
void createDiagenDispatcher();
// The dialogue's values as at program start: no dispatcher, the edition's language, the real generator and the
// interface's command entry.
void diagenStateReset();

// The four status counters of the dispatcher (start at 0).
extern int32_t eStatus, bStatus, zStatus, sStatus;
// The dialogue language flag: 0 in the English edition, 1 in the Russian one.
extern int32_t dgLanguage;
// The dialogue's values read by the conditions and set by the commands.
extern int32_t dgRandomArmed, dgCleared, dgRubeecated, dgLastChoice, dgEnterSStatus, dgEndedByCommand, dgSilent;
// Which of e, b, z, s the current room's answers follow (0 to 3).
extern int32_t dgRoomCounter;

// The talk's values that the interface and the universe read.
extern int32_t dgMood;          // mood of the last text handed out: 0 plain, 1 'G', 2 'B', 3 the out text
extern int32_t dgTownDead;      // set at room entry: the main town of the Gamer's world had no cycle left
extern int32_t dgRoomClosed;    // set at room entry: a room beginning with 'V' while HERE_BOORAWCHICK is 0
extern int32_t dgAborted;       // a silent pass met the command abort
extern int32_t dgLoading;       // a dialogue block was loaded; the next room entry counts no visit
extern int32_t dgExactAnswers;  // the current room has kind 1
extern int32_t diagenTalkEnded;   // the keeper has nothing more to say in this visit
extern int32_t diagenChoiceOpen;  // a choice table is open (the subject menu lists its choices)
// The number of the character who speaks the current phrase: the base of the talking head's animation ids. The
// dialogue file names no speaker, so every room's phrases are its keeper's, 0.
extern int32_t diagenSpeaker;

// The shortcuts for callers outside the interface: the room "Threall", leaving the room, the next phrase
// (a display copy owned by the caller, or null). Each does nothing (null) while no dispatcher exists.
void diagenEnterThreall();
void diagenLeaveRoom();
dgText diagenNextPhrase();
