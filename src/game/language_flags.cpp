// The language flag, preset from the edition of this build.
#include "game/language_flags.h"

#include "game/edition.h"

int32_t russianTexts = gameEdition.russian;
