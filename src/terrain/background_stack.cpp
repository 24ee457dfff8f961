// The background-restore stack.
#include "terrain/background_stack.h"

#include "lib/zurur/xerrh.h"

// Keeps borrowed drawers in an array that never grows, so init must size it before the first push.
BackgroundStack backgroundStack;

void BackgroundStack::init(int n) {
    // A repeated init drops waiting elements without restoring them.
    free();
    capacity = n > 0 ? n : 0;
    top = 0;
    items = new BackgroundElement*[capacity > 0 ? capacity : 1];
}

void BackgroundStack::free() {
    delete[] items;
    items = nullptr;
    top = 0;
    capacity = 0;
}

void BackgroundStack::push(BackgroundElement* element) {
    if (top >= capacity)
        xtErrorLog.abort("Background stack overflow", 1, -1, nullptr);
    items[top++] = element;
}

void BackgroundStack::restore_all() {
    while (top > 0) {
        // top falls before restore runs, so the element is already off the stack.
        BackgroundElement* e = items[--top];
        if (e)
            e->restore();
    }
}
