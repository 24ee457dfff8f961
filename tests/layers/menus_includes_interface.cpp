// The menus reaching up into the interface's chat window: must not compile.
#include "interface/chat_window.h"
