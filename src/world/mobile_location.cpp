// Stand-in: the mobile locations and the location engines of a world (none yet).
#include "world/mobile_location.h"

void MobileLocation::free_all() {}
void MobileLocation::reset_all() {}
void MobileLocation::load_all() {}
void MobileLocation::reload_all() {}
void LocationEngine::load_all(Parser&) {}
void LocationEngine::free_all() {}
