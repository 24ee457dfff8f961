// The menus' scratch buffer: taken and given back in stack order within each step.
#include "menus/iscreen_bump.h"

#include "lib/zurur/xerrh.h"

// Hands out scratch memory by moving a count through one block, so pieces must be given back in
// reverse order and pointers end when the buffer closes.
uint8_t* iscreen_bump_buffer = nullptr;
int iscreen_bump_count = 0;

void iscreen_bump_open() {
    if (!iscreen_bump_buffer)
        iscreen_bump_buffer = new uint8_t[iscreenBumpSize];
    iscreen_bump_count = 0;
}

void iscreen_bump_close() {
    delete[] iscreen_bump_buffer;
    iscreen_bump_buffer = nullptr;
    iscreen_bump_count = 0;
}

uint8_t* iscreen_bump_take(int size) {
    // The test is >=, so the last byte stays unused: from count 0 the largest request is 479999.
    if (!iscreen_bump_buffer || size < 0 || size >= iscreenBumpSize - iscreen_bump_count)
        xtErrorLog.abort("MEMOUT...", iscreenBumpSize, -1);
    uint8_t* p = iscreen_bump_buffer + iscreen_bump_count;
    iscreen_bump_count += size;
    return p;
}

void iscreen_bump_give(int size) {
    iscreen_bump_count -= size;
    if (iscreen_bump_count < 0)
        iscreen_bump_count = 0;
}
