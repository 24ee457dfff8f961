// Stand-in: the unit creators (no vehicle is made yet).
#include "units/unit_creation_standin.h"

TovrelUnit* create_tovrel_from_spot(ektTovrel*, ektSpot*, int) { return nullptr; }
TovrelUnit* create_tovrel_from_escave(ektTovrel*, ektEscave*, int) { return nullptr; }
TovrelUnit* create_tovrel_from_passage(ektTovrel*, ektPassage*, int) { return nullptr; }
TovrelUnit* create_tovrel_at_point(ektTovrel*, int, int, int) { return nullptr; }
