// The SDL video subsystem (dummy driver) held for a test, so that scancodes map to keys and have names.
#pragma once

#include <SDL.h>

namespace menus_test {

struct SdlKeys {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~SdlKeys() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

}  // namespace menus_test
