// The dialogue block of a saved game (round trip, cells found by molecule name, older and refused versions, the
// bounds of a damaged block) and the recoding of texts between the two code pages.
#include <climits>
#include <cstring>

#include "dialogue_talk_fixture.h"
#include "fixtures/le_bytes.h"

namespace {

uint32_t getLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Amber: a 3x2 grid, A, B, A (one molecule in two cells) on its first row and D at (0,1); the start at (0,0) opens
// B and D; the subjects Topic (three answers) and
// Other, which Birch also has.
DialogueSet saveSet() {
    DialogueSet set;
    setRoom(set, "Amber", {"[A]", "A.", "[B]", "B.", "[D]", "D.", "[Empty Molecule]", "Done."},
            gridEntry(3, 2, {cellWith(0, 0, "A", 1, 0), cellWith(1, 0, "B", 1, 0), cellWith(2, 0, "A", 1, 0),
                             cellWith(0, 1, "D", 1, 0)}),
            {"[Topic]", "[Topic]", "One.", "Two.", "Three.", "[Other]", "[Other]", "Else."});
    setRoom(set, "Birch", {"[Empty Molecule]", "Nothing."}, gridEntry(1, 1, {cellWith(0, 0, "Empty Molecule", 0, 0)}),
            {"[Other]", "[Other]", "Birch's else."});
    return set;
}

class DialogueSave : public DialogueTalkBase {
protected:
    std::vector<uint8_t> block() {
        std::vector<uint8_t> out;
        d->writeBlock(out);
        return out;
    }
    // A fresh dispatcher of the same rooms reads the bytes.
    XLoadStatus reload(const std::vector<uint8_t>& bytes) {
        load(saveSet());
        XReader in(bytes);
        return d->load(in);
    }
    dgSubject* openSubject(const std::string& roomName, const std::string& name) {
        for (dgSubject* s : room(roomName).openSubjects)
            if (s->name == name)
                return s;
        return nullptr;
    }
};

TEST_F(DialogueSave, TheBlockComesBackWhole) {
    load(saveSet());
    dgRoom& amber = room("Amber");
    amber.state = {DG_DONE, DG_FIRED, DG_OPEN, DG_READY, DG_NO_CELL, DG_NO_CELL};
    amber.distinctVisits = 3;
    amber.allVisits = 7;
    room("Oak").allVisits = 2;
    d->openLinks(dgPhrase{"x", {"Topic", "Other"}, {}});
    amber.openSubjects[0]->current = 2;
    eStatus = 1, bStatus = -2, zStatus = 3, sStatus = 4;
    dgRandomArmed = 1, dgCleared = 1, dgRubeecated = 1;
    const std::vector<uint8_t> bytes = block();
    // The header: version 3 and the seven values, then the nine rooms.
    ASSERT_GE(bytes.size(), 36u);
    EXPECT_EQ(getLE32(bytes.data()), 3u);
    EXPECT_EQ(getLE32(bytes.data() + 8), static_cast<uint32_t>(-2));
    EXPECT_EQ(getLE32(bytes.data() + 32), 9u);

    clearDialogue();
    ASSERT_TRUE(reload(bytes).ok());
    EXPECT_EQ(eStatus, 1);
    EXPECT_EQ(bStatus, -2);
    EXPECT_EQ(zStatus, 3);
    EXPECT_EQ(sStatus, 4);
    EXPECT_EQ(dgRandomArmed, 1);
    EXPECT_EQ(dgCleared, 1);
    EXPECT_EQ(dgRubeecated, 1);
    EXPECT_EQ(dgLoading, 1);
    // The two cells of A were saved as 2 and 3; the later state listed wins for both.
    EXPECT_EQ(room("Amber").state, (std::vector<uint8_t>{DG_OPEN, DG_FIRED, DG_OPEN, DG_READY, 0, 0}));
    EXPECT_EQ(room("Amber").distinctVisits, 3);
    EXPECT_EQ(room("Amber").allVisits, 7);
    EXPECT_EQ(room("Oak").allVisits, 2);
    ASSERT_NE(openSubject("Amber", "Topic"), nullptr);
    EXPECT_EQ(openSubject("Amber", "Topic")->current, 2);
    EXPECT_NE(openSubject("Birch", "Other"), nullptr);  // open in every room that has it
    // Saved again and loaded again, the block stays as it is.
    const std::vector<uint8_t> again = block();
    ASSERT_TRUE(reload(again).ok());
    EXPECT_EQ(block(), again);
}

TEST_F(DialogueSave, CellStatesByMoleculeName) {
    const struct {
        const char* what;
        std::vector<uint8_t> saved;  // A, B, A, D
        std::vector<uint8_t> loaded;
    } cases[] = {
        {"the two cells of one molecule", {DG_FIRED, DG_OPEN, DG_DONE, DG_READY}, {DG_FIRED, DG_OPEN, DG_FIRED, DG_READY}},
        {"a repeat room's fired cell", {DG_FIRED_REPEAT, DG_FIRED_REPEAT, DG_FIRED_REPEAT, DG_CLOSED},
         {DG_OPEN, DG_OPEN, DG_CLOSED, DG_OPEN}},
        {"closed cells", {DG_CLOSED, DG_CLOSED, DG_DONE, DG_CLOSED}, {DG_DONE, DG_OPEN, DG_DONE, DG_OPEN}},
    };
    for (const auto& c : cases) {
        load(saveSet());
        for (size_t i = 0; i < 4; ++i)
            room("Amber").state[i] = c.saved[i];
        const std::vector<uint8_t> bytes = block();
        ASSERT_TRUE(reload(bytes).ok()) << c.what;
        const std::vector<uint8_t> got(room("Amber").state.begin(), room("Amber").state.begin() + 4);
        EXPECT_EQ(got, c.loaded) << c.what;
    }
}

TEST_F(DialogueSave, AVersionTwoBlockLoadsWithoutTheRubeecatedWord) {
    load(saveSet());
    std::vector<uint8_t> bytes = block();
    // Version 2: the word after cleared is dropped.
    bytes[0] = 2;
    bytes.erase(bytes.begin() + 28, bytes.begin() + 32);
    dgRubeecated = 1;
    eStatus = 9;
    ASSERT_TRUE(reload(bytes).ok());
    EXPECT_EQ(dgRubeecated, 1);
    EXPECT_EQ(eStatus, 0);
}

// A block of one room of the given name, with its cell and subject lists given as raw bytes.
std::vector<uint8_t> oneRoomBlock(int32_t version, const std::string& name, const std::vector<uint8_t>& lists,
                                  int32_t nameLength = INT32_MIN) {
    std::vector<uint8_t> out;
    for (int32_t v : {version, 0, 0, 0, 0, 0, 0, 0, 1})
        fixtures::putLE32(out, static_cast<uint32_t>(v));
    // The name's length field: the name's own unless one is given.
    fixtures::putLE16(out, static_cast<uint16_t>(nameLength == INT32_MIN ? static_cast<int32_t>(name.size()) : nameLength));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    fixtures::putLE32(out, 1);
    fixtures::putLE32(out, 1);
    out.insert(out.end(), lists.begin(), lists.end());
    return out;
}

// The four empty cell lists, then one open subject.
std::vector<uint8_t> subjectList(const std::string& name, int16_t index, int32_t count = 1) {
    std::vector<uint8_t> out(8, 0);
    fixtures::putLE32(out, static_cast<uint32_t>(count));
    fixtures::putLE16(out, static_cast<uint16_t>(name.size()));
    fixtures::putLE16(out, static_cast<uint16_t>(index));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    return out;
}

TEST_F(DialogueSave, AnAnswerIndexIsKeptWithinTheSubjectsAnswers) {
    const struct {
        int16_t saved;
        int loaded;
    } cases[] = {{0, 0}, {2, 2}, {3, 2}, {999, 2}, {-4, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(reload(oneRoomBlock(3, "Amber", subjectList("Topic", c.saved))).ok()) << c.saved;
        ASSERT_NE(openSubject("Amber", "Topic"), nullptr);
        EXPECT_EQ(openSubject("Amber", "Topic")->current, c.loaded) << c.saved;
    }
}

TEST_F(DialogueSave, ADamagedOrForeignBlockIsRefused) {
    std::vector<uint8_t> negativeCells(2, 0);
    fixtures::putLE16(negativeCells, static_cast<uint16_t>(-1));
    std::vector<uint8_t> longCell = {1, 0, 200, 'a', 'b'};  // a cell name of 200 bytes that the block does not hold
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
        const char* subject;
    } cases[] = {
        {"version 4", oneRoomBlock(4, "Amber", subjectList("Topic", 0)), "Intolerable dgVersion", nullptr},
        {"version 1", oneRoomBlock(1, "Amber", subjectList("Topic", 0)), "Intolerable dgVersion", nullptr},
        {"an unknown room", oneRoomBlock(3, "Nowhere", subjectList("Topic", 0)), "Room not found", "Nowhere"},
        {"a room found only without regard to case", oneRoomBlock(3, "amber", subjectList("Topic", 0)),
         "Room not found", "amber"},
        {"a negative subject count", oneRoomBlock(3, "Amber", subjectList("Topic", 0, -1)), "Wrong dgSave format",
         "Subject count"},
        {"a subject count beyond the block", oneRoomBlock(3, "Amber", subjectList("Topic", 0, 1000)),
         "Wrong dgSave format", "Subject count"},
        {"a negative cell count", oneRoomBlock(3, "Amber", negativeCells), "Wrong dgSave format", "Cell count"},
        {"a cell name beyond the block", oneRoomBlock(3, "Amber", longCell), "Wrong dgSave format", "Cell name"},
        {"a room name longer than the name buffer", oneRoomBlock(3, std::string(300, 'x'), {}),
         "Wrong dgSave format", "Room name"},
        {"a negative room name length", oneRoomBlock(3, "Amber", {}, -5), "Wrong dgSave format", "Room name"},
        {"a cut block", {3, 0, 0}, "Wrong dgSave format", "Version"},
    };
    for (const auto& c : cases) {
        load(saveSet());
        room("Amber").allVisits = 5;
        eStatus = 7;
        XReader in(c.bytes);
        const XLoadStatus s = d->load(in);
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_STREQ(s.message, c.message) << c.what;
        EXPECT_EQ(s.hasSubject, c.subject != nullptr) << c.what;
        if (c.subject) {
            EXPECT_EQ(s.subject, c.subject) << c.what;
        }
        // Nothing changed.
        EXPECT_EQ(room("Amber").allVisits, 5) << c.what;
        EXPECT_EQ(eStatus, 7) << c.what;
        EXPECT_EQ(dgLoading, 0) << c.what;
    }
}

TEST_F(DialogueSave, TheGameLoaderWritesTheFatalRecordOfARefusedBlock) {
    load(saveSet());
    const std::vector<uint8_t> bytes = oneRoomBlock(4, "Amber", subjectList("Topic", 0));
    EXPECT_DEATH(
        {
            XReader in(bytes);
            xtAbortOnFailure(d->load(in));
        },
        "Intolerable dgVersion");
}

TEST(DialogueRecode, LettersBothWays) {
    const int32_t saved = dgLanguage;
    const struct {
        unsigned char in;
        int fromDisplay;
        unsigned char out;
    } cases[] = {
        {192, 0, 128}, {239, 0, 175}, {240, 0, 224}, {255, 0, 239}, {184, 0, 241}, {168, 0, 240}, {185, 0, 252},
        {200, 0, 136}, {130, 0, 32},  {191, 0, 32},  {65, 0, 65},   {128, 1, 192}, {175, 1, 239}, {224, 1, 240},
        {239, 1, 255}, {241, 1, 184}, {240, 1, 168}, {252, 1, 185}, {200, 1, 32},  {176, 1, 32},  {255, 1, 32},
        {65, 1, 65},   {0x7f, 1, 0x7f},
    };
    dgLanguage = 1;
    for (const auto& c : cases) {
        const char text[] = {static_cast<char>(c.in), 'x', '\0'};
        const dgText copy = dgRecode(text, c.fromDisplay);
        EXPECT_EQ(static_cast<unsigned char>(copy[0]), c.out) << int(c.in) << " " << c.fromDisplay;
        EXPECT_EQ(copy[1], 'x');
        // Zero-filled two bytes past the terminator.
        EXPECT_EQ(copy[2], 0);
        EXPECT_EQ(copy[3], 0);
        EXPECT_EQ(copy[4], 0);
    }
    // The English edition copies as it is.
    dgLanguage = 0;
    EXPECT_STREQ(dgRecode("\xc0\xb0", 0).get(), "\xc0\xb0");
    EXPECT_EQ(dgRecode(nullptr, 0), nullptr);
    dgLanguage = saved;
}

}  // namespace
