// Start-up order check of the renderers and palettes: drawing before a start-up table exists is a fatal record.
#pragma once

#include <string>

#include "lib/zurur/xerrh.h"

// Writes the fatal record "<what> not initialised" with `where` as its subject when `ready` is false.
inline void requireInitialised(bool ready, const char* what, const char* where) {
    if (!ready) {
        std::string message = std::string(what) + " not initialised";
        xtErrorLog.abort(message.c_str(), 1, -1, where);
    }
}
