// Stand-in: the glory places' set-up, with the location objects that the game's network start and event
// routing reach (explosive objects, location engines, sensors and crypts).
#pragma once

#include "game/data/crypts.h"
#include "world/glory_place_standin.h"
#include "world/location_engine.h"
#include "world/sensor_data.h"
#include "world/tnt_creature.h"
