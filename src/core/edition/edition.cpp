// The one compile-time edition switch: TOVRELS_RUSSIAN selects the Russian edition's values.
#include "core/edition.h"

#ifndef TOVRELS_RUSSIAN
#define TOVRELS_RUSSIAN 0
#endif

#if TOVRELS_RUSSIAN
const Edition gameEdition = {1, "RUS", "diagen.text", 200, 351};
#else
const Edition gameEdition = {0, "ENG", "diagen_eng.text", 60, 211};
#endif
