// The talk in a room: entering and leaving, the firing scan over the grid, the keeper's phrases, the silent pass
// of a town arrival and the shortcuts for callers outside the interface.
#include <strings.h>

#include "universe/diagen_model.h"
#include "universe/diagen_query.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_values.h"
#include "world/interface_calls.h"
#include "world/universe_calls.h"

// Conducts the talk in a room, which is a grid of cells whose states decide what may be said.
// After enterRoom, nextPhrase hands out the current molecule's phrases one at a time; when they
// are used up, the cell's end commands run and findFiring looks for the next cell. leaveRoom then
// settles the states for a later visit. silentRun takes the same path with dgSilent set and has
// the saved states put back. The shared flags connect these steps with the command code, which can
// end or clear the talk.
int32_t dgMood = 0, dgTownDead = 0, dgRoomClosed = 0, dgAborted = 0, dgLoading = 0, dgExactAnswers = 0;
int32_t diagenTalkEnded = 0, diagenChoiceOpen = 0;
int32_t diagenSpeaker = 0;

namespace {

constexpr int codeHereBoorawchick = 54;

// A cell that may not fire: one named "empty", and one whose molecule the room lacks (or that names none).
bool silentCell(dgRoom& room, const dgCell& c) {
    return !c.molecule || strcasecmp(c.molecule, "empty") == 0 || !room.findMolecule(c.molecule);
}

}  // namespace

void DiagenDispatcher::setTalkEnded(int value) {
    // The member and the global must agree, so changes go through this method; setChoice does the
    // same for the open choice.
    talkEnded = value;
    diagenTalkEnded = value;
}

void DiagenDispatcher::setChoice(dgPhrase* phrase) {
    openChoice = phrase;
    diagenChoiceOpen = phrase ? 1 : 0;
}

void DiagenDispatcher::openLinks(const dgPhrase& phrase) {
    for (const char* link : phrase.links)
        for (auto& r : rooms)
            for (size_t i = 0; i < r->closedSubjects.size(); ++i)
                if (r->closedSubjects[i]->name == link) {
                    // The subject is added to the open list before its old slot is erased. The
                    // search in this room then stops, because the erase has shifted the following
                    // entries.
                    r->openSubjects.push_back(r->closedSubjects[i]);
                    r->closedSubjects.erase(r->closedSubjects.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
}

void DiagenDispatcher::openRemainingLinks(dgRoom& room) {
    dgMolecule* m = room.currentMolecule;
    if (!m)
        return;
    // Phrases not yet told still open their subjects: with four phrases and the cursor at 2, the
    // links of the last two are opened. Afterwards -1 marks the molecule as told out.
    for (; m->cursor >= 0 && m->cursor < static_cast<int>(m->phrases.size()); ++m->cursor)
        openLinks(m->phrases[static_cast<size_t>(m->cursor)]);
    m->cursor = -1;
}

int DiagenDispatcher::hasNothingToSay(dgRoom& room) {
    // If a silent pass were told that the talk had ended, the loop in silentRun would not start.
    if (dgSilent)
        return 0;
    for (size_t at = 0; at < room.state.size(); ++at) {
        dgCell* c = room.grid[at];
        if (!c)
            continue;
        // The tests mirror those of findFiring, but no cell state is written and no command list
        // is run.
        if (room.state[at] == DG_OPEN) {
            if (!c->evalQuery())
                continue;
        } else if (room.state[at] != DG_READY) {
            continue;
        }
        if (!silentCell(room, *c) && !dgCleared)
            return 0;
    }
    return 1;
}

void DiagenDispatcher::enter(dgRoom& room) {
    room.currentMolecule = nullptr;
    dgEndedByCommand = 0;
    dgLastChoice = 0;
    setTalkEnded(hasNothingToSay(room));
    // With no molecule and no fired cell, the first nextMolecule call goes straight to the scan
    // without running end commands.
    room.scan = -1;
    // While loading, these two flags keep their values, and enterRoom does not count the visit.
    if (!dgLoading) {
        dgRandomArmed = 1;
        dgCleared = 0;
    }
    if (room.kind >= 0 && room.kind <= 3)
        dgRoomCounter = room.kind;
    dgExactAnswers = room.kind == 1;
    dgTownDead = ArrivalNoCycleLeft;
    // A room whose name begins with V is closed while this data value is 0; leave then keeps its
    // cell states unchanged.
    dgRoomClosed = !room.name.empty() && room.name[0] == 'V' && ektDataValue(codeHereBoorawchick) == 0;
    if (dgSilent)
        room.silentState = room.state;
}

void DiagenDispatcher::enterRoom(const char* name) {
    // The old room must be settled before the new one is looked up. If the name is unknown, no
    // room is current and nextPhrase returns null.
    if (currentRoom)
        leaveRoom();
    dgAborted = 0;
    setTalkEnded(0);
    dgRoom* room = findRoom(name, 0);
    if (!room)
        return;
    currentRoom = room;
    enter(*room);
    if (!dgLoading) {
        // Coming back to the room last left raises allVisits alone.
        if (room != lastRoom)
            ++room->distinctVisits;
        ++room->allVisits;
    }
    dgLoading = 0;
    dgEnterSStatus = sStatus;
}

void DiagenDispatcher::findFiring(dgRoom& room) {
    setChoice(nullptr);
    room.currentMolecule = nullptr;
    // Each scan starts again at the first cell, so a cell whose query has become true since the
    // last scan gets its turn in grid order.
    for (size_t at = 0; at < room.state.size(); ++at) {
        dgCell* c = room.grid[at];
        if (!c)
            continue;
        if (room.state[at] == DG_OPEN) {
            if (!c->evalQuery())
                continue;
            // The true query is remembered even if the cell then proves silent, so leave settles
            // such a cell like a fired one.
            room.state[at] = DG_READY;
        }
        if (room.state[at] != DG_READY || silentCell(room, *c) || dgCleared)
            continue;
        dgMolecule* m = room.findMolecule(c->molecule);
        m->cursor = 0;
        room.currentMolecule = m;
        // Start commands run before the first phrase is given. Without a continue word the
        // neighbours stay as they are until the room is left.
        if (c->runCommands(1) > 0)
            room.openNeighbours(c->x, c->y);
        room.state[at] = room.repeat ? DG_FIRED_REPEAT : DG_FIRED;
        room.scan = static_cast<int>(at);
        return;
    }
}

dgMolecule* DiagenDispatcher::nextMolecule(dgRoom& room) {
    dgMolecule* m = room.currentMolecule;
    if (m && m->cursor >= 0 && m->cursor < static_cast<int>(m->phrases.size()))
        return m;
    if (m && room.scan >= 0 && room.scan < static_cast<int>(room.grid.size()) && room.grid[room.scan]) {
        const size_t at = static_cast<size_t>(room.scan);
        // In a repeating room a cell counts as fully told only here. If the visitor leaves
        // earlier, it is still DG_FIRED_REPEAT and leave opens it again.
        if (room.repeat && room.state[at] == DG_FIRED_REPEAT)
            room.state[at] = DG_FIRED;
        room.grid[at]->runCommands(0);
    }
    findFiring(room);
    return room.currentMolecule;
}

dgText DiagenDispatcher::nextPhrase() {
    if (!currentRoom)
        return nullptr;
    dgRoom& room = *currentRoom;
    dgMolecule* m = nextMolecule(room);
    // This is tested after nextMolecule because the commands that set the flag run inside it.
    if (dgEndedByCommand) {
        setTalkEnded(1);
        return nullptr;
    }
    if (m) {
        dgMood = m->mood;
        dgPhrase& phrase = m->phrases[static_cast<size_t>(m->cursor)];
        openLinks(phrase);
        dgText text = dgRecode(m->phraseText(room.kind == 4), 0);
        if (!phrase.choices.empty()) {
            setChoice(&phrase);
            dgInterfaceCommand(1);
        } else {
            setChoice(nullptr);
        }
        // The value -1 makes the next call run the end commands and search for another cell.
        if (++m->cursor >= static_cast<int>(m->phrases.size()))
            m->cursor = -1;
        setTalkEnded(0);
        return text;
    }
    setTalkEnded(1);
    // After a clear command the talk ends with an empty text instead of the room's stock phrase.
    if (dgCleared)
        return dgRecode("", 0);
    return firstPhraseOf(&room, "Empty Molecule");
}

void DiagenDispatcher::leave(dgRoom& room) {
    if (!room.repeat && !dgRoomClosed && !dgTownDead) {
        openRemainingLinks(room);
        for (size_t at = 0; at < room.state.size(); ++at) {
            dgCell* c = room.grid[at];
            // Cells whose query holds but whose turn never came are carried out unspoken: their
            // links are opened and both command lists run, so leaving early does not lose their
            // effects.
            if (!c || room.state[at] != DG_OPEN || !c->evalQuery())
                continue;
            room.state[at] = DG_READY;
            if (dgMolecule* m = c->molecule ? room.findMolecule(c->molecule) : nullptr) {
                m->cursor = 0;
                for (const dgPhrase& p : m->phrases)
                    openLinks(p);
            }
            c->runCommands(1);
            c->runCommands(0);
        }
    }
    room.currentMolecule = nullptr;
    if (dgRoomClosed || dgTownDead)
        return;
    for (size_t at = 0; at < room.state.size(); ++at) {
        dgCell* c = room.grid[at];
        if (!c)
            continue;
        uint8_t& s = room.state[at];
        if (s == DG_READY || s == DG_FIRED) {
            // A repeating cell becomes open again for the next visit; any other is finished and
            // now opens its neighbours.
            if (c->repeat) {
                s = DG_OPEN;
            } else {
                room.openNeighbours(c->x, c->y);
                s = DG_DONE;
            }
        } else if (s == DG_FIRED_REPEAT) {
            s = DG_OPEN;
        }
    }
}

void DiagenDispatcher::leaveRoom() {
    if (!currentRoom)
        return;
    dgRoom& room = *currentRoom;
    // A choice table left open would be listed in the next room before its first phrase.
    setChoice(nullptr);
    // A silent pass leaves lastRoom alone, so it does not affect how the next real visit is
    // counted.
    if (dgSilent) {
        room.state = room.silentState;
        room.currentMolecule = nullptr;
    } else {
        leave(room);
        lastRoom = &room;
    }
    currentRoom = nullptr;
}

void DiagenDispatcher::silentRun(const char* name) {
    if (currentRoom)
        leaveRoom();
    dgRoom* room = findRoom(name, 0);
    if (!room)
        return;
    // The flag must be set before enter, which saves the cell states under it, and stay set
    // through leaveRoom, which puts them back.
    dgSilent = 1;
    currentRoom = room;
    enter(*room);
    // Every cell fires at most once in a visit and every molecule is told out, so the pass ends.
    while (!dgAborted && !talkEnded)
        nextPhrase();
    leaveRoom();
    dgSilent = 0;
}

void diagenEnterThreall() {
    if (diagenDispatcher)
        diagenDispatcher->enterRoom("Threall");
}

void diagenLeaveRoom() {
    if (diagenDispatcher)
        diagenDispatcher->leaveRoom();
}

dgText diagenNextPhrase() { return diagenDispatcher ? diagenDispatcher->nextPhrase() : nullptr; }

// The threall's door in the world enters and leaves the dialogue by these.
static const bool worldThreallLinked = [] {
    // This function runs once during static initialisation, and the constant exists to trigger it.
    // Entering also fetches the first phrase at once and shows it if there is one.
    worldUniverseCalls.enterThreall = [] {
        diagenEnterThreall();
        if (const dgText phrase = diagenNextPhrase()) interfaceCalls.showMessage(phrase.get());
    };
    worldUniverseCalls.leaveThreall = diagenLeaveRoom;
    return true;
}();
