// The menus including the layers below them: compiles.
#include "core/option_ids.h"
#include "media/aci_font.h"
#include "menus/aci_slot_header.h"
#include "units/menu_options.h"
#include "universe/universe_state.h"
#include "world/interface_calls.h"
