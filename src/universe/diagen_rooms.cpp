// The dialogue file's rooms: room.lst, the molecules (".text"), the grid (".dil") and the subjects (".query") of
// every room, the name tables and the Inventory room; finding rooms and opening cells.
#include <cstdio>
#include <cstring>

#include "core/edition.h"
#include "network/net_connect.h"
#include "terrain/parser.h"
#include "universe/diagen_model.h"
#include "lib/zurur/xtrace.h"

// Builds the dialogue's data from one container text: nine rooms listed in data/room.lst, then the
// cycle and world name tables, then the Inventory room. For a listed room the molecules, the grid
// and the subjects are read in turn from its three files, and the start cells are opened as soon
// as the grid stands. Format defects raise DgFault deep in the parsers; init turns the fault into
// a load status, while findRoom aborts on it. createDiagenDispatcher resets the shared talk state,
// replaces the global dispatcher and must have run before the rooms are used.
DiagenDispatcher* diagenDispatcher = nullptr;
int32_t eStatus = 0, bStatus = 0, zStatus = 0, sStatus = 0;
// Selects nameA or nameB as a subject's name while loading, and whether dgRecode converts texts at
// all.
int32_t dgLanguage = gameEdition.russian;
int32_t dgRandomArmed = 0, dgCleared = 0, dgRubeecated = 0, dgLastChoice = 0, dgEnterSStatus = 0,
        dgEndedByCommand = 0, dgSilent = 0;
// Chooses the counter that grades answers: 0 eStatus, 1 bStatus, 2 zStatus, anything else sStatus.
int32_t dgRoomCounter = 0;

namespace {

bool bracketed(const char* t) {
    const size_t n = std::strlen(t);
    // The length test keeps a lone "[" from passing, so bracketName can subtract 2 from the
    // length.
    return n >= 2 && t[0] == '[' && t[n - 1] == ']';
}

// The name inside a bracketed token, cut at its first ':', and the mood of the letter after that ':'.
std::string bracketName(const char* t, int& mood) {
    std::string name(t + 1, std::strlen(t) - 2);
    mood = 0;
    const size_t colon = name.find(':');
    if (colon != std::string::npos) {
        const char letter = colon + 1 < name.size() ? name[colon + 1] : '\0';
        // "[Out:B]" gives the name "Out" and mood 2; "[Out:G]" gives mood 1; another letter, or
        // none after the colon, gives 0.
        mood = letter == 'B' ? 2 : letter == 'G' ? 1 : 0;
        name.resize(colon);
    }
    return name;
}

// A bracketed token, or the syntax error of a header.
char* headerToken(dgFile& f) {
    char* t = f.nextToken();
    if (!bracketed(t)) {
        std::printf("dgSyntaxError p:%s|%d\n", t, f.position());
        dgFail("dgFile syntax error");
    }
    return t;
}

// The value of a token that must begin with '#'.
std::string hashToken(dgFile& f) {
    const char* t = f.nextToken();
    if (t[0] != '#')
        dgFail("dgFile syntax error");
    return t + 1;
}

int numberToken(dgFile& f) { return dgNumber(f.nextToken()); }

// A phrase: its text, its links, and an optional choice block. The token that ends it stays unread.
dgPhrase parsePhrase(dgFile& f, char* text) {
    dgPhrase p;
    p.text = text;
    for (;;) {
        // The position is taken before the token, so a token that belongs to the next phrase or
        // header can be handed back with seek.
        const int at = f.position();
        char* t = f.nextToken(true);
        if (!t)
            break;
        const size_t n = std::strlen(t);
        if (t[0] == '{' && n >= 2 && t[n - 1] == '}') {
            // The closing brace is overwritten in place, so "{abc}" is stored as the link "abc".
            t[n - 1] = '\0';
            p.links.push_back(t + 1);
            continue;
        }
        if (t[0] == '@' && t[1] == '?') {
            const int count = numberToken(f);
            if (count < 1)
                dgFail("Wrong nvariant", text);
            // Each row needs three tokens, so a count beyond the tokens left ends in the syntax error.
            std::vector<int> values;
            // The values stand together before the pairs: "@? 2 5 7 Yes Fine No Pity" yields the
            // choices (5, Yes, Fine) and (7, No, Pity).
            for (int i = 0; i < count; ++i)
                values.push_back(numberToken(f));
            for (int i = 0; i < count; ++i) {
                dgChoice c;
                c.value = values[static_cast<size_t>(i)];
                c.text = f.nextToken();
                c.answer = f.nextToken();
                p.choices.push_back(c);
            }
            continue;
        }
        f.seek(at);
        break;
    }
    return p;
}

void readMolecules(dgRoom& room, dgFile& f) {
    // A header opens a molecule, and tokens up to the next "[" become its phrases. A molecule
    // without a phrase is a fault, so a loaded one has at least one.
    while (f.hasToken()) {
        char* header = headerToken(f);
        auto m = std::make_unique<dgMolecule>();
        m->name = bracketName(header, m->mood);
        for (;;) {
            const int at = f.position();
            char* t = f.nextToken(true);
            if (!t)
                break;
            if (t[0] == '[') {
                f.seek(at);
                break;
            }
            m->phrases.push_back(parsePhrase(f, t));
        }
        if (m->phrases.empty())
            dgFail("Empty molecule: " + m->name, room.name);
        room.molecules.push_back(std::move(m));
    }
}

// A cell text: none (a token beginning with a space) or an in-line text split in place.
void cellText(dgFile& f, dgFile& out) {
    char* t = f.nextToken();
    if (t[0] != ' ')
        out.openText(t, static_cast<int>(std::strlen(t)));
}

void readGrid(dgRoom& room, dgFile& f, int startX, int startY) {
    const int w = numberToken(f), h = numberToken(f);
    const int count = numberToken(f);
    f.nextToken();
    // The sides are tested before the product, so w * h is formed only for sides within the limit.
    if (w < 0 || h < 0 || w > dgMaxGridSide || h > dgMaxGridSide || w * h > dgMaxGridArea)
        dgFail("Wrong dgFile format", "Grid size");
    room.width = w;
    room.height = h;
    room.grid.assign(static_cast<size_t>(w * h), nullptr);
    // Both state maps start as having no cell; only positions that receive a cell below become
    // DG_CLOSED.
    room.state.assign(static_cast<size_t>(w * h), DG_NO_CELL);
    room.silentState.assign(static_cast<size_t>(w * h), DG_NO_CELL);
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<dgCell>();
        c->room = &room;
        c->x = numberToken(f);
        c->y = numberToken(f);
        char* name = f.nextToken();
        c->molecule = name[0] == ' ' ? nullptr : name;
        c->unused = numberToken(f);
        c->pass = numberToken(f);
        c->repeat = numberToken(f);
        cellText(f, c->condition);
        cellText(f, c->endCommands);
        cellText(f, c->startCommands);
        // A cell outside the grid is still kept in room.cells but can't be reached by position.
        // When two cells share a position, the later one takes it.
        if (room.inGrid(c->x, c->y)) {
            // Row by row: in a grid 10 wide, x 3 and y 2 give index 23.
            const size_t at = static_cast<size_t>(c->y * w + c->x);
            room.grid[at] = c.get();
            room.state[at] = DG_CLOSED;
        }
        // The grid holds plain pointers and room.cells owns the cells; moving the unique_ptr
        // leaves the cell's address unchanged.
        room.cells.push_back(std::move(c));
    }
    room.startX = startX;
    room.startY = startY;
    if (room.inGrid(startX, startY)) {
        const size_t at = static_cast<size_t>(startY * w + startX);
        if (room.grid[at]) {
            // The start cell is opened directly and its neighbours after it, so they open whatever
            // its pass value is; openCell would spread only from a pass of 0.
            room.state[at] = DG_OPEN;
            room.openNeighbours(startX, startY);
        }
    }
}

void readSubjects(dgRoom& room, dgFile& f) {
    const int at = f.position();
    char* t = f.nextToken(true);
    // Up to two plain tokens may precede the first "[" and become the header and the footer; a
    // bracketed one is put back for the loop below.
    if (t && t[0] != '[') {
        room.header = t;
        const int at2 = f.position();
        char* t2 = f.nextToken(true);
        if (t2 && t2[0] != '[')
            room.footer = t2;
        else
            f.seek(at2);
    } else {
        f.seek(at);
    }
    while (f.hasToken()) {
        auto s = std::make_unique<dgSubject>();
        int mood = 0;
        s->nameA = bracketName(headerToken(f), mood);
        // Only the second header's mood letter is kept; the first one's goes into a local that is
        // not used.
        s->nameB = bracketName(headerToken(f), s->mood);
        s->name = dgLanguage ? s->nameA : s->nameB;
        // Starting at -1 makes the first unmarked answer's threshold 0. Unmarked answers count on
        // from the previous one: plain, plain, "@5", plain gives 0, 1, 5, 6.
        int32_t threshold = -1;
        for (;;) {
            const int before = f.position();
            char* a = f.nextToken(true);
            if (!a)
                break;
            if (a[0] == '[') {
                f.seek(before);
                break;
            }
            if (a[0] == '@' && a[1] != '?') {
                threshold = dgNumber(a + 1);
                a = f.nextToken();
            } else {
                // Holds at INT32_MAX, since adding 1 there would overflow.
                threshold = threshold == INT32_MAX ? threshold : threshold + 1;
            }
            if (static_cast<int>(s->answers.size()) >= dgMaxAnswers)
                dgFail("Too many answers in " + room.name, s->name);
            s->answers.push_back(parsePhrase(f, a));
            // answers and thresholds grow together; pickAnswer relies on the same index in both.
            s->thresholds.push_back(threshold);
        }
        if (s->answers.empty())
            dgFail("Empty query in " + room.name, s->name);
        // Subjects start closed. The closed and open lists hold plain pointers, while
        // room.subjects owns them.
        room.closedSubjects.push_back(s.get());
        room.subjects.push_back(std::move(s));
    }
}

}  // namespace

dgMolecule* dgRoom::findMolecule(const std::string& wanted) {
    for (auto& m : molecules)
        if (m->name == wanted)
            return m.get();
    return nullptr;
}

void dgRoom::openCell(int x0, int y0) {
    // Iterative: the spread keeps its own list of positions to open, in the order of the recursive rule.
    std::vector<std::pair<int, int>> todo{{x0, y0}};
    // Along a row with pass values 0, 0, 1, 0, opening the first cell opens the first three: the
    // third is opened but does not spread, so the fourth stays closed.
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (!inGrid(x, y))
            continue;
        const size_t at = static_cast<size_t>(y * width + x);
        // Ends the spread at cells already opened, so positions queued twice do no harm. It also
        // guards grid[at] below, because readGrid gives DG_CLOSED only to positions that have a
        // cell.
        if (state[at] != DG_CLOSED)
            continue;
        // Must come before the neighbours are queued, or two cells with pass 0 would keep queuing
        // each other.
        state[at] = DG_OPEN;
        if (grid[at]->pass == 0) {
            // Pushed in reverse so that left is opened first, then right, above and below.
            todo.push_back({x, y + 1});
            todo.push_back({x, y - 1});
            todo.push_back({x + 1, y});
            todo.push_back({x - 1, y});
        }
    }
}

void dgRoom::openNeighbours(int x, int y) {
    openCell(x - 1, y);
    openCell(x + 1, y);
    openCell(x, y - 1);
    openCell(x, y + 1);
}

void DiagenDispatcher::loadRooms() {
    dgFile list;
    // One reader runs through the whole list, so the order of the reads below is the file format.
    list.open(box, "data/room.lst");
    for (int r = 0; r < 9; ++r) {
        auto room = std::make_unique<dgRoom>();
        room->name = hashToken(list);
        room->text2 = list.nextToken();
        room->kindText1 = hashToken(list);
        room->kindText2 = list.nextToken();
        room->kind = numberToken(list);
        room->worldKey = hashToken(list);
        room->worldText = list.nextToken();
        // Both start pairs are read in either kind of game to keep the reader in step; a network
        // game then uses the second.
        int x = numberToken(list), y = numberToken(list);
        const int nx = numberToken(list), ny = numberToken(list);
        if (net_game_on) {
            x = nx;
            y = ny;
        }
        room->repeat = numberToken(list);

        const std::string base = "data/" + room->name;
        dgFile text, grid, query;
        text.open(box, base + ".text");
        // Molecules, grid and subjects go into the room before it joins rooms, so a fault leaves
        // no half-read room in the list.
        readMolecules(*room, text);
        grid.open(box, base + ".dil");
        readGrid(*room, grid, x, y);
        query.open(box, base + ".query");
        readSubjects(*room, query);
        rooms.push_back(std::move(room));
    }
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 3; ++i)
            cycleNames[0][g][i] = hashToken(list);
        for (int i = 0; i < 3; ++i)
            cycleNames[1][g][i] = list.nextToken();
    }
    for (int i = 0; i < 6; ++i)
        worldNames[0][i] = hashToken(list);
    for (int i = 0; i < 6; ++i)
        worldNames[1][i] = list.nextToken();

    // Kept outside rooms, so findRoom does not find it and the saved block does not carry it.
    inventory = std::make_unique<dgRoom>();
    inventory->name = "Inventory";
    dgFile text;
    text.open(box, "data/Inventory.text");
    readMolecules(*inventory, text);
}

XLoadStatus DiagenDispatcher::init(const char* content, size_t length) {
    xt_trace("DiagenDispatcher::init data/room.lst\n");
    // A fault ends loading where it occurred; rooms finished before it stay in the list, so a
    // failed dispatcher is not fit for use.
    try {
        box.load(content, length);
        loadRooms();
    } catch (const DgFault& fault) {
        return dgFaultStatus(fault);
    }
    return XLoadStatus::success();
}

XLoadStatus DiagenDispatcher::init(const char* fileName) {
    Parser file(fileName);
    int length = 0;
    char* text = file.release(length);
    XLoadStatus status = init(text, length > 0 ? static_cast<size_t>(length) : 0);
    // The released buffer belongs to this function and is freed whether init succeeded or not.
    delete[] text;
    return status;
}

dgRoom* DiagenDispatcher::findRoom(const char* text, int byLetter) {
    try {
        return findRoomOrFail(text, byLetter);
    } catch (const DgFault& fault) {
        dgAbort(fault);
    }
}

dgRoom* DiagenDispatcher::findRoomOrFail(const char* text, int byLetter) {
    // No text means no room and gives null, whereas a text that matches nothing is a fault.
    if (!text || !*text)
        return nullptr;
    // By letter, the first match in room.lst order wins, so rooms sharing an initial depend on
    // that order.
    for (auto& r : rooms)
        if (byLetter ? (!r->name.empty() && r->name[0] == text[0]) : r->name == text)
            return r.get();
    dgFail("Room not found", text);
}

void createDiagenDispatcher() {
    eStatus = bStatus = zStatus = sStatus = 0;
    // The talk's values start afresh; only the rubeecation carries over to the next game of this run.
    dgRandomArmed = dgCleared = dgLastChoice = dgEnterSStatus = dgEndedByCommand = dgSilent = 0;
    dgRoomCounter = 0;
    // The dispatcher of an earlier game start goes first (nothing holds on to it between game starts).
    delete diagenDispatcher;
    // The global is set before init runs, and a failed load ends in an abort instead of a return
    // to the caller.
    diagenDispatcher = new DiagenDispatcher;
    xtAbortOnFailure(diagenDispatcher->init(gameEdition.dialogueFile));
}
