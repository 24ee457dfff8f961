// The dialogue file: the container, the splitting of cell texts, the room parsers, the grid's opening, finding
// rooms, each fatal text with its subject, and the sample containers of both editions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edition.h"
#include "dialogue_fixture.h"
#include "fixtures/child.h"
#include "fixtures/tempdir.h"

namespace {

struct LanguageGuard {
    int32_t saved = dgLanguage;
    ~LanguageGuard() { dgLanguage = saved; }
};

std::vector<std::string> tokensOf(dgFile& f) {
    std::vector<std::string> out;
    while (const char* t = f.nextToken(true))
        out.push_back(t);
    return out;
}

std::vector<std::string> split(const std::string& text) {
    std::string buffer = text;
    dgFile f;
    f.openText(buffer.data(), static_cast<int>(buffer.size()));
    return tokensOf(f);
}

DgFault splitFault(const std::string& text) {
    try {
        split(text);
    } catch (const DgFault& f) {
        return f;
    }
    return {"(none)", "", false};
}

TEST(DialogueSplit, CommentsThenQuotesBracketsAndBlanks) {
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"data BEEBS  >\t1000\r\nAND true", {"data", "BEEBS", ">", "1000", "AND", "true"}},
        {"true /* a note AND false */ OR x", {"true", "OR", "x"}},
        {"a/*b*/c", {"a", "c"}},
        {"say \"two words\" end", {"say", "two words", "end"}},
        {"[Empty Molecule] {A link} x", {"[Empty Molecule]", "{A link}", "x"}},
        {"/* \"not a quote */ y", {"y"}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.text), c.tokens) << c.text;
}

TEST(DialogueSplit, UnclosedMarksAreFatal) {
    const struct {
        const char* text;
        const char* message;
        const char* subject;
    } cases[] = {
        {"say \"open", "Wrong dgFile format", "\" absent"},
        {"go [Room", "Wrong dgFile format", "RightSubjSymbol absent"},
        {"go {Link", "Wrong dgFile format", "RightLinkSymbol absent"},
        {"a \"b [c\"", "a \"b [c\"", "c\""},
        {"a \"b {c d\"", "a \"b {c d\"", "c d\""},
    };
    for (const auto& c : cases) {
        const DgFault f = splitFault(c.text);
        EXPECT_EQ(f.message, c.message) << c.text;
        EXPECT_TRUE(f.hasSubject) << c.text;
        EXPECT_EQ(f.subject, c.subject) << c.text;
    }
}

TEST(DialogueFile, UnopenedReaderAndTheEndOfTheTokens) {
    dgFile none;
    EXPECT_EQ(none.nextToken(false), nullptr);
    std::string text = "one";
    dgFile f;
    f.openText(text.data(), 3);
    EXPECT_STREQ(f.nextToken(), "one");
    EXPECT_EQ(f.nextToken(true), nullptr);
    try {
        f.nextToken();
        ADD_FAILURE() << "no fault at the end";
    } catch (const DgFault& fault) {
        EXPECT_EQ(fault.message, "dgFile syntax error");
    }
}

TEST(DialogueContainer, CountsAreBoundedByTheBytesLeft) {
    const std::vector<fixtures::DialogueEntry> entries = {{"data/a", std::string("x\0y", 3)}, {"data/b", "zz"}};
    const std::vector<uint8_t> whole = fixtures::dialogueContainer(entries);
    auto load = [](std::vector<uint8_t> bytes) {
        FileBox box;
        box.load(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return box;
    };
    FileBox box = load(whole);
    ASSERT_EQ(box.count(), 2u);
    ASSERT_NE(box.find("data/a"), nullptr);
    EXPECT_EQ(box.find("data/a")->size(), 3);
    EXPECT_EQ(box.find("data/a")->data.back(), '\0');  // the NUL kept behind the data
    EXPECT_EQ(box.find("data/A"), nullptr);            // case-sensitive

    // Cut inside the second entry's data: the second entry is absent, the first is whole.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
    box = load(cut);
    EXPECT_EQ(box.count(), 1u);
    EXPECT_EQ(box.find("data/b"), nullptr);

    // A count far beyond the entries, a negative count, a negative size.
    std::vector<uint8_t> many = whole;
    many[2] = 0xFF, many[3] = 0xFF, many[4] = 0xFF, many[5] = 0x7F;
    EXPECT_EQ(load(many).count(), 2u);
    std::vector<uint8_t> negative = whole;
    negative[5] = 0x80;
    EXPECT_EQ(load(negative).count(), 0u);
    std::vector<uint8_t> badSize = whole;
    const size_t sizeAt = 2 + 4 + 1 + 7;  // behind the first name "data/a" and its NUL
    badSize[sizeAt + 3] = 0x80;
    EXPECT_EQ(load(badSize).count(), 0u);
    EXPECT_EQ(load({}).count(), 0u);
}

TEST(DialogueContainer, ANameOf255BytesKeepsItsTerminator) {
    const std::string name(255, 'n');
    std::vector<uint8_t> bytes = {'D', 'G', 2, 0, 0, 0, 255};
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), {0, 1, 0, 0, 0, 'a'});
    bytes.insert(bytes.end(), {1, 'b', 0, 1, 0, 0, 0, 'c'});
    FileBox box;
    box.load(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_EQ(box.count(), 2u);
    ASSERT_NE(box.find(name), nullptr);
    EXPECT_EQ(box.find(name)->data[0], 'a');
    ASSERT_NE(box.find("b"), nullptr);
    EXPECT_EQ(box.find("b")->data[0], 'c');
}

// The tree's writer and the reader agree on the longest name: 255 bytes go into the length byte and the field
// of 256 bytes with its terminator; the entry after it is read from its own place; a longer name is refused.
TEST(DialogueContainer, AWrittenNameOf255BytesIsReadBackWhole) {
    const std::string name(255, 'q');
    const std::vector<uint8_t> bytes = fixtures::dialogueContainer({{name, "first"}, {"data/next", "second"}});
    ASSERT_EQ(bytes[6], 255);
    EXPECT_EQ(bytes[7 + 255], 0);
    FileBox box;
    box.load(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_EQ(box.count(), 2u);
    ASSERT_NE(box.find(name), nullptr);
    EXPECT_EQ(std::string(box.find(name)->data.data(), 5), "first");
    ASSERT_NE(box.find("data/next"), nullptr);
    EXPECT_EQ(std::string(box.find("data/next")->data.data(), 6), "second");
    EXPECT_THROW(fixtures::dialogueContainer({{std::string(256, 'q'), "x"}}), std::runtime_error);
}

TEST(DialogueRooms, TheMinimalSetLoadsNineRoomsAndTheTables) {
    LanguageGuard lg;
    dgLanguage = 0;
    DiagenDispatcher d;
    const XLoadStatus s = DialogueSet().load(d);
    ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
    ASSERT_EQ(d.rooms.size(), 9u);
    EXPECT_EQ(d.rooms[1]->name, "Birch");
    EXPECT_EQ(d.rooms[1]->kind, 1);
    EXPECT_EQ(d.rooms[1]->worldKey, "W1");
    EXPECT_EQ(d.rooms[1]->worldText, "World 1");
    EXPECT_EQ(d.cycleNames[0][2][1], "c21");
    EXPECT_EQ(d.cycleNames[1][2][1], "Cycle 21");
    EXPECT_EQ(d.worldNames[0][5], "X5");
    EXPECT_EQ(d.worldNames[1][5], "Land 5");
    ASSERT_TRUE(d.inventory);
    ASSERT_NE(d.inventory->findMolecule("Final 1"), nullptr);
    EXPECT_STREQ(d.inventory->findMolecule("Final 1")->phrases[0].text, "The end.");
    // The start cell (0, 0) is open.
    EXPECT_EQ(d.rooms[0]->state[0], DG_OPEN);
}

TEST(DialogueRooms, GridRecordsStartAndPassFlagSpread) {
    // A 4 x 3 grid with its start at (1, 1):
    //   row 0:  a(pass 0)  b(pass 1)  .          c(pass 0)
    //   row 1:  d(pass 0)  S          e(pass 1)  f(pass 0)
    //   row 2:  .          g(pass 0)  h(pass 0)  .
    // plus a record at (9, 9) (dropped) and a second record at (2, 1) that replaces e with E (pass 0).
    DialogueSet set;
    set.set("data/Amber.dil", gridEntry(4, 3, {cellRecord(0, 0, "a", 0), cellRecord(1, 0, "b", 1),
                                               cellRecord(3, 0, "c", 0), cellRecord(0, 1, "d", 0),
                                               cellRecord(1, 1, "S", 1), cellRecord(2, 1, "e", 1),
                                               cellRecord(3, 1, "f", 0), cellRecord(1, 2, "g", 0),
                                               cellRecord(2, 2, "h", 1), cellRecord(9, 9, "far", 0),
                                               cellRecord(2, 1, "E", 0)}));
    // Amber starts at (1, 1).
    std::string roomList = set.entries[0].data;
    const std::string from = fixtures::dialogueTokens({"World 0", "0", "0"});
    roomList.replace(roomList.find(from), from.size(), fixtures::dialogueTokens({"World 0", "1", "1"}));
    set.setRaw("data/room.lst", roomList);
    DiagenDispatcher d;
    ASSERT_TRUE(set.load(d).ok());
    dgRoom& r = *d.rooms[0];
    ASSERT_EQ(r.width, 4);
    ASSERT_EQ(r.height, 3);
    auto at = [&r](int x, int y) { return static_cast<int>(r.state[static_cast<size_t>(y * 4 + x)]); };
    auto name = [&r](int x, int y) {
        const dgCell* c = r.grid[static_cast<size_t>(y * 4 + x)];
        return c && c->molecule ? std::string(c->molecule) : std::string("-");
    };
    EXPECT_EQ(name(2, 1), "E");  // the later record wins
    EXPECT_EQ(r.cells.size(), 11u);
    // S opens its neighbours whatever its pass flag: b (stops), d (spreads to a), E (spreads to f, then c; h below
    // E opens but stops), g (spreads to h, already open).
    const int want[3][4] = {{DG_OPEN, DG_OPEN, DG_NO_CELL, DG_OPEN},
                            {DG_OPEN, DG_OPEN, DG_OPEN, DG_OPEN},
                            {DG_NO_CELL, DG_OPEN, DG_OPEN, DG_NO_CELL}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(x, y), want[y][x]) << x << "," << y;

    // A closed cell with a nonzero pass flag does not spread; with 0 it does.
    r.state.assign(r.state.size(), DG_CLOSED);
    r.state[2] = r.state[8] = r.state[11] = DG_NO_CELL;
    r.openCell(1, 0);  // b, pass 1
    EXPECT_EQ(at(1, 0), DG_OPEN);
    EXPECT_EQ(at(0, 0), DG_CLOSED);
    r.openCell(3, 0);  // c, pass 0: f, then E, then S (pass 1, stops), h (pass 1, stops)
    EXPECT_EQ(at(3, 1), DG_OPEN);
    EXPECT_EQ(at(2, 1), DG_OPEN);
    EXPECT_EQ(at(1, 1), DG_OPEN);
    EXPECT_EQ(at(2, 2), DG_OPEN);
    EXPECT_EQ(at(0, 1), DG_CLOSED);
    EXPECT_EQ(at(1, 2), DG_CLOSED);
    r.openCell(-1, 0);  // outside: nothing
    r.openCell(2, 0);   // no cell: nothing
    EXPECT_EQ(at(2, 0), DG_NO_CELL);
}

TEST(DialogueRooms, AStartOutsideTheGridOrOnAnEmptyPositionOpensNothing) {
    for (const char* start : {"5", "1"}) {
        DialogueSet set;
        set.set("data/Amber.dil", gridEntry(2, 1, {cellRecord(0, 0, "a", 0)}));
        std::string roomList = set.entries[0].data;
        const std::string from = fixtures::dialogueTokens({"World 0", "0"});
        roomList.replace(roomList.find(from), from.size(), fixtures::dialogueTokens({"World 0", start}));
        set.setRaw("data/room.lst", roomList);
        DiagenDispatcher d;
        ASSERT_TRUE(set.load(d).ok());
        EXPECT_EQ(d.rooms[0]->state[0], DG_CLOSED) << "start column " << start;
        EXPECT_EQ(d.rooms[0]->state[1], DG_NO_CELL);
    }
}

TEST(DialogueRooms, LongGridsOpenWithoutDeepRecursion) {
    DialogueSet set;
    std::vector<std::vector<std::string>> cells;
    for (int x = 0; x < 4000; ++x)
        cells.push_back(cellRecord(x, 0, "m", 0));
    set.set("data/Amber.dil", gridEntry(4000, 1, cells));
    DiagenDispatcher d;
    ASSERT_TRUE(set.load(d).ok());
    EXPECT_EQ(d.rooms[0]->state[3999], DG_OPEN);
}

TEST(DialogueRooms, PhrasesLinksChoicesMoodsAndThresholds) {
    LanguageGuard lg;
    DialogueSet set;
    set.set("data/Amber.text",
            {"[Empty Molecule]", "Nothing.", "[Offer:G]", "Deal?", "{Ratings}", "{Cash}", "@?", "2", "10", "11",
             "Yes", "Paid.", "No", "Pity.", "Second phrase.", "[Plain:Q]", "Hm.", "[Bad:B]", "Grr."});
    set.set("data/Amber.query", {"Ask about:", "Or go.", "[Geld]", "[Cash:B]", "@3", "First.", "Second.", "@7",
                                 "Third.", "{Other}", "[Andere]", "[Other]", "Only."});
    for (int language : {0, 1}) {
        dgLanguage = language;
        DiagenDispatcher d;
        ASSERT_TRUE(set.load(d).ok());
        dgRoom& r = *d.rooms[0];
        dgMolecule* offer = r.findMolecule("Offer");
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->mood, 1);
        ASSERT_EQ(offer->phrases.size(), 2u);
        const dgPhrase& p = offer->phrases[0];
        EXPECT_STREQ(p.text, "Deal?");
        ASSERT_EQ(p.links.size(), 2u);
        EXPECT_STREQ(p.links[0], "Ratings");
        EXPECT_STREQ(p.links[1], "Cash");
        ASSERT_EQ(p.choices.size(), 2u);
        EXPECT_EQ(p.choices[0].value, 10);
        EXPECT_STREQ(p.choices[0].text, "Yes");
        EXPECT_STREQ(p.choices[0].answer, "Paid.");
        EXPECT_EQ(p.choices[1].value, 11);
        EXPECT_STREQ(p.choices[1].text, "No");
        EXPECT_STREQ(p.choices[1].answer, "Pity.");
        EXPECT_STREQ(offer->phrases[1].text, "Second phrase.");
        EXPECT_EQ(r.findMolecule("Plain")->mood, 0);
        EXPECT_EQ(r.findMolecule("Bad")->mood, 2);
        EXPECT_EQ(r.findMolecule("Offer:G"), nullptr);

        EXPECT_STREQ(r.header, "Ask about:");
        EXPECT_STREQ(r.footer, "Or go.");
        ASSERT_EQ(r.closedSubjects.size(), 2u);
        const dgSubject& s = *r.closedSubjects[0];
        EXPECT_EQ(s.name, language ? "Geld" : "Cash");
        EXPECT_EQ(s.mood, 2);
        EXPECT_EQ(s.thresholds, (std::vector<int32_t>{3, 4, 7}));
        ASSERT_EQ(s.answers.size(), 3u);
        EXPECT_STREQ(s.answers[2].text, "Third.");
        ASSERT_EQ(s.answers[2].links.size(), 1u);
        EXPECT_EQ(r.closedSubjects[1]->name, language ? "Andere" : "Other");
        EXPECT_EQ(r.closedSubjects[1]->thresholds, (std::vector<int32_t>{0}));
        EXPECT_TRUE(r.openSubjects.empty());
    }
}

TEST(DialogueRooms, EachDefectIsAFaultWithItsTextAndSubject) {
    LanguageGuard lg;
    dgLanguage = 0;
    std::vector<std::string> tooMany = {"[A]", "[B]"};
    for (int i = 0; i < 65; ++i)
        tooMany.push_back("Answer " + std::to_string(i) + ".");
    const struct {
        const char* what;
        std::string entry;  // empty: the entry is removed
        std::vector<std::string> tokens;
        const char* message;
        const char* subject;  // null: no subject
    } cases[] = {
        {"a missing entry", "data/Cedar.dil", {}, "FileBox: entry not found", "data/Cedar.dil"},
        {"a room record without '#'", "data/room.lst", {"Amber"}, "dgFile syntax error", nullptr},
        {"an unbracketed header", "data/Birch.text", {"Greeting", "Hi."}, "dgFile syntax error", nullptr},
        {"a molecule without phrases", "data/Birch.text", {"[Hello]", "[Bye]", "x"}, "Empty molecule: Hello",
         "Birch"},
        {"a choice count of 0", "data/Birch.text", {"[M]", "Choose.", "@?", "0"}, "Wrong nvariant", "Choose."},
        {"a choice block cut short", "data/Birch.text", {"[M]", "Choose.", "@?", "2", "1", "2", "a", "b", "c"},
         "dgFile syntax error", nullptr},
        {"a subject without answers", "data/Birch.query", {"[A]", "[B]", "[C]", "[D]", "x"}, "Empty query in Birch",
         "B"},
        {"a 65th answer", "data/Birch.query", tooMany, "Too many answers in Birch", "B"},
        {"an unbracketed subject", "data/Birch.query", {"Head", "Foot", "Name", "x"}, "dgFile syntax error",
         nullptr},
        {"a grid too large", "data/Birch.dil", {"5000", "5000", "0", "-"}, "Wrong dgFile format", "Grid size"},
        {"a negative grid", "data/Birch.dil", {"-1", "2", "0", "-"}, "Wrong dgFile format", "Grid size"},
        {"a cell record cut short", "data/Birch.dil", {"1", "1", "1", "-", "0", "0", "m", "0"},
         "dgFile syntax error", nullptr},
        {"an unclosed quote in a condition", "data/Birch.dil",
         {"1", "1", "1", "-", "0", "0", "m", "0", "0", "0", "true \"x", " ", " "}, "Wrong dgFile format",
         "\" absent"},
        {"the cycle names cut short", "data/room.lst", {}, "dgFile syntax error", nullptr},
        {"no Inventory room", "data/Inventory.text", {}, "FileBox: entry not found", "data/Inventory.text"},
    };
    for (const auto& c : cases) {
        DialogueSet set;
        if (std::string(c.what) == "the cycle names cut short") {
            std::string list = set.entries[0].data;
            list.resize(list.find("#c10"));
            set.setRaw("data/room.lst", list);
        } else if (c.tokens.empty()) {
            set.remove(c.entry);
        } else {
            set.set(c.entry, c.tokens);
        }
        DiagenDispatcher d;
        const XLoadStatus s = set.load(d);
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_STREQ(s.message, c.message) << c.what;
        EXPECT_EQ(s.hasSubject, c.subject != nullptr) << c.what;
        if (c.subject) {
            EXPECT_EQ(s.subject, c.subject) << c.what;
        }
    }
}

TEST(DialogueRooms, FindRoomByNameAndByLetter) {
    DiagenDispatcher d;
    ASSERT_TRUE(DialogueSet().load(d).ok());
    EXPECT_EQ(d.findRoomOrFail("Cedar", 0)->name, "Cedar");
    EXPECT_EQ(d.findRoomOrFail("Gone", 1)->name, "Grove");
    EXPECT_EQ(d.findRoomOrFail("", 0), nullptr);
    EXPECT_EQ(d.findRoomOrFail(nullptr, 1), nullptr);
    for (const auto& [text, byLetter] : {std::pair<const char*, int>{"cedar", 0}, {"Ced", 0}, {"Zulu", 1}}) {
        try {
            d.findRoomOrFail(text, byLetter);
            ADD_FAILURE() << text;
        } catch (const DgFault& f) {
            EXPECT_EQ(f.message, "Room not found");
            EXPECT_EQ(f.subject, text);
        }
    }
}

TEST(DialogueRooms, TheGameStartWritesTheFatalRecordOfABrokenContainer) {
    fixtures::TempDir dir;
    DialogueSet set;
    set.remove("data/Heath.query");
    fixtures::writeFile(dir.path() + "/" + gameEdition.dialogueFile, set.bytes());
    const fixtures::ChildResult broken = fixtures::runInChild([] { createDiagenDispatcher(); }, dir.path());
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.log, "Abbort: FileBox: entry not found code:1 val:-1\nSubj:data/Heath.query\n");
    EXPECT_NE(broken.out.find("DiagenDispatcher::init data/room.lst\n"), std::string::npos);

    fixtures::writeFile(dir.path() + "/" + gameEdition.dialogueFile, DialogueSet().bytes());
    const fixtures::ChildResult whole = fixtures::runInChild(
        [] {
            createDiagenDispatcher();
            if (!diagenDispatcher || diagenDispatcher->rooms.size() != 9)
                std::exit(3);
        },
        dir.path());
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.log, "");
}

// The sample containers of both editions load; the Russian one holds its texts in code page 1251.
TEST(SampleDialogue, BothEditionsLoad) {
    LanguageGuard lg;
    for (const char* edition : {"eng", "rus"}) {
        dgLanguage = std::strcmp(edition, "rus") == 0;
        const std::vector<uint8_t> bytes = fixtures::sampleDialogueContainer(edition);
        DiagenDispatcher d;
        const XLoadStatus s = d.init(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ASSERT_TRUE(s.ok()) << edition << ": " << s.message << " / " << s.subject;
        ASSERT_EQ(d.rooms.size(), 9u);
        const std::vector<std::string> towns = {"Podish", "Lampasso", "VigBoo", "B-Zone", "Ogorod", "Kelp Hollow"};
        for (size_t i = 0; i < towns.size(); ++i)
            EXPECT_EQ(d.rooms[i]->name, towns[i]) << edition;
        dgRoom& podish = *d.rooms[0];
        ASSERT_EQ(podish.width, 3);
        // The greeting at (1, 0) opens the purse cells and the larva, which spreads to the two beside it and to the
        // salt below it (1, 2).
        for (size_t i : {0, 1, 2, 3, 4, 5, 7})
            EXPECT_EQ(podish.state[i], DG_OPEN) << edition << " cell " << i;
        const dgSubject& beebs = *podish.closedSubjects[0];
        EXPECT_EQ(beebs.thresholds, (std::vector<int32_t>{0, 1, 5})) << edition;
        dgRoom& lampasso = *d.rooms[1];
        EXPECT_EQ(lampasso.cells.size(), 11u);  // the transfer record lies outside the grid
        // Quay's salt job opens with the rest: her letter of work (4, 0), her thanks (5, 0) and her word on the
        // salt (3, 1), all through the errand's answers' row.
        for (size_t i : {4, 5, 9})
            EXPECT_EQ(lampasso.state[i], DG_OPEN) << edition << " cell " << i;
        ASSERT_EQ(lampasso.findMolecule("Offer")->phrases[0].choices.size(), 2u);
        // The errand every driver hears: a choice a new driver can answer.
        ASSERT_NE(lampasso.findMolecule("Errand"), nullptr);
        EXPECT_EQ(lampasso.findMolecule("Errand")->phrases[0].choices.size(), 2u);
        EXPECT_EQ(std::string(d.rooms[2]->grid[1]->molecule), "Exchange");
        if (dgLanguage) {
            // "Бибсы" in code page 1251.
            EXPECT_EQ(beebs.name, "\xc1\xe8\xe1\xf1\xfb");
            EXPECT_EQ(d.worldNames[1][0], "\xce\xf0\xe8\xfd\xeb\xfc");
        } else {
            EXPECT_EQ(beebs.name, "Beebs");
            EXPECT_EQ(d.worldNames[1][0], "Oriel");
        }
    }
}

// An answer of a choice table is posted to the interface as its command as well as kept for the cells' conditions
// (qcode): the sample's answers take values no interface command has (the commands are 1 to 16; 10 sells every
// item of the hold, 12 and 13 unlock and lock the town's buttons), so that taking Quay's deal or her errand does
// nothing but what the talk says. The one answer meant as a command is Podish's "Wait for the race", whose value 6
// is the cycle check that runs the days on to the race.
TEST(SampleDialogue, OnlyTheRaceAnswerIsAnInterfaceCommand) {
    LanguageGuard lg;
    for (const char* edition : {"eng", "rus"}) {
        dgLanguage = std::strcmp(edition, "rus") == 0;
        const std::vector<uint8_t> bytes = fixtures::sampleDialogueContainer(edition);
        DiagenDispatcher d;
        ASSERT_TRUE(d.init(reinterpret_cast<const char*>(bytes.data()), bytes.size()).ok()) << edition;
        int answers = 0;
        std::vector<std::string> commands;
        for (const auto& room : d.rooms)
            for (const auto& m : room->molecules)
                for (const dgPhrase& p : m->phrases)
                    for (const dgChoice& c : p.choices) {
                        ++answers;
                        if (c.value >= 1 && c.value <= 16)
                            commands.push_back(room->name + " " + m->name + " " + std::to_string(c.value));
                    }
        // Quay's deal and her errand, Bream's race: two answers each.
        EXPECT_EQ(answers, 6) << edition;
        EXPECT_EQ(commands, std::vector<std::string>{"Podish Race 6"}) << edition;
    }
}

}  // namespace
