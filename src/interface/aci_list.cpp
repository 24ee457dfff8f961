// The interface's intrusive element list and the key-code list.
#include "interface/aci_list.h"

// Links elements newest first, and builds the key-code list on the same links. The next chain ends
// in null but prev is circular, so a change at either end must also repair head->prev. The caller
// allocates the elements; only the key list creates and deletes its own.
void aciElementList::link(aciElement* e) {
    e->next = head;
    if (head) {
        head->prev = e;
        e->prev = tail;
    } else {
        tail = e;
        e->prev = e;
    }
    head = e;
    ++count;
}

void aciElementList::unlink(aciElement* e) {
    // Searches the whole list first, so an element that is not linked here keeps its links and the
    // count stays right.
    if (!contains(e))
        return;
    if (count == 1) {
        clear();
    } else if (e == head) {
        head = e->next;
        head->prev = tail;
        --count;
    } else if (e == tail) {
        tail = e->prev;
        tail->next = nullptr;
        head->prev = tail;
        --count;
    } else {
        e->next->prev = e->prev;
        e->prev->next = e->next;
        --count;
    }
    e->next = e->prev = nullptr;
}

bool aciElementList::contains(const aciElement* e) const {
    for (const aciElement* p = head; p; p = p->next)
        if (p == e)
            return true;
    return false;
}

void aciKeyList::add(int code) {
    auto* k = new KeyCode;
    k->code = code;
    list.link(k);
}

int aciKeyList::contains(int code) const {
    for (const aciElement* p = list.head; p; p = p->next)
        if (static_cast<const KeyCode*>(p)->code == code)
            return 1;
    return 0;
}

void aciKeyList::clear() {
    aciElement* p = list.head;
    while (p) {
        // Read before the delete, since the link is freed along with its element.
        aciElement* n = p->next;
        delete p;
        p = n;
    }
    list.clear();
}
