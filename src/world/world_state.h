// The shared state of src/world put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// The destruction option, the item generator tables, the terrain destroy levels and type flags, the location
// engine, enter-centre, explosive, sensor, danger and mobile-location tables (empty), the sorted arrays, the
// threall flag and the network items' placed items and map traces return to what they are when the program starts.
// It frees nothing: tables a world opening made are released by its close (MobileLocation::free_all and the
// others) first; tables a caller set by hand are simply forgotten. The trails and explosive prototypes loaded
// from the resources stay (MobileLocation::free_all releases them).
void worldStateReset();
