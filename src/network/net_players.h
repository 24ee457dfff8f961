// The players of the attached game: their bodies, the list the server's notices keep, and the own entry.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <list>
#include <string>

class ektTovrel;
class XReader;

// Names taken from a peer (players, games, top lists) keep at most this many characters.
inline constexpr int NET_NAME_MAX = 50;
// Entries the player list keeps at most; gone players make room for new ones first.
inline constexpr int NET_PLAYER_LIST_MAX = 64;

// A player's 52-byte record as the game fills it and the server passes it on.
struct NetPlayerBody {
    static constexpr int SIZE = 52;
    // All zero but byte 12, which is 255 in a new body.
    uint8_t bytes[SIZE] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};

    uint8_t& operator[](int i) { return bytes[i]; }
    uint8_t operator[](int i) const { return bytes[i]; }
    int kills() const { return bytes[0]; }
    int deaths() const { return bytes[1]; }
    int colour() const { return bytes[2]; }              // team: 0 green, 1 orange, 2 blue, 3 yellow
    int world() const { return static_cast<int8_t>(bytes[3]); }  // -1 none, 0 to 9
    float value() const;                                 // bytes 8 to 11, set by the server alone
    void setValue(float v);
};
static_assert(sizeof(NetPlayerBody) == 52);

// Little-endian words of a player body.
int32_t body_s32(const NetPlayerBody& body, int offset);
int16_t body_s16(const NetPlayerBody& body, int offset);
void body_put32(NetPlayerBody& body, int offset, int32_t value);
void body_put16(NetPlayerBody& body, int offset, int value);

// One player of the attached game.
struct NetPlayer {
    int32_t clientId = 0;          // 1 to 31
    int32_t status = 0;            // the server's state of the player; 2: gone
    std::string name;              // empty until a name arrives
    ektTovrel* vehicle = nullptr;  // the player's universe vehicle (the game's)
    int32_t x = 0, y = 0;          // the position last reported
    int32_t world = 0;
    NetPlayerBody body = {};
    // Counters of the game's results, zero at creation; this list never touches them.
    int32_t counters[8] = {};
    int32_t rows[3][8] = {};
    // The game's copy of the player's vehicle: 0 nothing, 1 universe vehicle made, 2 unit on the map, 3 gone.
    int32_t unitState = 0;
};

// The players in the order they were added. Entries stay where they are while the list holds them.
class NetPlayerList : public std::list<NetPlayer> {
public:
    // Replaces the entries; the own entry is forgotten.
    NetPlayerList& operator=(std::initializer_list<NetPlayer> players) {
        clear();
        std::list<NetPlayer>::operator=(players);
        return *this;
    }
    // Empties the list; the own entry is forgotten.
    void clear();
    // The first entry of that client that is not gone; otherwise a new entry at the end.
    NetPlayer* find_or_add(int client);
    // Applies the player notice `code` (0xCF, 0xD1 to 0xD5) whose body `in` reads from the client byte on.
    // A client byte outside 1 to 31, or a body too short for its fields, changes nothing. True when applied.
    bool update(int code, XReader& in);
    // Rebuilds the list from the body of reply 0xCC and finds the own entry. False when the body is short
    // (the entries read whole up to there stay).
    bool load(XReader& in);
    // The bits 1 << (client - 1) of the present players of that colour.
    int colour_mask(int colour) const;
};
extern NetPlayerList net_player_list;
// The entry of `net_client_id`, or null.
extern NetPlayer* net_own_player;
// The own player's body as the game fills it and sends it with net_send_player_body.
extern NetPlayerBody net_own_body;

// Reads a NUL-terminated name within the reader, keeping at most NET_NAME_MAX characters; false (nothing
// kept) when the body ends before the NUL.
bool net_read_name(XReader& in, std::string& out);

// Called for a player whose status became 2 (gone): the game announces the departure. Nothing by default.
extern void (*netPlayerLeftFunction)(NetPlayer& player);

// Asks the server for its players (0x91) and loads its answer.
void net_get_players();
