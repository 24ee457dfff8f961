// Stand-in: the vehicles' slot matrices (only the block's identifier is read).
#include "units/unit_matrix.h"

#include "terrain/parser.h"

void UnitMatrix::load(UnitMatrix& record, Parser& parser) {
    parser.find_key("UnitMatrixID");
    parser >= record.id;
}

int UnitMatrix::count(UnitMatrix& record) { return record.nodeCount; }

void UnitMatrix::free(UnitMatrix&) {}
