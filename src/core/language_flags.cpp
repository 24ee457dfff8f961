// The language flag, preset from the edition of this build.
#include "core/language_flags.h"

#include "core/edition.h"

int32_t russianTexts = gameEdition.russian;
