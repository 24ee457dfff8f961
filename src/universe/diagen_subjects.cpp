// The player's side of a talk: the subject menu and its choice texts, asking and the graded answers, and the
// special texts of a room and of the Inventory room.
#include <cstring>
#include <string>

#include "universe/unit_links.h"
#include "universe/diagen_model.h"
#include "universe/diagen_query.h"

// Answers the player's side of a talk, either from an open choice table or from the current room's
// open subjects. The menu calls list one or the other, recoded for the display; ask recodes the
// picked text back, matches it and returns the reply. A subject's reply is chosen by the room's
// status counter through pickAnswer, whose result stays in the subject as its current index. Room
// and Inventory texts are the first phrase of a molecule found by name. Null stands for no text
// throughout.
int dgSubject::pickAnswer(int32_t value, int exact) {
    const int count = static_cast<int>(answers.size());
    if (count == 0)
        return 0;
    // An index outside the list is pulled to the nearest end before it is used.
    if (current < 0 || current >= count)
        current = current < 0 ? 0 : count - 1;
    if (exact) {
        for (int i = 0; i < count; ++i)
            if (thresholds[static_cast<size_t>(i)] == value) {
                // Without an equal threshold, current keeps its value.
                current = i;
                break;
            }
    } else if (current + 1 < count && thresholds[static_cast<size_t>(current + 1)] <= value) {
        // At most one step for a question: with thresholds 0, 1, 5 and value 9, index 0 goes to 1
        // now and to 2 at the next question.
        ++current;
    }
    return current;
}

namespace {

int32_t roomCounterValue() {
    switch (dgRoomCounter) {
    case 0: return eStatus;
    case 1: return bStatus;
    case 2: return zStatus;
    default: return sStatus;
    }
}

// The menu line at an index: a choice text while a table is open, else an open subject's name.
dgText menuLine(const dgPhrase* choice, const dgRoom* room, int index) {
    // Null also marks the end of the menu, once the index passes the last line.
    if (index < 0)
        return nullptr;
    if (choice)
        return index < static_cast<int>(choice->choices.size())
                   ? dgRecode(choice->choices[static_cast<size_t>(index)].text, 0)
                   : nullptr;
    if (!room || index >= static_cast<int>(room->openSubjects.size()))
        return nullptr;
    return dgRecode(room->openSubjects[static_cast<size_t>(index)]->name.c_str(), 0);
}

// The first letter of a text (none for an empty one).
std::string firstLetter(const char* t) { return std::string(t, t[0] ? 1 : 0); }

}  // namespace

dgText DiagenDispatcher::firstSubject() {
    // Choices and subjects have separate cursors, so listing a choice table leaves the subject
    // cursor where it was.
    if (openChoice) {
        choiceIndex = 0;
        return menuLine(openChoice, currentRoom, choiceIndex);
    }
    subjectCursor = 0;
    return menuLine(nullptr, currentRoom, subjectCursor);
}

dgText DiagenDispatcher::nextSubject() {
    if (openChoice)
        return menuLine(openChoice, currentRoom, ++choiceIndex);
    return menuLine(nullptr, currentRoom, ++subjectCursor);
}

dgText DiagenDispatcher::getRoomText1() {
    return currentRoom && !openChoice ? dgRecode(currentRoom->header, 0) : nullptr;
}

dgText DiagenDispatcher::getRoomText2() {
    return currentRoom && !openChoice ? dgRecode(currentRoom->footer, 0) : nullptr;
}

dgText DiagenDispatcher::ask(const char* displayText) {
    // Menu texts were recoded for the display, so the picked one must be turned back before it can
    // equal a stored text.
    const dgText asked = dgRecode(displayText, 1);
    if (!asked)
        return nullptr;
    if (openChoice) {
        // Only a listed choice is answered; the table stays open for another text.
        for (const dgChoice& c : openChoice->choices) {
            if (std::strcmp(c.text, asked.get()) != 0)
                continue;
            // Stored before the commands go out, so whatever they run already sees the new choice.
            dgLastChoice = c.value;
            dgInterfaceCommand(c.value);
            dgInterfaceCommand(3);
            setChoice(nullptr);
            // c still points into the phrase's choice list after setChoice, so that phrase must
            // outlive the call.
            return dgRecode(c.answer, 0);
        }
        return nullptr;
    }
    // Tested after the choice table, so an open choice can be answered even where subjects cannot.
    if (dgRoomClosed || dgTownDead || !currentRoom)
        return nullptr;
    for (dgSubject* s : currentRoom->openSubjects) {
        if (s->name != asked.get() || s->answers.empty())
            continue;
        dgMood = s->mood;
        const dgPhrase& answer = s->answers[static_cast<size_t>(s->pickAnswer(roomCounterValue(), dgExactAnswers))];
        openLinks(answer);
        // Returning here ends the walk over openSubjects, so its iterator is not used again after
        // openLinks.
        return dgRecode(answer.text, 0);
    }
    return nullptr;
}

dgText DiagenDispatcher::firstPhraseOf(dgRoom* room, const std::string& molecule) {
    const dgMolecule* m = room ? room->findMolecule(molecule) : nullptr;
    return m && !m->phrases.empty() ? dgRecode(m->phrases.front().text, 0) : nullptr;
}

dgText DiagenDispatcher::getEmptyQuestion() { return firstPhraseOf(currentRoom, "Empty Question"); }

dgText DiagenDispatcher::getBlockText() { return firstPhraseOf(currentRoom, "Block Molecule"); }

dgText DiagenDispatcher::getOutText() {
    // The mood is set even when the room has no such molecule.
    dgMood = 3;
    return firstPhraseOf(currentRoom, "Out Molecule");
}

dgText DiagenDispatcher::getDeadText() {
    if (!currentRoom)
        return nullptr;
    // "Last Letter" needs both a room name beginning with P and the universe's death flag.
    const bool last = !currentRoom->name.empty() && currentRoom->name[0] == 'P' && universeDeathFlag();
    return firstPhraseOf(currentRoom, last ? "Last Letter" : "Dead Molecule");
}

dgText DiagenDispatcher::getInventoryText(int kind, int n, const char* a, const char* b) {
    std::string name;
    switch (kind) {
    case 0: name = "Poponka " + std::to_string(n); break;
    case 1:
        if (!a)
            return nullptr;
        // Counted from 1 in the name: a "Foo" with n 2 looks up "Tabutask F3". Widening n first
        // keeps the addition from overflowing.
        name = "Tabutask " + firstLetter(a) + std::to_string(static_cast<long long>(n) + 1);
        break;
    case 2:
        if (!a || !b)
            return nullptr;
        // Only initials count: "Foo" and "Bar" look up "Passenger F->B".
        name = "Passenger " + firstLetter(a) + "->" + firstLetter(b);
        break;
    case 3: name = "Final " + std::to_string(n); break;
    default: return nullptr;
    }
    return firstPhraseOf(inventory.get(), name);
}
