// Stand-in: the vehicle services (replaced by the vehicles' own code).
#include "units/tovrel_unit_standin.h"

#include <algorithm>

void create_remote_units() {}
void compas_remove_tasks() {}

const int32_t* ektUnitType::find_item(int32_t kind) const {
    auto it = std::find(cargoKinds.begin(), cargoKinds.end(), kind);
    return it == cargoKinds.end() ? nullptr : &*it;
}
