// The computer driver's lists: target events (movement and attack targets) and contacts, doubly linked with
// new nodes at the head.
#pragma once

#include <cstdint>

class GeneralObject;

// Target event types.
enum AiEventType : int32_t {
    AI_EVENT_ITEM = 2,      // an item to pick up
    AI_EVENT_SENSOR = 3,
    AI_EVENT_TOWN = 4,      // an enter center (escave or spot)
    AI_EVENT_PASSAGE = 5,
    AI_EVENT_DOLLY = 6,
    AI_EVENT_POINT = 8,     // object = x, value = y
    AI_EVENT_UNIT = 9,      // a unit to attack
};

// Target event flags.
enum AiEventFlag : int32_t {
    AI_EVENT_DONE = 1,
    AI_EVENT_TIMED = 4,
    AI_EVENT_NEAR = 8,      // reached within 4 radii
    AI_EVENT_REACH = 0x10,  // reached within the attack radius
};

struct AiEvent {
    AiEvent* next = nullptr;
    AiEvent* previous = nullptr;
    int32_t type = 0;
    void* object = nullptr;
    int32_t value = 0;
    void* other = nullptr;
    int32_t flags = 0;
    int32_t relocationCount = 0;
    int32_t timer = 0;
};

class AiEventList {
public:
    AiEvent* head = nullptr;
    int32_t count = 0;

    AiEventList() = default;
    AiEventList(const AiEventList&) = delete;
    AiEventList& operator=(const AiEventList&) = delete;
    ~AiEventList() { clear(); }

    // Types 2, 3 and 9 refresh the first node on the same object (whatever its type): its timer grows by
    // `timer` and it moves to the head, its flags stay. Otherwise a new node (relocation count 0) goes to the
    // head. Returns the node.
    AiEvent* add(int32_t type, void* object, int32_t value, void* other, int32_t timer, int32_t flags);
    // Unlinks and frees every node.
    void clear();
    // Unlinks and frees one node of this list.
    void remove(AiEvent* event);
    // Unlinks and frees every node flagged done; calls `dropped` for each before it goes.
    template <class F>
    void remove_done(F dropped) {
        for (AiEvent* e = head; e;) {
            AiEvent* next = e->next;
            if (e->flags & AI_EVENT_DONE) {
                dropped(e);
                remove(e);
            }
            e = next;
        }
    }

private:
    void unlink(AiEvent* event);
    void push_head(AiEvent* event);
};

// Contact types.
enum AiContactType : int32_t { AI_CONTACT_UNIT = 4, AI_CONTACT_ITEM = 5 };

struct AiContact {
    AiContact* next = nullptr;
    AiContact* previous = nullptr;
    int32_t type = 0;
    int32_t active = 0;
    int32_t threat = 0;
    GeneralObject* other = nullptr;   // the unit of a type-4 contact
    GeneralObject* object = nullptr;  // the item of a type-5 contact
};

// The contacts live in the list's own pool: blocks of slots made as the list first needs them and kept until the
// list goes, so that a contact costs no allocation of its own and a driver's contacts lie side by side in memory.
// The links give the list's order; `for_each_unordered` reads the slots in memory order, for work on each contact
// alone whose order does not matter (independent reads rather than a walk from node to node).
class AiContactList {
public:
    AiContact* head = nullptr;
    int32_t count = 0;

    AiContactList() = default;
    AiContactList(const AiContactList&) = delete;
    AiContactList& operator=(const AiContactList&) = delete;
    ~AiContactList();

    // A new active contact with threat 0 at the head.
    AiContact* push(int32_t type, GeneralObject* object, GeneralObject* other);
    void remove(AiContact* contact);
    // Unlinks and frees the inactive contacts.
    void remove_inactive();
    // Unlinks and frees every contact; the pool's blocks stay for the next ones.
    void clear();
    // Calls f(contact) for every contact of the list, in the pool's slot order.
    template <class F>
    void for_each_unordered(F f) {
        for (Block* b = blocks_; b; b = b->next)
            for (uint32_t used = b->used; used; used &= used - 1) f(b->slots[__builtin_ctz(used)]);
    }
    // The pool's slots in use (every listed contact has one; a test compares the two).
    int32_t pool_used() const;
    // The pool's blocks.
    int32_t pool_blocks() const;

private:
    static constexpr int BlockSlots = 16;
    static constexpr uint32_t FullBlock = (1u << BlockSlots) - 1;
    struct alignas(64) Block {
        uint32_t used = 0;  // bit i: slots[i] holds a listed contact
        Block* next = nullptr;
        AiContact slots[BlockSlots];
    };
    Block* blocks_ = nullptr;
    AiContact* take_slot();
    void free_slot(AiContact* contact);
};
