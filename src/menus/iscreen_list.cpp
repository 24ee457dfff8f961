// XElementList: the menu records' intrusive list, linked at the head.
#include "lib/zurur/xerrh.h"
#include "menus/iscreen_records.h"

// Forgets the records without deleting them; remove also comes here when the last one leaves.
void XElementList::init() {
    count = 0;
    reserved = 0;
    tail = head = nullptr;
}

// The item must be non-null and in no list yet, as its links are overwritten.
void XElementList::push_front(iScrListItem* item) {
    if (!head) {
        tail = head = item;
        item->next = nullptr;
    } else {
        item->next = head;
        head->prev = item;
        head = item;
    }
    // head->prev holds the tail while tail->next stays null: pushing A, B, C gives C, B, A with
    // C.prev = A.
    head->prev = tail;
    ++count;
}

bool XElementList::contains(const iScrListItem* item) const {
    int n = 0;
    // The count bound ends the walk even if the next links form a loop.
    for (const iScrListItem* p = head; p && n < count; p = p->next, ++n)
        if (p == item)
            return true;
    return false;
}

bool XElementList::remove(iScrListItem* item) {
    if (!item || !contains(item))
        return false;
    if (--count <= 0) {
        init();
        return true;
    }
    if (item == head) {
        head = item->next;
    } else {
        item->prev->next = item->next;
        if (item->next)
            item->next->prev = item->prev;
    }
    if (item == tail)
        tail = item->prev;
    // After the head was removed, the new head's prev still names the old one until this line.
    head->prev = tail;
    tail->next = nullptr;
    return true;
}

void XElementList::swap(iScrListItem* item, iScrListItem* other) {
    if (!item || !other || item->next != other || !contains(item))
        xtErrorLog.abort("actInt swap error...", 1, -1);
    // Order before: newer, item, other, older; after: newer, other, item, older.
    iScrListItem* newer = item == head ? nullptr : item->prev;
    iScrListItem* older = other->next;
    if (newer)
        newer->next = other;
    else
        head = other;
    other->next = item;
    other->prev = newer;
    item->prev = other;
    item->next = older;
    if (older)
        older->prev = item;
    else
        tail = item;
    head->prev = tail;
    tail->next = nullptr;
}
