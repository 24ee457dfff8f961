// Fuzz target: an "options.dat" image read into an option table bound to a small menu script, then every text
// and switch checked to lie within its element.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fixtures/option_table.h"
#include "menus/iscreen_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixtures::ScopedOptionTable table;
    if (!table.ok)
        __builtin_trap();
    iscreen_load_options_bytes(data, size);
    for (int n = 0; n < iscreenOptionCount; ++n) {
        if (const char* t = iscreen_option_text(n))
            if (strnlen(t, iscreenStringSize) >= iscreenStringSize)
                __builtin_trap();
        const iScreenOption* o = iscreen_option_table[n];
        if (o->target && o->kind == ISCR_OPT_TRIGGER && o->part == 0) {
            const auto* t = static_cast<const iScrTrigger*>(o->target);
            if (t->state < 0 || t->state >= t->numState)
                __builtin_trap();
        }
        if (o->target && o->kind == ISCR_OPT_SCROLLER && o->part == 1 && iscreen_option_value(n) < 1)
            __builtin_trap();
    }
    return 0;
}
