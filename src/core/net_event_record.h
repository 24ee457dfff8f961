// A received network event as its receiver gets it: the header fields the network parser read and the body.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/zurur/xreader.h"

// Filled once by the network layer for every event it hands on (net_receive_events). The header fields are the
// parser's: an event that does not carry one keeps the value of the last event that did (an item's create
// event has no position and gets the last update's). The body is the event's unread bytes, valid while the
// receiver runs; receivers read it only through the bounded reader.
struct NetEventRecord {
    int code = 0;
    int client = 0;       // object events 0x04 and 0x08
    int32_t id = 0;       // identifier of an object event
    int32_t time = 0;     // server time of an object event
    int x = 0, y = 0;     // position of an update
    int radius = 0;       // never set by a received event
    const uint8_t* data = nullptr;
    size_t size = 0;

    // A bounded reader over the body.
    XReader body() const { return XReader(data, size); }
    // The same event with the first n bytes of its body passed over (at most the whole body).
    NetEventRecord after(size_t n) const {
        NetEventRecord rest = *this;
        const size_t k = n < size ? n : size;
        rest.data = data ? data + k : nullptr;
        rest.size = size - k;
        return rest;
    }
};
