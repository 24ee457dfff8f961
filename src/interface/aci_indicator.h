// The driving panel's indicators (aIndData): the game values they show by id, the dials composed from the shared
// back, scale and arrow pictures, their placement around the panel picture and their drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/aci_list.h"
#include "media/aci_picture.h"
#include "units/panel_values.h"  // the values the vehicles write for the indicators

struct invMatrix;

// The driving step's counter (0 to 64, then again from 0).
extern int32_t aciQuantTick;
extern int32_t aciQuantTickMax;
// The occupied cells of the current matrix and its number of cells.
extern int32_t aciOccupiedCells;
extern int32_t aciMatrixCapacity;
// The player's jump charge and its full value as the jump gauge shows them, read from the player's vehicle every
// interface quant (kept while there is no vehicle).
extern int32_t jumpIndicatorValue;
extern int32_t jumpIndicatorMax;
void aciReadJumpGauge();

// Every value above back to its start.
void aciIndicatorValuesReset();

// The three dial pictures every indicator shares: the disabled look, the scale frames and the pointer frames
// ("resource/actint/800x600/ind_data/back.bmp", "data.bml", "arrow.bml").
extern bmlObject aciIndBack, aciIndData, aciIndArrow;
extern const char* const aciIndBackName;
extern const char* const aciIndDataName;
extern const char* const aciIndArrowName;
// Reads the three pictures (back in the raw BMP form, the others in the short form); the caller ends the program
// on a failure with the reader's record.
XLoadStatus aciLoadIndicatorPictures();
void aciFreeIndicatorPictures();

// aIndData flags.
enum : int32_t { IND_REDRAW = 1, IND_FLUSH = 2, IND_UNIT_MARKS = 4, IND_DISABLED = 8 };

// Corners of the panel picture an indicator sits in.
enum : int32_t { IND_TOP_LEFT = 1, IND_TOP_RIGHT = 2, IND_BOTTOM_LEFT = 3, IND_BOTTOM_RIGHT = 4 };

struct aIndData : aciElement {
    int32_t id = 0;
    int32_t flags = 0;
    int32_t numValues = 1;
    int32_t x = 0, y = 0;
    int32_t initX = 0, initY = 0;
    int32_t indType = 1;
    int32_t width = 0, height = 0;  // the arrow picture's size
    int32_t corner = 0;
    std::vector<uint8_t> buffer;    // width x height
    std::vector<int32_t> colours;   // per value: low 16 bits the colour base, high 16 bits the shift
    std::vector<int32_t> rangeStart;  // per value, in 1/256 of the dial
    std::vector<int32_t> lastValue;
    std::vector<const int32_t*> valueSource, maxSource;
    std::string promptText;
    bmlObject* picture = nullptr;   // its own picture (full form), owned; none

    aIndData() { alloc_values(1); }
    aIndData(const aIndData&) = delete;
    aIndData& operator=(const aIndData&) = delete;
    ~aIndData() override;

    void alloc_values(int count);
    // Sizes and buffer from the arrow picture, its own picture, and the sources by id; the caller ends the program
    // on a failure of its picture with the reader's record.
    XLoadStatus init();
    // Id 6 is disabled while the matrix has no cell of slot type 3.
    void check_slots(const invMatrix* current);
    // Composes the dial when a value differs from the one shown (or `force`).
    void render(int force = 0);
    // With x -1 at its own place, else at (x, y) measured from its corner of the screen.
    void draw(int x = -1, int y = -1);
    void flush();
    void free();
    void mark_redraw() { flags |= IND_REDRAW; }
};

// Puts every indicator of the list at its corner of the panel picture `panel` (its margins and size) and centres its
// own picture on it.
void aciPlaceIndicators(const ibsObject& panel, aciElementList& indicators);
