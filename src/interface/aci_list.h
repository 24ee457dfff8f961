// The interface's intrusive element list and the key-code list of buttons, menus, menu entries and events.
#pragma once

#include <cstdint>

// An element of an aciElementList. `next` walks from the newest element toward the oldest (the oldest's next is
// null); `prev` walks from the oldest toward the newest and is circular (the newest's prev is the oldest).
struct aciElement {
    aciElement* next = nullptr;
    aciElement* prev = nullptr;
    virtual ~aciElement() = default;
};

// count, tail (first linked, the oldest) and head (last linked, the newest). Elements are linked at the head; the
// list does not own them.
struct aciElementList {
    int32_t count = 0;
    aciElement* tail = nullptr;
    aciElement* head = nullptr;

    void link(aciElement* e);
    void unlink(aciElement* e);
    bool contains(const aciElement* e) const;
    void clear() {
        count = 0;
        tail = head = nullptr;
    }
};

// The element after `e` in linking order (toward the newest), wrapping from the newest to the oldest.
inline aciElement* aciNextLinked(const aciElement* e) { return e->prev; }
// The element before `e` in linking order, wrapping from the oldest to the newest.
inline aciElement* aciPrevLinked(const aciElementList& list, const aciElement* e) { return e->next ? e->next : list.head; }

// Calls f on every element of the list as a T, newest first; f may unlink or delete the element it is given.
template <class T, class F>
void aciEachElement(const aciElementList& list, F&& f) {
    for (aciElement* e = list.head; e;) {
        aciElement* next = e->next;
        f(static_cast<T*>(e));
        e = next;
    }
}

// One key code of a key list.
struct KeyCode : aciElement {
    int32_t code = 0;
};

// A list of key codes; it owns its codes.
struct aciKeyList {
    aciElementList list;

    aciKeyList() = default;
    aciKeyList(const aciKeyList&) = delete;
    aciKeyList& operator=(const aciKeyList&) = delete;
    ~aciKeyList() { clear(); }

    void add(int code);
    // 1 when the code is in the list, else 0.
    int contains(int code) const;
    void clear();
};
