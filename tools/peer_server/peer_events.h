// Event bytes as the game server writes and reads them: little-endian fields, int16 size, code, body.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace peer {

using Bytes = std::vector<uint8_t>;

inline void put8(Bytes& out, int v) { out.push_back(static_cast<uint8_t>(v)); }
inline void put16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
inline void putText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
inline void putBytes(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A whole event: size (code plus body), code, body.
inline Bytes event(int code, const Bytes& body = {}) {
    Bytes out;
    put16(out, static_cast<int>(body.size() + 1));
    put8(out, code);
    putBytes(out, body);
    return out;
}

// The server's greeting with the given version byte.
Bytes serverGreeting(int version);
// The client's greeting (what a server expects first).
Bytes clientGreeting();

}  // namespace peer
