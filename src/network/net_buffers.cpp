// The two event buffers of the network client: events written, replaced, sent in parts, received and parsed.
#include "network/net_buffers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/current_world.h"
#include "core/edition.h"
#include "lib/socket/xsocket.h"
#include "lib/zurur/xerrh.h"
#include "network/net_catalogue.h"
#include "network/net_clock.h"
#include "network/net_connection.h"
#include "network/net_connect.h"
#include "network/net_players.h"
#include "network/net_protocol.h"

namespace {

int socketSend(XSocket& socket, const void* data, int length) { return socket.send(data, length); }

// The bytes are made unsigned before they are joined; a char of 0x80 or more could otherwise
// extend its sign over the high byte.
uint16_t le16(const char* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}

int32_t le32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(p[i]);
    return static_cast<int32_t>(v);
}

bool hasHandle(const XSocket& socket) { return socket.tcpSocket || socket.udpSocket; }

// Bytes after the size field that each code's fixed fields need; 0 for a code the parser does not know.
int fixedSize(int code) {
    // next_event drops events with code 0 here and events shorter than the given size, so its
    // reads of fixed fields stay inside the event. A new code needs a case here before it can be
    // received.
    switch (code) {
    case NET_UPDATE_OBJECT: return 14;        // code, id, client, time, x, y
    case NET_DELETE_OBJECT: return 10;        // code, id, client, time
    case NET_OBJECT_NOTICE: return 5;         // code, id
    case NET_NOTICE: return 3;                // code, two bytes
    case NET_TIME_REPLY: return 5;            // code, time
    case NET_CHAT_NOTICE: return 3;           // code, sender, at least the text's NUL
    case NET_PLAYER_POSITION: return 6;       // code, client, x, y
    case NET_PLAYER_WORLD: return 3;
    case NET_PLAYER_STATUS: return 3;
    case NET_PLAYER_BODY_NOTICE: return 54;   // code, client, 52-byte body
    case NET_PLAYER_VALUE: return 6;          // code, client, float32
    case NET_PLAYER_NAME: return 3;           // code, client, at least the name's NUL
    case NET_TOP_LIST_REPLY:
    case NET_ATTACH_REPLY:
    case NET_RESTORE_REPLY:
    case NET_SET_WORLD_REPLY:
    case NET_PLAYERS_REPLY:
    case NET_GAME_DATA_REPLY:
    case NET_GAME_DATA_EXTRA:
    case NET_ATTACH_EXTRA: return 1;          // bodies read by their requesters through the bounded reader
    default: return 0;
    }
}

constexpr int REPLY_WAIT_MS = 100000;
// The size field plus the longest body that a 16-bit size can give; the scratch space has this
// size so that any event fits.
constexpr int MAX_EVENT = 2 + 0xFFFF;

}  // namespace

// All sending goes through this pointer, so it can be replaced; net_send_function_reset puts the
// plain socket send back.
int (*netSendFunction)(XSocket& socket, const void* data, int length) = socketSend;
void net_send_function_reset() { netSendFunction = socketSend; }
NetTraffic net_traffic;
NetSendBuffer net_send_buffer(256000);
NetReceiveBuffer net_receive_buffer(128000);

// ---- send side ----

NetSendBuffer::NetSendBuffer(int size) : XBuffer(static_cast<unsigned>(size)) {
    radix = 10;
    digits = 8;
    automaticRealloc = 0;
}

void NetSendBuffer::reset() {
    count = 0;
    offset = 0;
    start = end = 0;
    // -1 means that no event is open. Zero cannot mean it, because the first event opens at offset
    // 0.
    mark = -1;
}

// Writes a zero size as a placeholder and remembers its place in `mark`; end_event fills in the
// size. The event is counted here, not when it ends.
void NetSendBuffer::open(int code) {
    ++count;
    mark = offset;
    put(static_cast<int16_t>(0));
    put(static_cast<uint8_t>(code));
}

void NetSendBuffer::begin_event(int code) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
    open(code);
}

// The flags are merged into the code byte. The event stays open, so more fields may be added
// before end_event closes it.
void NetSendBuffer::create_object(int32_t id, int x, int y, int radius, int flags) {
    open(NET_CREATE_OBJECT | flags);
    put(id);
    put(static_cast<double>(net_time()));
    put(static_cast<int16_t>(x));
    put(static_cast<int16_t>(y));
    put(static_cast<int16_t>(radius));
}

void NetSendBuffer::update_object(int32_t id, int x, int y, int flags) {
    open(NET_UPDATE_OBJECT | flags);
    put(id);
    // The time is written as a double here, while next_event reads a 32-bit integer from received
    // object events: the two directions have different layouts.
    put(static_cast<double>(net_time()));
    put(static_cast<int16_t>(x));
    put(static_cast<int16_t>(y));
}

void NetSendBuffer::delete_object(int32_t id) {
    open(NET_DELETE_OBJECT);
    put(id);
    put(static_cast<double>(net_time()));
}

void NetSendBuffer::end_event() {
    if (mark < 0)
        xtErrorLog.abort("There wasn't a beginning of event");
    // The size leaves out its own two bytes: with the mark at 10 and the offset at 27 it is 17,
    // stored low byte first.
    const int size = offset - mark - 2;
    buf[mark] = static_cast<char>(size);
    buf[mark + 1] = static_cast<char>(size >> 8);
    // A newer update of an object drops its update that still waits whole in the unsent stretch.
    if (static_cast<uint8_t>(buf[mark + 2]) == NET_UPDATE_OBJECT && size >= 5) {
        // The id follows the size and the code. Size 5, tested above, is the least that holds a
        // code and an id. Only the bare update code matches, so updates sent with flags are not
        // replaced.
        const int32_t objectId = le32(buf + mark + 3);
        // start to end is the stretch of untouched events that the last incomplete send left
        // behind. After a complete send both are 0 and nothing is searched. The event just closed
        // lies at or beyond `end`, so it cannot drop itself.
        for (int at = start; at + 3 <= end;) {
            const int length = le16(buf + at) + 2;
            if (at + length > end)
                break;
            if (length >= 7 && static_cast<uint8_t>(buf[at + 2]) == NET_UPDATE_OBJECT && le32(buf + at + 3) == objectId) {
                // The move closes the gap and carries the new event along, so the offset and the
                // end both shrink by the length. `mark` is out of date from here on and is cleared
                // below.
                std::memmove(buf + at, buf + at + length, static_cast<size_t>(offset - at - length));
                offset -= length;
                end -= length;
                --count;
                break;
            }
            at += length;
        }
    }
    mark = -1;
}

// Takes an event whose bytes already include the size field. `mark` is not touched, so no
// end_event follows.
void NetSendBuffer::appendComplete(const uint8_t* event, int length) {
    write(event, static_cast<unsigned>(length), 1);
    ++count;
}

void NetSendBuffer::register_player(const char* name, const char* password) {
    const size_t nameLength = std::strlen(name) + 1;
    const size_t passwordLength = std::strlen(password) + 1;
    // One byte for the code and both strings with their NULs: "ab" and "xyz" give 1 + 3 + 4 = 8,
    // and 10 bytes are written with the size field.
    const size_t size = 1 + nameLength + passwordLength;
    if (size > 0xFFFF)
        xtErrorLog.abort("Out of XBuffer");
    put(static_cast<int16_t>(size));
    put(static_cast<uint8_t>(NET_REGISTER_PLAYER));
    write(name, static_cast<unsigned>(nameLength), 1);
    write(password, static_cast<unsigned>(passwordLength), 1);
    ++count;
}

void NetSendBuffer::set_world(int world, int value) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
    // Size 4 covers the code, the world and the two bytes of the value, low byte first.
    const uint8_t event[6] = {4, 0, NET_SET_WORLD, static_cast<uint8_t>(world), static_cast<uint8_t>(value),
                              static_cast<uint8_t>(value >> 8)};
    appendComplete(event, 6);
}

void NetSendBuffer::player_body(const void* body) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
    // 53 is the code plus the 52 bytes of the body, which the caller must supply in full.
    const uint8_t head[3] = {53, 0, NET_PLAYER_BODY};
    write(head, 3, 1);
    write(body, 52, 1);
    ++count;
}

void NetSendBuffer::set_position(int a, int b, int c) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
    const uint8_t event[9] = {7, 0, NET_SET_POSITION, static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8),
                              static_cast<uint8_t>(b), static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(c),
                              static_cast<uint8_t>(c >> 8)};
    appendComplete(event, 9);
    // Only the waiting stretch is searched, and the event just appended lies behind it. So an
    // older position that still waits is dropped and the new one stays.
    removeWaiting(NET_SET_POSITION);
}

// Removes the first waiting event with this code, the oldest one, and tells whether there was one.
// The walk steps from size field to size field, so `start` must be at the beginning of an event.
bool NetSendBuffer::removeWaiting(int code) {
    for (int at = start; at + 3 <= end;) {
        const int length = le16(buf + at) + 2;
        if (at + length > end)
            return false;
        if (static_cast<uint8_t>(buf[at + 2]) == code) {
            std::memmove(buf + at, buf + at + length, static_cast<size_t>(offset - at - length));
            offset -= length;
            end -= length;
            --count;
            return true;
        }
        at += length;
    }
    return false;
}

// Leaves the event open; the caller must call end_event before anything is sent.
void NetSendBuffer::time_event(int a, int b) {
    begin_event(NET_TIME_MARK);
    put(net_time());
    put(static_cast<uint8_t>(a));
    put(static_cast<uint8_t>(b));
}

// Sends the whole buffer, older waiting events included. An open event is fatal because its size
// field still holds the placeholder.
int NetSendBuffer::send(XSocket& socket) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
    // Without a connection nothing is sent and everything stays in the buffer as waiting.
    const int sent = hasHandle(socket) ? netSendFunction(socket, buf, offset) : 0;
    net_traffic.bytesSent += sent;
    const int rest = offset - sent;
    if (rest == 0) {
        net_traffic.eventsSent += count;
        count = 0;
        start = end = 0;
        offset = 0;
        return sent;
    }
    net_traffic.unsentSize = rest;
    // Every event of which a byte went out counts as sent; start stops at the first untouched one.
    while (sent > start) {
        ++net_traffic.eventsSent;
        --count;
        start += le16(buf + start) + 2;
    }
    if (sent > 0) {
        // With three events of 10 bytes and 14 bytes sent, `start` has stepped to 20 and two
        // events count as sent. After the move the offset is 16 and `start` is 6: the first 6
        // bytes are the rest of the second event, which must still go out and may not be removed.
        std::memmove(buf, buf + sent, static_cast<size_t>(rest));
        offset -= sent;
        start -= sent;
    }
    // Everything left now counts as waiting; events written later lie behind this point until the
    // next send.
    end = offset;
    return sent;
}

// The event joins whatever already waits and all of it is sent at once, so the returned number of
// bytes is for the whole buffer, not for this event.
int NetSendBuffer::send_code(int code, XSocket& socket) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
    const uint8_t event[3] = {1, 0, static_cast<uint8_t>(code)};
    appendComplete(event, 3);
    return send(socket);
}

int NetSendBuffer::send_code_byte(int code, int value, XSocket& socket) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
    const uint8_t event[4] = {2, 0, static_cast<uint8_t>(code), static_cast<uint8_t>(value)};
    appendComplete(event, 4);
    return send(socket);
}

int NetSendBuffer::send_code_bytes(int code, int a, int b, XSocket& socket) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
    const uint8_t event[5] = {3, 0, static_cast<uint8_t>(code), static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
    appendComplete(event, 5);
    return send(socket);
}

// ---- receive side ----

NetReceiveBuffer::NetReceiveBuffer(int size) : XBuffer(static_cast<unsigned>(size)) {
    radix = 10;
    digits = 8;
    automaticRealloc = 0;
    scratch.resize(MAX_EVENT);
}

void NetReceiveBuffer::reset() {
    next = end = 0;
    offset = 0;
    code = 0;
}

// Fatal: the reader is not at the end of the current event. The text gives the event code, the
// last id and the number of unread bytes.
void NetReceiveBuffer::connectionProblems(int current) const {
    std::string text = "Connection's problems: ";
    text += std::to_string(current);
    text += "  ";
    text += std::to_string(id);
    text += "  ";
    text += std::to_string(static_cast<uint32_t>(next - offset));
    xtErrorLog.abort(text.c_str());
}

int NetReceiveBuffer::receive(XSocket& socket, bool keep) {
    net_restore_connection();
    // The current event must be used up or skipped before more is received, or the move below
    // would cut it.
    if (next != offset)
        connectionProblems(code);
    // Parsed bytes are dropped to make room: with `next` at 40 and `end` at 55 the last 15 bytes
    // go to the front. wait_reply passes `keep` because it needs the passed events again.
    if (next > 0 && !keep) {
        std::memmove(buf, buf + next, static_cast<size_t>(end - next));
        end -= next;
        next = 0;
        offset = 0;
    }
    const int n = socket.receive(buf + end, size - end);
    if (n > 0) {
        end += n;
        net_traffic.bytesReceived += n;
    }
    return next_event();
}

// Adds bytes without a socket and without parsing. It takes only what fits and returns that
// number, so the caller has to offer the rest again.
int NetReceiveBuffer::feed(const void* data, size_t length) {
    const size_t room = static_cast<size_t>(size - end);
    const size_t n = length < room ? length : room;
    if (n > 0)
        std::memcpy(buf + end, data, n);
    end += static_cast<int32_t>(n);
    return static_cast<int>(n);
}

bool NetReceiveBuffer::passOver(const char* what, int c) {
    std::printf("Network: %s event 0x%02X of %u bytes skipped\n", what, c, static_cast<unsigned>(eventSize));
    std::fflush(stdout);
    skip_event();
    return true;
}

// Steps to the next complete event that the caller should see and returns its code, or 0 when more
// bytes are needed. Notices that are handled, unknown or short events and objects of other worlds
// are used up inside the loop.
int NetReceiveBuffer::next_event() {
    for (;;) {
        const int current = code;
        code = 0;
        if (next + 2 > end)
            return 0;
        // The event before must have been left through skip_event or read to its end. The code was
        // saved above only for this message.
        if (next != offset)
            connectionProblems(current);
        eventSize = le16(buf + next);
        offset = next + 2;
        if (next + 2 + eventSize > end) {
            // Only part of the event has arrived: the offset goes back to its size field, so that
            // receive finds both positions equal and the event is parsed anew later.
            offset = next;
            return 0;
        }
        const int at = next;
        next = at + 2 + eventSize;
        // An empty event has no code; the offset already equals `next`, so the loop can simply go
        // on.
        if (eventSize == 0)
            continue;
        ++net_traffic.eventsReceived;
        const int c = static_cast<uint8_t>(buf[at + 2]);
        code = static_cast<uint8_t>(c);
        offset = at + 3;
        left = static_cast<int16_t>(eventSize - 1);
        const int need = fixedSize(c);
        if (need == 0) {
            passOver("unknown", c);
            continue;
        }
        if (eventSize < need) {
            passOver("short", c);
            continue;
        }
        // This event has no object id, so it must leave before the id is read. Its two bytes are
        // passed over.
        if (c == NET_NOTICE) {
            offset = at + 5;
            left = 0;
            return c;
        }
        if (c < 0x80) {
            // Codes below 0x80 carry an object id right after the code.
            id = le32(buf + at + 3);
            offset = at + 7;
            if (c == NET_UPDATE_OBJECT || c == NET_DELETE_OBJECT) {
                client = static_cast<uint8_t>(buf[at + 7]);
                time = le32(buf + at + 8);
                if (c == NET_UPDATE_OBJECT) {
                    // The coordinates follow the size (2), code (1), id (4), client (1) and time
                    // (4), which makes 12 bytes.
                    x = static_cast<int16_t>(le16(buf + at + 12));
                    y = static_cast<int16_t>(le16(buf + at + 14));
                    offset = at + 16;
                    left = static_cast<int16_t>(eventSize - 14);
                    // This comes before the world test below, so the player's position is
                    // refreshed even when the event itself is then passed over.
                    if (net_id_class(id) == 9 && client >= 1 && client <= 31) {
                        NetPlayer* player = net_player_list.find_or_add(client);
                        player->x = static_cast<uint16_t>(x);
                        player->y = static_cast<uint16_t>(y);
                    }
                } else {
                    offset = at + 12;
                    left = static_cast<int16_t>(eventSize - 10);
                }
                ++net_traffic.objectEventsReceived;
                // Peer times are arbitrary: the lag and the sum wrap like 32-bit counters.
                const int64_t lag = static_cast<int64_t>(net_time()) - time;
                net_traffic.lagSum = static_cast<int32_t>(static_cast<uint32_t>(net_traffic.lagSum) +
                                                          static_cast<uint32_t>(lag));
            } else {
                left = 0;
            }
            // Objects of other worlds, and every object while outside a world, are passed over.
            if (net_id_class(id) != 0 && !(net_in_world && net_id_world(id) == CurrentWorld)) {
                // Ids of class 0 belong to no world for this test and go through. Passed-over
                // events have already been counted in the traffic and lag figures.
                skip_event();
                continue;
            }
            return c;
        }
        const bool notice = c == NET_TIME_REPLY || c == NET_CHAT_NOTICE || c == NET_PLAYER_POSITION ||
                            (c >= NET_PLAYER_WORLD && c <= NET_PLAYER_NAME);
        // A handler that reports the notice as done must have moved the offset to `next`;
        // otherwise the next round ends in connectionProblems.
        if (notice && net_handle_notice(c))
            continue;
        // A notice may also have been skipped during the call, which clears the code; then the
        // loop goes on.
        if (code != 0)
            return code;
    }
}

// Brings the offset to the end of the event, the state that both next_event and receive demand.
void NetReceiveBuffer::skip_event() {
    code = 0;
    offset = next;
}

// The data points into the buffer, so it is good only until the next receive or reset. Fields that
// the current event does not carry keep the values of earlier events.
NetEventRecord NetReceiveBuffer::record() const {
    NetEventRecord r;
    r.code = code;
    r.client = client;
    r.id = id;
    r.time = time;
    r.x = x;
    r.y = y;
    r.radius = radius;
    if (code != 0 && offset < next) {
        r.data = reinterpret_cast<const uint8_t*>(buf) + offset;
        r.size = static_cast<size_t>(next - offset);
    }
    return r;
}

// Reading through this reader does not move the buffer's offset; the caller reports what it used
// through consume.
XReader NetReceiveBuffer::body() const {
    if (offset >= next)
        return XReader();
    return XReader(buf + offset, static_cast<size_t>(next - offset));
}

void NetReceiveBuffer::consume(size_t n) {
    const size_t rest = offset < next ? static_cast<size_t>(next - offset) : 0;
    // Never goes past the end of the event, even when more is asked for.
    offset += static_cast<int>(n < rest ? n : rest);
}

// Returns the awaited code with its body ready to read, or 0 when the connection is gone. Silence
// until the deadline, 100 seconds after the first receive, is fatal.
int NetReceiveBuffer::wait_reply(int awaited, XSocket& socket) {
    // No reply comes over a connection that is gone: the wait ends with nothing (a restore inside the wait would
    // answer a request that the server never saw, and a restore's own wait would start another restore).
    auto gone = [&] {
        if (hasHandle(socket) && net_game_end != NET_END_RESTORE_REFUSED)
            return false;
        // Half-received events of the lost connection must not be joined with bytes of a new one.
        reset();
        return true;
    };
    if (gone())
        return 0;
    receive(socket, false);
    const int deadline = net_clock_ms() + REPLY_WAIT_MS;
    while (code != awaited) {
        // Events other than the reply are passed over here but keep their bytes, so they can be
        // parsed again after it.
        skip_event();
        next_event();
        if (code == 0) {
            if (gone())
                return 0;
            // `keep` leaves the passed events at the front of the buffer, where the reordering
            // below expects them.
            receive(socket, true);
            if (code == 0 && gone())
                return 0;
            if (code == 0 && net_clock_ms() - deadline >= 0)
                xtErrorLog.abort(gameEdition.russian ? "Сервер не отвечает" : "Time out of Server's response receiving",
                                 1, awaited);
        }
    }
    // The reply goes to the front; the events that came before it follow it and are parsed again.
    const int length = eventSize + 2;
    // The number of bytes in front of the reply. A reply of 12 bytes that ends at 42 has 30 before
    // it: those move to 12 to 41 and the reply goes to 0 to 11. Bytes from 42 on stay in place.
    const int first = next - length;
    if (first == 0)
        return code;
    // The reply is saved first, because the move that follows can overwrite it.
    std::memcpy(scratch.data(), buf + first, static_cast<size_t>(length));
    std::memmove(buf + length, buf, static_cast<size_t>(first));
    std::memcpy(buf, scratch.data(), static_cast<size_t>(length));
    // With both positions back at 0 the reply is parsed a second time, which restores the code,
    // the size and the offset for its body.
    next = 0;
    offset = 0;
    code = 0;
    return next_event();
}

// Takes in what has arrived when the caller has no use for the events themselves: notices and
// player positions take effect inside next_event, the rest is skipped.
void net_quant() {
    net_receive_buffer.receive(net_socket, false);
    while (net_receive_buffer.code != 0) {
        net_receive_buffer.skip_event();
        net_receive_buffer.next_event();
    }
}

void net_receive_events(XSocket& socket, void (*receiver)(const NetEventRecord& event)) {
    net_receive_buffer.receive(socket, false);
    while (net_receive_buffer.code != 0) {
        // The record lasts only for this call. The skip after it means that the receiver does not
        // have to use up the body.
        receiver(net_receive_buffer.record());
        net_receive_buffer.skip_event();
        net_receive_buffer.next_event();
    }
}

void net_receive_clear() { net_receive_buffer.reset(); }
