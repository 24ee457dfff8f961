// The language flag of the menus, the interface and the data files, preset by the edition.
#pragma once

#include <cstdint>

// 1 selects the Russian built-in texts and parameter keys.
extern int32_t russianTexts;
