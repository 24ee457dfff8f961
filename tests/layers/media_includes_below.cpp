// The media readers including the layer below them: compiles.
#include "lib/zurur/xreader.h"
#include "media/aci_font.h"
#include "media/aci_picture.h"
