// The constants both ends of a game connection agree on: greeting texts and version, the probe answer, codes.
#pragma once

#include <cstdint>

// The client greets first with its text (36 characters), a NUL and the version byte; the server answers with
// its own text (24 characters), a NUL and the version byte.
inline constexpr char NET_CLIENT_GREETING[] = "Tovrels network client greets server";
inline constexpr char NET_SERVER_GREETING[] = "Tovrels game server 1.00";
inline constexpr int NET_CLIENT_GREETING_TEXT = 36;
inline constexpr int NET_SERVER_GREETING_TEXT = 24;
static_assert(sizeof NET_CLIENT_GREETING == NET_CLIENT_GREETING_TEXT + 1);
static_assert(sizeof NET_SERVER_GREETING == NET_SERVER_GREETING_TEXT + 1);
inline constexpr uint8_t NET_GREETING_VERSION = 1;
// Bytes of each greeting on the wire: text, NUL, version.
inline constexpr int NET_CLIENT_GREETING_BYTES = NET_CLIENT_GREETING_TEXT + 2;
inline constexpr int NET_SERVER_GREETING_BYTES = NET_SERVER_GREETING_TEXT + 2;

// A server above level 1 answers the first time query with event 0xE1 carrying this value, which is its
// protocol level; a level-1 server answers with an ordinary time reply.
inline constexpr int32_t NET_PROBE_ANSWER = 2;

// The game port a server listens on unless told otherwise.
inline constexpr int NET_DEFAULT_PORT = 2197;
// The UDP port the menus listen on for server announcements ("WZ", int32 address, uint16 port, name).
inline constexpr int NET_LAN_PORT = 1992;

// Event codes. Below 0x80: object events; 0x80 and above: requests (client) and replies and notices (server).
inline constexpr int NET_FIRST_REQUEST_CODE = 0x80;
enum NetCode : uint8_t {
    NET_CREATE_OBJECT = 0x02,
    NET_DELETE_OBJECT = 0x04,
    NET_UPDATE_OBJECT = 0x08,
    NET_OBJECT_NOTICE = 0x0C,
    NET_GAMES_QUERY = 0x81,
    NET_TOP_LIST_QUERY = 0x82,
    NET_ATTACH = 0x83,
    NET_RESTORE = 0x84,
    NET_CLOSE = 0x86,
    NET_REGISTER_PLAYER = 0x88,
    NET_TIME_QUERY = 0x89,
    NET_SET_WORLD = 0x8B,
    NET_LEAVE_WORLD = 0x8C,
    NET_SET_POSITION = 0x8D,
    NET_PLAYERS_QUERY = 0x91,
    NET_SET_GAME_DATA = 0x92,
    NET_GET_GAME_DATA = 0x93,
    NET_PLAYER_BODY = 0x94,
    NET_CHAT = 0x95,
    NET_GAMES_REPLY = 0xC1,
    NET_TOP_LIST_REPLY = 0xC2,
    NET_ATTACH_REPLY = 0xC3,
    NET_RESTORE_REPLY = 0xC4,
    NET_TIME_REPLY = 0xC6,
    NET_SET_WORLD_REPLY = 0xC8,
    NET_PLAYERS_REPLY = 0xCC,
    NET_GAME_DATA_REPLY = 0xCD,
    NET_CHAT_NOTICE = 0xCE,
    NET_PLAYER_POSITION = 0xCF,
    NET_PLAYER_WORLD = 0xD1,
    NET_PLAYER_STATUS = 0xD2,
    NET_PLAYER_BODY_NOTICE = 0xD3,
    NET_PLAYER_VALUE = 0xD4,
    NET_PLAYER_NAME = 0xD5,
    NET_PROBE_REPLY = 0xE1,
    NET_GAME_DATA_EXTRA = 0xE2,
    NET_ATTACH_EXTRA = 0xE3,
    NET_TIME_MARK = 0xE4,
    NET_NOTICE = 0xE5,
};

// Object identifiers: serial (bits 0-15), class (16-21), world (22-25), owner's client (26-30).
inline constexpr int net_id_class(int32_t id) { return (static_cast<uint32_t>(id) >> 16) & 0x3F; }
inline constexpr int net_id_world(int32_t id) { return (static_cast<uint32_t>(id) >> 22) & 0xF; }
