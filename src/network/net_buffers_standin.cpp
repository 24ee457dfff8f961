// Stand-in: the network client's buffers and calls used by the game's network start and routing.
#include "network/net_buffers_standin.h"

#include <cstring>

#include "lib/zurur/xerrh.h"
#include "network/net_connect.h"

NetReceiveBuffer net_receive_buffer;
NetSendBuffer net_send_buffer;
int32_t net_client_id = 0;
int32_t net_attach_values[16] = {};
uint8_t net_own_body[52] = {};
XSocket* net_socket = nullptr;
int32_t netStandinAttachReply = 1;
int32_t netStandinWorldStatus = 1;

void NetReceiveBuffer::feed(const void* bytes, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    data.insert(data.end(), p, p + size);
}

int NetReceiveBuffer::receive(XSocket* /*socket*/, bool keep) {
    if (!keep && next > 0) {
        data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(next));
        next = 0;
        bodyStart = 0;
    }
    return next_event();
}

int NetReceiveBuffer::next_event() {
    code = 0;
    for (;;) {
        XReader in(data.data() + next, data.size() - next);
        const uint16_t size = in.u16();
        if (in.failed() || in.remaining() < size)
            return 0;
        const size_t start = next;
        next += 2u + size;
        if (size == 0)
            continue;
        XReader event(data.data() + start + 2, size);
        const uint8_t c = event.u8();
        client = 0;
        time = 0;
        x = y = radius = 0;
        id = 0;
        if (c < 0x80) {
            id = event.s32();
            if (c == 0x08) {
                client = event.u8();
                time = event.s32();
                x = event.s16();
                y = event.s16();
            } else if (c == 0x04) {
                client = event.u8();
                time = event.s32();
            }
            if (event.failed())
                continue;  // shorter than its header: passed over
        }
        bodyStart = start + 2 + event.tell();
        code = c;
        return code;
    }
}

void NetReceiveBuffer::skip_event() {
    code = 0;
    bodyStart = next;
}

void NetReceiveBuffer::consume(size_t n) {
    bodyStart = n < next - bodyStart ? bodyStart + n : next;
}

XReader NetReceiveBuffer::body() const {
    if (bodyStart >= next)
        return XReader();
    return XReader(data.data() + bodyStart, next - bodyStart);
}

void NetReceiveBuffer::reset() {
    data.clear();
    next = bodyStart = 0;
    code = 0;
}

namespace {
void putLe(std::vector<uint8_t>& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

void NetSendBuffer::create_object(int32_t id, int x, int y, int radius, int flags) {
    mark = static_cast<int32_t>(data.size());
    putLe(data, 0, 2);
    data.push_back(static_cast<uint8_t>(0x02 | flags));
    putLe(data, static_cast<uint32_t>(id), 4);
    double t = 0.0;
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    putLe(data, bits, 8);
    putLe(data, static_cast<uint16_t>(x), 2);
    putLe(data, static_cast<uint16_t>(y), 2);
    putLe(data, static_cast<uint16_t>(radius), 2);
}

void NetSendBuffer::update_object(int32_t id, int x, int y, int flags) {
    mark = static_cast<int32_t>(data.size());
    putLe(data, 0, 2);
    data.push_back(static_cast<uint8_t>(0x08 | flags));
    putLe(data, static_cast<uint32_t>(id), 4);
    putLe(data, 0, 8);
    putLe(data, static_cast<uint16_t>(x), 2);
    putLe(data, static_cast<uint16_t>(y), 2);
}

void NetSendBuffer::put8(int value) { data.push_back(static_cast<uint8_t>(value)); }
void NetSendBuffer::put32(int32_t value) { putLe(data, static_cast<uint32_t>(value), 4); }

void NetSendBuffer::end_event() {
    if (mark < 0)
        xtErrorLog.abort("There wasn't a beginning of event");
    const size_t size = data.size() - static_cast<size_t>(mark) - 2;
    data[mark] = static_cast<uint8_t>(size);
    data[mark + 1] = static_cast<uint8_t>(size >> 8);
    mark = -1;
}

void NetSendBuffer::register_player(const char* name, const char* password) {
    const size_t start = data.size();
    putLe(data, 0, 2);
    data.push_back(0x88);
    data.insert(data.end(), name, name + std::strlen(name) + 1);
    data.insert(data.end(), password, password + std::strlen(password) + 1);
    const size_t size = data.size() - start - 2;
    data[start] = static_cast<uint8_t>(size);
    data[start + 1] = static_cast<uint8_t>(size >> 8);
}

void NetSendBuffer::send(int /*zero*/, XSocket* /*socket*/) {
    if (mark != -1)
        xtErrorLog.abort("There wasn't an end of event");
}

void NetSendBuffer::reset() {
    data.clear();
    mark = -1;
}

int net_attach_game(NetGameEntry* /*entry*/) {
    if (netStandinAttachReply)
        net_game_on = 1;
    net_client_id = netStandinAttachReply;
    return netStandinAttachReply;
}
void net_sync_time(int /*rounds*/) {}
void net_send_player_body(const uint8_t body[52]) {
    if (body != net_own_body)
        std::memcpy(net_own_body, body, sizeof net_own_body);
}
int net_set_world(int /*world*/, int /*rows*/) { return netStandinWorldStatus; }
