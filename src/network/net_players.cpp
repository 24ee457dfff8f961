// The players of the attached game: their bodies, the list the server's notices keep, and the own entry.
#include "network/net_players.h"

#include <cstring>

#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_connection.h"
#include "network/net_protocol.h"

// Keeps the roster of the attached game in step with the server: a full reply rebuilds it, and
// single notices then change one entry each. Notices find their entry by client number and pass
// over gone ones, so a number used again after a departure gets a fresh entry. The own-entry
// pointer is looked up after a full load and dropped when the list is emptied. Because std::list
// never moves its elements, pointers to entries hold until that entry is erased.
NetPlayerList net_player_list;
NetPlayer* net_own_player = nullptr;
NetPlayerBody net_own_body;
void (*netPlayerLeftFunction)(NetPlayer& player) = nullptr;

// Each byte is widened to uint32_t before the shift, so a top byte of 128 or more does not shift
// into a sign bit. Bytes 0x10 0x27 0 0 give 10000.
int32_t body_s32(const NetPlayerBody& b, int o) {
    return static_cast<int32_t>(uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 |
                                uint32_t(b[o + 3]) << 24);
}
int16_t body_s16(const NetPlayerBody& b, int o) { return static_cast<int16_t>(b[o] | b[o + 1] << 8); }
void body_put32(NetPlayerBody& b, int o, int32_t v) {
    for (int i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
// Keeps the low 16 bits: -2 is stored as FE FF, which body_s16 reads back as -2.
void body_put16(NetPlayerBody& b, int o, int v) {
    b[o] = static_cast<uint8_t>(v);
    b[o + 1] = static_cast<uint8_t>(v >> 8);
}

float NetPlayerBody::value() const {
    float v;
    std::memcpy(&v, bytes + 8, 4);
    return v;
}

void NetPlayerBody::setValue(float v) { std::memcpy(bytes + 8, &v, 4); }

bool net_read_name(XReader& in, std::string& out) {
    std::string text;
    for (;;) {
        const uint8_t c = in.u8();
        if (in.failed())
            return false;
        if (c == 0)
            break;
        // Characters past the limit are still read, just not kept, so the reader ends right behind
        // the NUL, where load expects the body bytes.
        if (text.size() < static_cast<size_t>(NET_NAME_MAX))
            text += static_cast<char>(c);
    }
    out = text;
    return true;
}

namespace {

// colour_mask relies on this range too: client 31 shifts by 30, which still fits an int.
bool validClient(int client) { return client >= 1 && client <= 31; }

}  // namespace

void NetPlayerList::clear() {
    std::list<NetPlayer>::clear();
    net_own_player = nullptr;
}

NetPlayer* NetPlayerList::find_or_add(int client) {
    for (NetPlayer& p : *this)
        if (p.clientId == client && p.status != 2)
            return &p;
    // A full list gives up its oldest gone player; present players are at most one a client.
    if (size() >= static_cast<size_t>(NET_PLAYER_LIST_MAX))
        for (auto it = begin(); it != end(); ++it)
            if (it->status == 2 && &*it != net_own_player) {
                // The erase invalidates the iterator, so the loop must end here; one free place is
                // enough for the entry added below.
                erase(it);
                break;
            }
    NetPlayer added;
    added.clientId = client;
    push_back(added);
    return &back();
}

bool NetPlayerList::update(int code, XReader& in) {
    const int client = in.u8();
    if (in.failed() || !validClient(client))
        return false;
    // Each case reads all its fields before it calls find_or_add, so a short body neither adds an
    // entry nor leaves one half changed.
    switch (code) {
    case NET_PLAYER_POSITION: {
        const int x = in.s16();
        const int y = in.s16();
        if (in.failed())
            return false;
        NetPlayer* p = find_or_add(client);
        p->x = x;
        p->y = y;
        return true;
    }
    case NET_PLAYER_WORLD: {
        const int world = in.u8();
        if (in.failed())
            return false;
        find_or_add(client)->world = world;
        return true;
    }
    case NET_PLAYER_STATUS: {
        const int status = in.u8();
        if (in.failed())
            return false;
        NetPlayer* p = find_or_add(client);
        p->status = status;
        // Called after the status is stored, so the callback sees the player as gone; the entry
        // itself stays in the list.
        if (status == 2 && netPlayerLeftFunction)
            netPlayerLeftFunction(*p);
        return true;
    }
    case NET_PLAYER_BODY_NOTICE: {
        NetPlayerBody body;
        if (!in.bytes(body.bytes, sizeof body.bytes))
            return false;
        find_or_add(client)->body = body;
        return true;
    }
    case NET_PLAYER_VALUE: {
        const uint8_t* value = in.span(4);
        if (!value)
            return false;
        std::memcpy(find_or_add(client)->body.bytes + 8, value, 4);
        return true;
    }
    case NET_PLAYER_NAME: {
        std::string name;
        if (!net_read_name(in, name))
            return false;
        NetPlayer* p = find_or_add(client);
        if (p->name != name)
            p->name = name;
        return true;
    }
    default:
        return false;
    }
}

bool NetPlayerList::load(XReader& in) {
    clear();
    const int n = in.u8();
    bool whole = !in.failed();
    for (int i = 0; i < n && whole; ++i) {
        NetPlayer p;
        p.clientId = in.u8();
        p.status = in.u8();
        p.world = in.u8();
        p.x = in.s16();
        p.y = in.s16();
        whole = net_read_name(in, p.name) && in.bytes(p.body.bytes, sizeof p.body.bytes) && !in.failed();
        // Entries of a client number no identifier can carry, and entries past the bound, are passed over.
        if (whole && validClient(p.clientId) && size() < static_cast<size_t>(NET_PLAYER_LIST_MAX))
            push_back(p);
    }
    // Runs after a short body as well, and only once the list is filled, so the pointer refers to
    // the list's element and not to the local copy.
    for (NetPlayer& p : *this)
        if (p.clientId == net_client_id) {
            net_own_player = &p;
            break;
        }
    return whole;
}

// Client n takes bit n - 1: clients 1 and 3 of the colour give 1 + 4 = 5.
int NetPlayerList::colour_mask(int colour) const {
    int mask = 0;
    for (const NetPlayer& p : *this)
        if (p.status != 2 && p.body.colour() == colour && validClient(p.clientId))
            mask |= 1 << (p.clientId - 1);
    return mask;
}

void net_get_players() {
    net_send_buffer.send_code(NET_PLAYERS_QUERY, net_socket);
    net_receive_buffer.wait_reply(NET_PLAYERS_REPLY, net_socket);
    XReader in = net_receive_buffer.body();
    // The entries are copied out of the reply before skip_event lets go of it.
    net_player_list.load(in);
    net_receive_buffer.skip_event();
}
