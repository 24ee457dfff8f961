// The computer driver's target-event and contact lists.
#include "units/ai_events.h"

// Removes the node from the chain without freeing it or changing the count, so add() can move a
// node to the head with it. The node's links are cleared last, after the neighbours have used
// them.
void AiEventList::unlink(AiEvent* e) {
    if (e->previous) e->previous->next = e->next;
    else head = e->next;
    if (e->next) e->next->previous = e->previous;
    e->next = e->previous = nullptr;
}

void AiEventList::push_head(AiEvent* e) {
    e->previous = nullptr;
    e->next = head;
    if (head) head->previous = e;
    head = e;
}

AiEvent* AiEventList::add(int32_t type, void* object, int32_t value, void* other, int32_t timer, int32_t flags) {
    if (type == AI_EVENT_ITEM || type == AI_EVENT_SENSOR || type == AI_EVENT_UNIT) {
        for (AiEvent* e = head; e; e = e->next) {
            if (e->object != object) continue;
            // A refresh adds to the time left, so 10 plus 5 gives 15. The value, other and flags
            // passed in are dropped.
            e->timer += timer;
            if (e != head) {
                unlink(e);
                push_head(e);
            }
            return e;
        }
    }
    AiEvent* e = new AiEvent;
    e->type = type;
    e->object = object;
    e->value = value;
    e->other = other;
    e->timer = timer;
    e->flags = flags;
    push_head(e);
    ++count;
    return e;
}

void AiEventList::remove(AiEvent* e) {
    // The node is gone after this, so pointers to it kept elsewhere must be let go first.
    unlink(e);
    delete e;
    --count;
}

void AiEventList::clear() {
    while (head) remove(head);
    count = 0;
}

AiContactList::~AiContactList() {
    clear();
    while (blocks_) {
        Block* next = blocks_->next;
        delete blocks_;
        blocks_ = next;
    }
}

// The first free slot of the first block that has one (a new block at the end when all are full).
AiContact* AiContactList::take_slot() {
    // Walking the link fields rather than the blocks lets one assignment attach a new block,
    // whether the pool is empty or its last block is full.
    Block** link = &blocks_;
    while (*link && (*link)->used == FullBlock) link = &(*link)->next;
    if (!*link) *link = new Block;
    Block* b = *link;
    // The lowest clear bit is the free slot: used = 0b0111 gives slot 3. The block is not full
    // here, so the slot lies below BlockSlots.
    const int i = __builtin_ctz(~b->used);
    b->used |= 1u << i;
    // A reused slot is reset, which gives push() its null previous link and zero threat.
    b->slots[i] = AiContact{};
    return &b->slots[i];
}

void AiContactList::free_slot(AiContact* c) {
    for (Block* b = blocks_; b; b = b->next)
        if (c >= b->slots && c < b->slots + BlockSlots) {
            b->used &= ~(1u << (c - b->slots));
            return;
        }
}

AiContact* AiContactList::push(int32_t type, GeneralObject* object, GeneralObject* other) {
    AiContact* c = take_slot();
    c->type = type;
    c->active = 1;
    c->object = object;
    c->other = other;
    c->next = head;
    if (head) head->previous = c;
    head = c;
    ++count;
    return c;
}

void AiContactList::remove(AiContact* c) {
    if (c->previous) c->previous->next = c->next;
    else head = c->next;
    if (c->next) c->next->previous = c->previous;
    free_slot(c);
    --count;
}

void AiContactList::remove_inactive() {
    for (AiContact* c = head; c;) {
        // The next link is read before the slot is given back.
        AiContact* next = c->next;
        if (!c->active) remove(c);
        c = next;
    }
}

void AiContactList::clear() {
    while (head) remove(head);
    count = 0;
}

int32_t AiContactList::pool_used() const {
    int32_t n = 0;
    for (const Block* b = blocks_; b; b = b->next) n += __builtin_popcount(b->used);
    return n;
}

int32_t AiContactList::pool_blocks() const {
    int32_t n = 0;
    for (const Block* b = blocks_; b; b = b->next) ++n;
    return n;
}
