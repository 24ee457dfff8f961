// The two event buffers of the network client: events written, replaced, sent in parts, received and parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/net_event_record.h"
#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xreader.h"

class XSocket;

// Transmits bytes on the socket and returns how many went out (XSocket::send; tests replace it).
extern int (*netSendFunction)(XSocket& socket, const void* data, int length);
// Puts the socket's own send back into netSendFunction.
void net_send_function_reset();

// Traffic counters reported by the network statistics (reset per period there).
struct NetTraffic {
    int32_t bytesSent = 0;
    int32_t eventsSent = 0;
    int32_t unsentSize = 0;       // bytes left over by the last partial send
    int32_t bytesReceived = 0;
    int32_t eventsReceived = 0;   // every event with a code
    int32_t objectEventsReceived = 0;
    int32_t lagSum = 0;           // of the object events, 1/256 s
};
extern NetTraffic net_traffic;

// Outgoing events: int16 size, uint8 code, body. An event is opened, its body written by the caller with the
// XBuffer put operations, and closed by end_event. The buffer never grows: writing past it is fatal.
class NetSendBuffer : public XBuffer {
public:
    int16_t count = 0;   // events in the buffer
    int32_t start = 0;   // [start, end): whole events not yet begun by a send that stopped short
    int32_t end = 0;
    int32_t mark = -1;   // offset of the open event, -1 when none

    explicit NetSendBuffer(int size);
    void reset();

    void begin_event(int code);
    // Create (0x02 | flags): int32 id, float64 time, int16 x, y, radius; update (0x08 | flags): the same without
    // the radius; delete (0x04): id and time. The caller writes the body and calls end_event.
    void create_object(int32_t id, int x, int y, int radius, int flags = 0);
    void update_object(int32_t id, int x, int y, int flags = 0);
    void delete_object(int32_t id);
    // Closes the open event; an update replaces an older update of its object waiting in [start, end).
    void end_event();

    // The log-in event 0x88: name and password, each with its NUL (complete, not yet sent).
    void register_player(const char* name, const char* password);
    // Complete events: world entry 0x8B {uint8 world, int16 value}; the player's body 0x94 {52 bytes}.
    void set_world(int world, int value);
    void player_body(const void* body);
    // The position event 0x8D {three int16}; an older one waiting whole in [start, end) is removed.
    void set_position(int a, int b, int c);
    // Opens the time mark 0xE4 {int32 net_time, uint8 a, uint8 b}; the caller closes it.
    void time_event(int a, int b);
    // Opens the game data event 0x92; the caller writes the name, its NUL and the 44-byte parameters.
    void begin_game_data() { begin_event(0x92); }

    // Sends what the socket takes; the rest stays at the front. Returns the bytes sent.
    int send(XSocket& socket);
    // Appends the complete event {code}, {code, a} or {code, a, b} and sends.
    int send_code(int code, XSocket& socket);
    int send_code_byte(int code, int value, XSocket& socket);
    int send_code_bytes(int code, int a, int b, XSocket& socket);

    void put8(int value) { put(static_cast<uint8_t>(value)); }
    void put16(int value) { put(static_cast<int16_t>(value)); }
    void put32(int32_t value) { put(value); }
    // The bytes written so far.
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(buf); }

private:
    void open(int code);
    void appendComplete(const uint8_t* event, int length);
    // Removes the first whole event of `code` in [start, end); true when one was found.
    bool removeWaiting(int code);
};
extern NetSendBuffer net_send_buffer;

// Incoming events. receive appends what has arrived and parses the first complete event; the caller reads
// its body (body() and consume(), or the fields the parser filled) and calls skip_event, then next_event.
class NetReceiveBuffer : public XBuffer {
public:
    uint8_t code = 0;        // current event, 0 when none
    uint8_t client = 0;      // object events 0x04 and 0x08, chat
    uint16_t eventSize = 0;  // size field of the current event
    int16_t left = 0;        // body bytes still to read
    int16_t x = 0, y = 0;    // position of an update
    int16_t radius = 0;      // never set by a received event
    int32_t time = 0;        // server time of an object event or time reply
    int32_t id = 0;          // identifier of an object event
    int32_t next = 0;        // where the event after the current one begins
    int32_t end = 0;         // after the last byte received

    explicit NetReceiveBuffer(int size);
    void reset();

    // Reconnects a lost connection, reads what has arrived and parses the first complete event; its code or 0.
    // With `keep` the data is not moved to the buffer's front.
    int receive(XSocket& socket, bool keep);
    // Parses the next complete event; its code, or 0 when no complete event waits.
    int next_event();
    // Ends the current event: its unread body is passed over.
    void skip_event();
    // Receives until an event of `code` is current and returns it; events that came before it are parsed
    // again once it has been read and skipped. No reply within 100 s is fatal. A connection that is closed, or
    // closes during the wait, ends it at once with 0 and an empty buffer (the request went with the connection;
    // the next receive restores it), and so does a network game that the server has ended.
    int wait_reply(int code, XSocket& socket);

    // The current event as its receiver gets it: the header fields and the unread body (valid until the next
    // event is parsed).
    NetEventRecord record() const;
    // A bounded reader over the current event's unread body.
    XReader body() const;
    // Marks n bytes of the body as read (at most to its end).
    void consume(size_t n);
    // Appends bytes as a receive does (the room left bounds them); returns the count taken.
    int feed(const void* data, size_t size);

private:
    std::vector<uint8_t> scratch;  // the awaited reply while it moves to the front
    [[noreturn]] void connectionProblems(int current) const;
    bool passOver(const char* what, int c);
};
extern NetReceiveBuffer net_receive_buffer;

// The menus' network pump: receive, then every waiting event is skipped.
void net_quant();
// The game's network pump: receives what has arrived and hands every complete event, decoded into its record,
// to `receiver` in the order of arrival; each event is passed over after its receiver has run. The receive
// buffer is touched by the network layer only: the game's receivers get the record.
void net_receive_events(XSocket& socket, void (*receiver)(const NetEventRecord& event));
// Empties the receive buffer (a connection that ended).
void net_receive_clear();
