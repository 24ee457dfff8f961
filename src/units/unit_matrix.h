// Stand-in: the vehicles' slot matrices read from "game.lst".
#pragma once

#include <cstdint>

class Parser;

struct UnitMatrix {
    int32_t id = 0;
    int32_t nodeCount = 0;

    // Reads one "NumUnitMatrix" block by forward key search.
    static void load(UnitMatrix& record, Parser& parser);
    // Node count of the record's slot tree.
    static int count(UnitMatrix& record);
    static void free(UnitMatrix& record);
};
