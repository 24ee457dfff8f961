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

class AiContactList {
public:
    AiContact* head = nullptr;
    int32_t count = 0;

    AiContactList() = default;
    AiContactList(const AiContactList&) = delete;
    AiContactList& operator=(const AiContactList&) = delete;
    ~AiContactList() { clear(); }

    // A new active contact with threat 0 at the head.
    AiContact* push(int32_t type, GeneralObject* object, GeneralObject* other);
    void remove(AiContact* contact);
    // Unlinks and frees the inactive contacts.
    void remove_inactive();
    void clear();
};
