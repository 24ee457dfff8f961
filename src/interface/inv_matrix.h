// The inventory matrices (a vehicle's hold, a shop's shelf) and their items: hexagonal cell geometry, placement,
// slot and search rules, and drawing onto the screen or, in town, into the menu map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/aci_list.h"
#include "lib/zurur/xreader.h"

struct bmlObject;
struct fncMenu;

// invMatrix flags.
enum : int32_t {
    IM_REDRAW = 1,
    IM_FLUSH = 2,
    IM_COPY = 4,          // shares the template's picture and texts
    IM_CHANGES = 8,       // cell changes to draw at the next flush
    IM_NOT_COMPLETE = 0x10,
    IM_RAFFA = 0x20,
};

// Cell flags.
enum : int32_t { AS_BUSY = 1, AS_MARKED = 2, AS_CHANGED = 4 };

// invItem flags.
enum : int32_t {
    INV_ITEM_PICTURE = 1,
    INV_ITEM_COPY = 4,
    INV_ITEM_REDRAW = 8,
    INV_ITEM_SHOW_SHOTS = 0x10,
    INV_ITEM_UNPAID = 0x20,      // taken from a shop and not paid yet
    INV_ITEM_NO_ACTIVATE = 0x40,
    INV_ITEM_SHOW_ESCAVE = 0x80,
};

// Item classes.
enum : int32_t { ACI_ITEM = 0, ACI_WEAPON = 1 };

// A screen or map rectangle.
struct aciRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Hexagonal geometry of cell size c: the top-left corner of cell (i, j)'s box and its centre, relative to the matrix.
void aciCellCorner(int c, int i, int j, int& x, int& y);
void aciCellCentre(int c, int i, int j, int& x, int& y);
// The cell under a point relative to a matrix of `columns` x `rows` cells: false when outside the grid.
bool aciCellUnder(int c, int px, int py, int columns, int rows, int& column, int& row);

struct invItem;

struct invCell {
    int32_t present = 0;
    int32_t flags = 0;
    int32_t slotType = -1;
    int32_t slotNumber = -1;
    invItem* item = nullptr;
};

struct invItem : aciElement {
    std::string name;
    int32_t id = 0;
    int32_t classType = ACI_ITEM;
    int32_t flags = 0;
    int32_t slotType = -1;
    int32_t serial = 0;
    int32_t picWidth = 0, picHeight = 0;
    int32_t column = 0, row = 0;
    std::vector<int32_t> shapeX, shapeY;  // the shape cells relative to the anchor
    int32_t eventCode = 0;
    std::vector<std::string> comments;
    std::vector<std::string> params;       // none, or 5 texts of at most 9 characters
    std::string promptText;
    std::string paramTemplate;
    bool hasParamTemplate = false;
    std::vector<std::string> videos;
    int32_t anchorX = 0, anchorY = 0;      // the anchor cell's centre inside the item's box
    int32_t boxWidth = 0, boxHeight = 0;
    int32_t numIndex = 0;                  // the shape cell that carries the serial number
    void* gameItem = nullptr;
    void* universeItem = nullptr;
    std::string pictureName;
    std::vector<uint8_t> picture;
    fncMenu* menu = nullptr;               // owned by the template
    std::vector<int32_t> partData;         // none, or type A, type B, result A, result B

    invItem() = default;
    invItem(const invItem&) = delete;
    invItem& operator=(const invItem&) = delete;

    int shapeLength() const { return static_cast<int>(shapeX.size()); }
    void set_name(const char* text) { name = text ? text : ""; }
    void set_picture_name(const char* text) { pictureName = text ? text : ""; }
    // Reads the raw BMP picture once (the caller ends the program on a failure, with the reader's record).
    XLoadStatus load_picture();
    void free_picture();
    // The picture, the function menu (layout, current and top entry) and the box for cell size c.
    XLoadStatus prepare(int c);
    // The picture box and the anchor offsets from the shape, for cell size c.
    void compute_box(int c);
    // A new item with every field of this one but the serial, the anchor and the game and universe items.
    invItem* copy() const;
    // Takes every field of the template but the serial, the cell and the game and universe items.
    void take_template(const invItem& t);
    // Shape cell k at anchor (column, row): its grid column and row (k 0 for an empty shape: the anchor).
    void cell_of(int k, int column, int row, int& x, int& y) const;
    int cellCount() const { return shapeX.empty() ? 1 : shapeLength(); }
    // The picture's rectangle for a matrix at (mx, my).
    aciRect rect(int mx, int my) const;
    // Draws the picture (and with `number` the serial mark) for a matrix at (mx, my); `flush` hands the
    // rectangle to the screen (not in town).
    void redraw(int mx, int my, int number, int flush) const;
};

struct invMatrix : aciElement {
    int32_t id = 0;
    int32_t type = 0;
    int32_t flags = 0;
    int32_t msizeX = 0, msizeY = 0;
    int32_t x = 0, y = 0;
    int32_t sizeX = 0, sizeY = 0;
    int32_t cellCount = 1;
    std::string name;
    std::vector<invCell> cells;
    aciElementList items;               // owned, newest first
    bmlObject* back = nullptr;          // owned unless a copy
    std::vector<std::string> params;    // none, or 7 texts of at most 9 characters
    std::vector<std::string> videos;
    void* vehicle = nullptr;

    invMatrix() = default;
    // A matrix of columns x rows absent cells (slot type and number -1).
    invMatrix(int columns, int rows);
    invMatrix(const invMatrix&) = delete;
    invMatrix& operator=(const invMatrix&) = delete;
    ~invMatrix() override;

    // Creates columns x rows cells (absent, slot type and number -1).
    void make_cells(int columns, int rows);
    invCell* cell(int column, int row);
    const invCell* cell(int column, int row) const;

    // Computes a 0 box size from the grid and the current cell size and counts the present cells.
    void prepare();
    // Makes `to` (of the same grid size) a working copy of this matrix, items copied with their serials.
    void copy(invMatrix& to) const;
    int fits(int column, int row, const invItem& item) const;
    int put(int column, int row, invItem* item, int keepSerial);
    int auto_put_item(invItem* item);
    void remove(invItem* item, int keepSerials);
    invItem* item_under(int column, int row, const invItem& item) const;
    // Marks the cells under the shape; cells outside the grid are left alone.
    void mark(int column, int row, const invItem& item);
    void unmark();
    int slot_of(const invItem& item) const;
    aciRect item_rect(const invItem& item) const;

    void redraw();
    void draw_changes();
    void flush();
    void mark_redraw() { flags |= IM_REDRAW; }
    // Frees the items and, unless a copy, the background, texts and videos; then the cells.
    void free();

private:
    void fill_slots(invItem* item);
    void draw_cell(int index, bool occupied, bool marked);
};
