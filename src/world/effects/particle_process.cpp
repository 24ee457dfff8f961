// The dust cell automaton: seeding, the gather pass, the evolve rule, saving, drawing and restoring the colours.
#include "world/effects/particle_process.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/game_random.h"
#include "lib/zurur/xerrh.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

namespace {

// The colour row and the height row of map row y (masked); null while the row is not loaded.
uint8_t* colorRowAt(int y) {
    if (!vMap || MapRows <= 0)
        return nullptr;
    // Masking lets cell rows outside the map work without special cases: with a mask of the form
    // 2^n - 1, the four voxel rows of cell row -1 are y = -4 to -1, which land on the last four
    // map rows.
    const int r = y & MapRowMask;
    if (r >= static_cast<int>(vMap->rowColor.size()) || r >= static_cast<int>(vMap->rowData.size()) ||
        !vMap->rowData[r])
        return nullptr;
    return vMap->rowColor[r];
}

const uint8_t* dataRowAt(int y) {
    if (!vMap || MapRows <= 0)
        return nullptr;
    const int r = y & MapRowMask;
    if (r >= static_cast<int>(vMap->rowData.size()))
        return nullptr;
    return vMap->rowData[r];
}

// The cell must be in a list. Its own links are left stale, so the callers append it to the other
// list straight away. The sentinel spares any test for the first or last cell.
void unlink(ParticleCell* c) {
    c->prev->next = c->next;
    c->next->prev = c->prev;
}

// Inserts just before the sentinel, which is the tail of the circular list. The old tail has to be
// read from sentinel.prev before the last line overwrites it.
void append(ParticleCell& sentinel, ParticleCell* c) {
    c->prev = sentinel.prev;
    c->next = &sentinel;
    sentinel.prev->next = c;
    sentinel.prev = c;
}

// Column offset of b from a with 511 and 0 next to each other: -1, 0, +1, or 2 when they are not neighbours.
int columnOffset(int a, int b) {
    // The mask folds the seam: from 511 to 0 the difference -511 becomes 1, and from 0 to 511 it
    // becomes 511, which reads as -1. From 3 to 10 it is 7, so the answer is 2.
    const int d = (b - a) & (PARTICLE_COLUMNS - 1);
    return d == 0 ? 0 : d == 1 ? 1 : d == PARTICLE_COLUMNS - 1 ? -1 : 2;
}

// This steps the shared game state, so the number of calls here shifts every later draw from that
// state. Evolve makes one call per active cell and draw makes one per painted voxel.
uint32_t drawRandom() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

}  // namespace

ParticleProcess::ParticleProcess() {
    active.next = active.prev = &active;
    freeList.next = freeList.prev = &freeList;
}

ParticleProcess::~ParticleProcess() {
    delete[] heap;
    delete[] columns;
}

int ParticleProcess::open(int n, int set) {
    delete[] heap;
    delete[] columns;
    heap = nullptr;
    columns = nullptr;
    // A capacity that cannot be a heap is refused like memory that cannot be had.
    if (n <= 0 || n > (1 << 20))
        xtErrorLog.abort("Not enought memory for Particle heap", 1, n);
    // The trailing parentheses null all the heads. A gather pass relies on the index being empty
    // when it starts.
    columns = new (std::nothrow) ParticleCell*[PARTICLE_COLUMNS]();
    heap = new (std::nothrow) ParticleCell[static_cast<size_t>(n)]();
    if (!columns || !heap)
        xtErrorLog.abort("Not enought memory for Particle heap", 1, n);
    heapEnd = heap + n;
    capacity = n;
    colorSet = set;
    reset();
    return 1;
}

// Relinks the whole heap in address order, which drops whatever either list held. Values and saved
// colours are not touched here; open calls it on freshly zeroed cells.
void ParticleProcess::reset() {
    active.next = active.prev = &active;
    freeList.next = freeList.prev = &freeList;
    for (ParticleCell* c = heap; c != heapEnd; ++c) {
        std::fill(std::begin(c->near), std::end(c->near), nullptr);
        c->columnNext = c->columnPrev = nullptr;
        append(freeList, c);
    }
    activeCount = 0;
    freeCount = capacity;
    overflow = 0;
    passLast = nullptr;
}

// Leaves both lists empty and the heap null, which is the state the other methods test for before
// they do nothing. A second close without an open in between is fatal.
void ParticleProcess::close() {
    if (!heap)
        xtErrorLog.abort("Bad Heap Pointer", 1);
    delete[] heap;
    delete[] columns;
    heap = heapEnd = nullptr;
    columns = nullptr;
    capacity = activeCount = freeCount = 0;
    active.next = active.prev = &active;
    freeList.next = freeList.prev = &freeList;
}

ParticleCell* ParticleProcess::findCell(int cx, int cy) const {
    for (ParticleCell* c = active.next; c != &active; c = c->next)
        if (c->x == cx && c->y == cy)
            return c;
    return nullptr;
}

// Only peeks at the head of the free list. The caller fills the cell in and must then call
// moveToActiveEnd, or the next call hands out the same cell again.
ParticleCell* ParticleProcess::takeFree() {
    if (freeList.next == &freeList) {
        overflow = 1;
        return nullptr;
    }
    return freeList.next;
}

void ParticleProcess::moveToActiveEnd(ParticleCell* c) {
    unlink(c);
    append(active, c);
    ++activeCount;
    --freeCount;
}

void ParticleProcess::linkNew(ParticleCell* n, ParticleCell* p) {
    // Numbers the 3 by 3 block row by row from 0 to 8, with n itself at 4. A cell p to the right
    // of n gives 0 + 3 + 2 = 5, stored as direction 4, and n becomes direction 3 of p. Callers
    // must rule out distant columns first: an offset of 2 one row up would give 3 and pass as the
    // left neighbour.
    const int code = 3 * (p->y - n->y) + 3 + (columnOffset(n->x, p->x) + 1);
    if (code < 0 || code > 8 || code == 4)
        xtErrorLog.abort("Wrong near code in ::link", 1, code);
    // Dropping the centre closes the gap in the numbering, which makes opposite directions add up
    // to 7. The rest of the code uses 7 - d for the link back.
    const int d = code < 4 ? code : code - 1;
    n->near[d] = p;
    p->near[7 - d] = n;
}

void ParticleProcess::addCell(int mapX, int mapY, int value, int doubleLevel) {
    if (!heap)
        return;
    const int cx = (mapX & MAP_WIDTH_MASK) >> 2;
    const int cy = (mapY & MapRowMask) >> 2;
    ParticleCell* c = findCell(cx, cy);
    if (!c) {
        c = takeFree();
        if (!c)
            return;
        c->x = cx;
        c->y = cy;
        // The new cell is linked before it joins the active list. Otherwise this walk would meet
        // the cell itself and linkNew would abort on code 4.
        for (ParticleCell* p = active.next; p != &active; p = p->next) {
            const int dx = columnOffset(cx, p->x);
            const int dy = p->y - cy;
            if (dx != 2 && dy >= -1 && dy <= 1)
                linkNew(c, p);
        }
        c->fresh = 1;
        moveToActiveEnd(c);
    }
    // Re-seeding an active cell changes only these two fields; its links, its saved colours and
    // its fresh flag stay as they were.
    c->value = static_cast<uint8_t>(value);
    c->doubleLevel = doubleLevel;
}

// Finds or makes the missing neighbour of r in direction k. Several active cells can border the
// same empty place, so cells made in this pass are looked up through the column index: the first
// request makes the cell and later ones only link to it and add their value.
void ParticleProcess::requestNeighbour(ParticleCell* r, int k) {
    static const int DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    static const int DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    const int x = (r->x + DX[k]) & (PARTICLE_COLUMNS - 1);
    const int y = r->y + DY[k];
    ParticleCell* c = columns[x];
    ParticleCell* before = nullptr;  // last indexed cell of the column with a smaller y
    for (; c && c->y != y; c = c->columnNext)
        if (c->y < y)
            before = c;
    if (!c) {
        c = takeFree();
        // With no free cell the link stays null, so r asks again in the next gather pass if both
        // are still there to need it.
        if (!c)
            return;
        c->x = x;
        c->y = y;
        c->sum = 0;
        c->fresh = 0;
        c->doubleLevel = r->doubleLevel;
        // Only cells made in this pass are in the index, so only those are linked here. Older
        // active neighbours link themselves when their own turn reaches this place. The new cell
        // goes into its column afterwards, so it cannot meet itself.
        for (int col = -1; col <= 1; ++col)
            for (ParticleCell* p = columns[(x + col) & (PARTICLE_COLUMNS - 1)]; p; p = p->columnNext)
                if (p->y >= y - 1 && p->y <= y + 1)
                    linkNew(c, p);
        // Inserting after the last smaller y keeps each column in ascending order of y.
        if (before) {
            c->columnPrev = before;
            c->columnNext = before->columnNext;
            if (before->columnNext)
                before->columnNext->columnPrev = c;
            before->columnNext = c;
        } else {
            c->columnPrev = nullptr;
            c->columnNext = columns[x];
            if (columns[x])
                columns[x]->columnPrev = c;
            columns[x] = c;
        }
        moveToActiveEnd(c);
    }
    // The new cell gathers its sum from the requests. A request in direction 7 makes the link but
    // adds nothing.
    if (c->fresh == 0 && k != 7)
        c->sum += r->value;
    r->near[k] = c;
    c->near[7 - k] = r;
}

void ParticleProcess::quant() {
    if (heap && active.next != &active) {
        // New cells are appended behind this mark and not visited, so the dust spreads by at most
        // one ring of cells per pass. They carry value 0 from the free list and add nothing to the
        // sums still being gathered.
        passLast = active.prev;
        for (ParticleCell* c = active.next;; c = c->next) {
            c->sum = 0;
            for (int k = 0; k < 8; ++k) {
                if (c->near[k])
                    c->sum += c->near[k]->value;
                else
                    requestNeighbour(c, k);
            }
            if (c == passLast)
                break;
        }
        // The cells made during the pass leave the column index; it is empty again.
        for (ParticleCell* c = passLast->next; c != &active; c = c->next) {
            columns[c->x] = nullptr;
            c->columnNext = c->columnPrev = nullptr;
        }
    }
    backgroundStack.push(this);
}

void ParticleProcess::putBack(ParticleCell* c) {
    for (int i = 0; i < 4; ++i)
        if (uint8_t* row = colorRowAt(4 * c->y + i))
            std::memcpy(row + 4 * c->x, c->saved + 4 * i, 4);
}

void ParticleProcess::evolve() {
    for (ParticleCell* c = active.next; c != &active;) {
        // Taken before the body, because a dying cell is moved to the free list and its next link
        // then points there.
        ParticleCell* next = c->next;
        // A value of 100 with a sum of 200 gives (100 + 75) >> 2 = 43. Eight neighbours equal to
        // the cell keep its value, while missing or weaker ones make it decay. The largest case,
        // 255 + 765 = 1020, gives 255 and still fits the byte.
        int v = static_cast<uint8_t>((c->value + ((3 * c->sum) >> 3)) >> 2);
        static const int TAKEN[13] = {-1, 1, -1, 3, -1, 4, -1, 6, -1, -1, -1, -1, -1};
        // Four of the 13 outcomes pick a side neighbour (up, left, right, down) and mix in its
        // sum; the other nine leave v alone. With v = 43 and a neighbour sum of 160 the result is
        // (43 + 60) >> 2 = 25.
        const int k = TAKEN[drawRandom() % 13];
        if (k >= 0 && c->near[k])
            v = static_cast<uint8_t>((v + ((3 * c->near[k]->sum) >> 3)) >> 2);
        c->value = static_cast<uint8_t>(v);
        c->fresh = 0;
        if (v == 0) {
            if (c->saved[0]) {
                putBack(c);
                c->saved[0] = 0;
            }
            // Both ends of each link are cleared, so no active cell points at a free one and a
            // recycled cell starts without neighbours.
            for (int d = 0; d < 8; ++d) {
                if (c->near[d])
                    c->near[d]->near[7 - d] = nullptr;
                c->near[d] = nullptr;
            }
            unlink(c);
            append(freeList, c);
            --activeCount;
            ++freeCount;
        }
        c = next;
    }
}

void ParticleProcess::restore() {
    if (!heap)
        return;
    // Evolve puts back the colours of the cells that die, and the loop below handles the
    // survivors. Cells not saved since they left the free list have saved[0] == 0 and are skipped.
    evolve();
    for (ParticleCell* c = active.next; c != &active; c = c->next)
        if (c->saved[0])
            putBack(c);
}

void ParticleProcess::saveColors(ParticleCell* c) {
    // Makes saved[0] zero when the first row is not loaded. A first voxel of colour 0 reads as
    // nothing saved too; draw skips such a cell, so there is nothing to put back.
    std::memset(c->saved, 0, 8);
    for (int i = 0; i < 4; ++i)
        if (const uint8_t* row = colorRowAt(4 * c->y + i))
            std::memcpy(c->saved + 4 * i, row + 4 * c->x, 4);
}

void ParticleProcess::draw(ParticleCell* c, const uint8_t* shade) {
    uint8_t* rows[4];
    for (int i = 0; i < 4; ++i)
        if (!(rows[i] = colorRowAt(4 * c->y + i)))
            return;
    const uint8_t* first = dataRowAt(4 * c->y);
    if (first && (first[MAP_WIDTH + 4 * c->x] & ATTR_DOUBLE_LEVEL) && !c->doubleLevel)
        return;
    if (!c->saved[0])
        return;
    const int b = c->value;
    int n[8];
    for (int d = 0; d < 8; ++d) n[d] = c->near[d] ? c->near[d]->value : 0;
    // Corners mix the cell with the three neighbours that meet there, and the other voxels mix it
    // with one. With b = 40, n[1] = 20 and the rest 0, the top left corner is 60 >> 2 = 15 and the
    // top edge 60 >> 1 = 30.
    const int q[4][4] = {
        {(b + n[0] + n[1] + n[3]) >> 2, (b + n[1]) >> 1, (b + n[1]) >> 1, (b + n[1] + n[2] + n[4]) >> 2},
        {(b + n[3]) >> 1, (b + n[3]) >> 1, (b + n[3]) >> 1, (b + n[4]) >> 1},
        {(b + n[3]) >> 1, (b + n[3]) >> 1, (b + n[3]) >> 1, (b + n[4]) >> 1},
        {(b + n[3] + n[5] + n[6]) >> 2, (b + n[6]) >> 1, (b + n[6]) >> 1, (b + n[4] + n[6] + n[7]) >> 2},
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool middle = (i == 1 || i == 2) && (j == 1 || j == 2);
            if (q[i][j] == 0 || (middle && b == 0))
                continue;
            // Intensities reach 255 and the jitter adds up to 3: rows past the table's last are its last.
            const int shadeRow = std::min(q[i][j] + static_cast<int>(drawRandom() & 3), 255);
            // Shades the saved colour, not the one now in the row, so dust painted earlier over
            // the same voxel is not shaded a second time.
            rows[i][4 * c->x + j] = shade[shadeRow * 256 + c->saved[4 * i + j]];
        }
}

void ParticleProcess::update() {
    overflow = 0;
    if (!heap)
        return;
    // Everything is saved before anything is drawn. Cell row -1 and the last cell row cover the
    // same map rows, and a save after a draw would keep dust as if it were terrain.
    for (ParticleCell* c = active.next; c != &active; c = c->next) saveColors(c);
    const uint8_t* shade = colorSet == 1 ? SecondShadeTable : FirstShadeTable;
    if (!shade)
        return;
    for (ParticleCell* c = active.next; c != &active; c = c->next) draw(c, shade);
}
