// The menus including the layers below them: compiles.
#include "core/option_ids.h"
#include "media/aci_font.h"
#include "menus/iscreen_options.h"
#include "units/menu_options.h"
#include "universe/universe_state.h"
#include "world/interface_calls.h"
