// The media readers reaching up into the menus: must not compile.
#include "menus/imap_draw.h"
