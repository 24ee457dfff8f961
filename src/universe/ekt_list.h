// The universe's list node and base parts: listElem, ektTarget, ektElement, ektKernel, and list helpers.
#pragma once

#include <cstring>

// Node of an intrusive doubly linked list given by its head pointer; the head's `last` points at the tail.
class listElem {
public:
    listElem* next = nullptr;  // null at the tail
    listElem* last = nullptr;  // previous element; the head's points at the tail

    virtual ~listElem() = default;
    virtual const char* GetName() { return nullptr; }
};

// Appends `e` to the list whose head is `head` (constant time through the head's `last`).
template <class T> void ektLink(T*& head, T* e) {
    listElem* n = e;
    n->next = nullptr;
    if (!head) {
        n->last = n;
        head = e;
        return;
    }
    listElem* h = head;
    listElem* tail = h->last;
    n->last = tail;
    tail->next = n;
    h->last = n;
}

// Takes `e` out of the list whose head is `head`.
template <class T> void ektUnlink(T*& head, T* e) {
    listElem* n = e;
    listElem* h = head;
    if (n == h) {
        listElem* second = n->next;
        if (second)
            second->last = n->last;
        head = static_cast<T*>(second);
    } else {
        n->last->next = n->next;
        if (n->next)
            n->next->last = n->last;
        else
            h->last = n->last;
    }
    n->next = nullptr;
    n->last = nullptr;
}

// The element after `e` in its list, as its own class.
template <class T> T* ektNext(T* e) { return static_cast<T*>(static_cast<listElem*>(e)->next); }
template <class T> const T* ektNext(const T* e) {
    return static_cast<const T*>(static_cast<const listElem*>(e)->next);
}

// The first element of a list whose name equals `name` (exact, case-sensitive), else null.
template <class T> T* ektFindByName(T* head, const char* name) {
    if (!name)
        return nullptr;
    for (T* e = head; e; e = ektNext(e)) {
        const char* n = e->GetName();
        if (n && std::strcmp(n, name) == 0)
            return e;
    }
    return nullptr;
}

// Number of elements of a list.
template <class T> int ektListCount(T* head) {
    int n = 0;
    for (T* e = head; e; e = ektNext(e))
        ++n;
    return n;
}

// What a tovrel can travel to or a task can point at: a position and the map's link while the world is open.
struct ektTarget {
    int x = 0;
    int y = 0;
    void* location = nullptr;  // the enter center of a town or engine of a passage while its world is open
};

// A simulated actor of the element list (dolly, tovrel, fly farmer).
class ektElement {
public:
    ektElement* next = nullptr;  // element list
    ektElement* last = nullptr;
    int type = 0;  // 1 dolly, 2 tovrel, 3 fly farmer

    virtual ~ektElement() = default;
    virtual void Quant() {}
    virtual void emuQuant() {}
};

class ektTovrel;

// The part of a map vehicle that carries a tovrel.
struct ektKernel {
    ektTovrel* tovrel = nullptr;
};
