// Fuzz target: a "controls.dat" image read into the binding table, then every action's held state tested.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "core/controls.h"

namespace {
// A short keyboard state, so that a binding past its end would show as a read out of bounds.
Uint8 keys[64];
const Uint8* shortKeyboard(int* length) {
    *length = static_cast<int>(sizeof keys);
    return keys;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    controls_create();
    controlsKeyboardState = shortKeyboard;
    for (Uint8& k : keys)
        k = 1;
    controls_reset_defaults();
    XReader in(data, size);
    int entries = 0;
    controls_read(in, controlsTable->current, entries);
    for (int a = 0; a < CONTROL_ACTION_COUNT; ++a) {
        controls_action_pressed(a);
        controls_has_key(a, controls_binding(a, 1));
    }
    for (int i = 0; i < CONTROL_BINDING_COUNT; ++i)
        controls_action_of_key(controlsTable->current[i]);
    return 0;
}
