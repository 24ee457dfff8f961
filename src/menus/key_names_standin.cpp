// Stand-in: the key-binding screen's refresh of its key names (no key-binding screen exists yet).
#include "menus/key_names_standin.h"

void iscreen_refresh_key_names() {}
