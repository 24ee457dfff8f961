// Stand-in: the key-binding screen's refresh of its key names, until the menus are built.
#pragma once

// Rewrites the texts of the 37 x 2 key-binding objects from the current bindings.
void iscreen_refresh_key_names();
