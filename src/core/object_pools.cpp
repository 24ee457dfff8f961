// Object pools: init, pop, push and free of ObjectStack.
#include "core/object_pools.h"

#include "lib/zurur/xerrh.h"

void ObjectStack::init(int n) {
    // A pool that is filled again must not leak the array of its previous life.
    delete[] items;
    capacity = n > 0 ? n : 0;
    items = new GeneralObject*[capacity];
    top = 0;
}

GeneralObject* ObjectStack::pop() {
    if (top < 1) return nullptr;
    return items[--top];
}

void ObjectStack::push(GeneralObject* object) {
    if (top >= capacity) xtErrorLog.abort("Object stack overflow", 1, -1, nullptr);
    items[top++] = object;
}

void ObjectStack::free() {
    delete[] items;
    items = nullptr;
    capacity = 0;
    top = 0;
}
