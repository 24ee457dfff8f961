// XListElement and XDList: an intrusive doubly linked list that does not own its nodes.
#pragma once

struct XListElement {
    XListElement* next = nullptr;
    XListElement* prev = nullptr;
    virtual ~XListElement() = default;
};

// The first node's `prev` points to the last node; the last node's `next` is null.
struct XDList {
    int count = 0;
    XListElement* first = nullptr;
    XListElement* last = nullptr;

    void init() {
        count = 0;
        first = last = nullptr;
    }
    void append(XListElement* e) {
        e->next = nullptr;
        if (!first) {
            first = last = e;
            e->prev = e;
        } else {
            e->prev = last;
            last->next = e;
            last = e;
            first->prev = e;
        }
        ++count;
    }
    void remove(XListElement* e) {
        if (count <= 1) {
            init();
            e->next = e->prev = nullptr;
            return;
        }
        if (e == first) {
            first = e->next;
            first->prev = last;
        } else if (e == last) {
            last = e->prev;
            last->next = nullptr;
            first->prev = last;
        } else {
            e->prev->next = e->next;
            e->next->prev = e->prev;
        }
        e->next = e->prev = nullptr;
        --count;
    }
};
