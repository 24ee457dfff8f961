// The vehicles' slot matrices read from "game.lst": slot numbers and sizes (largest first) and child matrices.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"

class Parser;

constexpr int32_t UNIT_MATRIX_MAX_CHILDREN = 256;
constexpr int32_t UNIT_MATRIX_MAX_SLOTS = 8;

struct UnitMatrix {
    int32_t id = 0;
    int32_t childCount = 0;
    UnitMatrix** children = nullptr;  // formed from childIndices once every matrix is read
    int32_t* childIndices = nullptr;  // "DataID" values as read
    int32_t slotCount = 0;
    int32_t* slotSizes = nullptr;     // largest first; the slot numbers follow in the same allocation
    int32_t* slotNumbers = nullptr;   // "nSlot" minus 1, kept in step with the sizes
    int32_t nodeCount = 0;

    // Reads one matrix by forward key search. A missing key, a count out of range or an "nSlot" outside
    // 1..8 is reported (the record keeps what was read, and free releases it).
    static XLoadStatus read(UnitMatrix& record, Parser& parser);
    // read, with a failure written as the fatal record.
    static void load(UnitMatrix& record, Parser& parser);
    // Node count: 1 + the node counts of the children (the stored count once the table is linked).
    static int count(UnitMatrix& record);
    static void free(UnitMatrix& record);
};

// Checks every "DataID" against the table, forms the children, refuses a matrix that reaches itself through
// its children, and stores every node count.
XLoadStatus link_unit_matrices(UnitMatrix* table, int32_t count);
// The matrix index of a car type (-1: the car type keeps the matrix it has).
int unit_matrix_of_car_type(int carType);

// The unit matrices of "game.lst" (the game data read and release them).
extern int32_t unitMatrixCount;
extern UnitMatrix* unitMatrices;
