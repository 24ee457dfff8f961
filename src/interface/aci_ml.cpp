// Stand-in: the animation layer's scenes, phases and events do nothing yet; its flush ring is the real one.
#include "interface/aci_ml.h"

#include "lib/zurur/xerrh.h"
#include "menus/imap.h"

iML_Dispatcher* iMLDispatcher = nullptr;

iML_DataSet* iML_Dispatcher::select_set(int) { return nullptr; }
void iML_Dispatcher::start() {}
void iML_Dispatcher::free_set() {}
void iML_Dispatcher::quant() {}
void iML_Dispatcher::key_trap(int, int) {}
void iML_LoadSet() {}

void iML_Dispatcher::flush_rect(int x, int y, int w, int h) {
    if (flushCount >= flushRingSize)
        xtErrorLog.abort("iML Flush buffer overflow...", 1, -1);
    flushRing[flushCount++] = {x, y, w, h};
}

void iML_Dispatcher::flush() {
    for (int i = 0; i < flushCount; ++i)
        imap_show_window(flushRing[i].x, flushRing[i].y, flushRing[i].w, flushRing[i].h);
    flushCount = 0;
}
