// The project's game server: greets clients, answers the probe, attaches them to games (client ids 1 to 31),
// checks their log-in, restores lost connections without a greeting, answers time queries and relays object
// events to the other clients of a game. One thread on an Asio event loop; `pump` runs one pass, in which each
// connection is read at most once; password hashes run on a worker thread. Nothing a client sends can stall
// another: reads and writes never block, each client's input is rate-limited and its unsent bytes are capped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "peer_server/peer_events.h"

class XReader;

namespace peer {

struct ServerOptions {
    std::string address = "127.0.0.1";  // the IPv4 address to listen on ("0.0.0.0": every interface)
    int port = 2197;          // 0: any free port (see PeerServer::port)
    int level = 2;            // protocol level: 1 answers the probe with a time reply
    int32_t extraValue = 0;   // the value of the attach's extra reply at levels above 1
    bool verbose = false;     // one line per connection and request on standard output
    uint16_t serverValues[16] = {};  // the sixteen values of the attach reply
    uint8_t gameDataExtra = 0;  // the byte sent with the game's data at levels above 1
    int storedGameType = -1;    // 0 and above: the game type the server keeps whatever a client sets
    // Announcements on UDP: sent to announceAddress:announcePort (host order; 0: none) every
    // announcePeriodMs of the server's clock, carrying announcedAddress (0: 127.0.0.1), the listening port
    // and announceName (empty: none).
    uint32_t announceAddress = 0;
    int announcePort = 0;
    int announcePeriodMs = 1000;
    int32_t announcedAddress = 0;
    std::string announceName;
    // Log-in: with an accounts file, a known name must bring its password and an unknown name is registered
    // with the one it brings; with a shared password every player brings that one; with neither any log-in goes.
    std::string accountsFile;
    std::string password;
    bool fastHashes = false;        // the smallest hash costs (tests only)
    // Limits.
    int maxConnections = 256;       // connections past this are closed at once
    int maxConnectionsPerAddress = 8;  // connections from one IPv4 address past this are closed at once
    int maxGames = 64;              // games kept (empty ones give way to new ones)
    int maxClientsPerGame = 31;     // 1 to 31
    size_t sendQueueLimit = 1 << 20;  // a client with more unsent bytes than this is disconnected
    int idleTimeoutMs = 900000;     // an attached connection silent this long is closed (its slot can be restored)
    int greetTimeoutMs = 30000;     // a connection not seated this long after its last whole event is closed
    int greetingDeadlineMs = 10000; // the greeting (or a restore) must be whole this long after the connection came
    int frameDeadlineMs = 10000;    // an event begun must be whole this long after its first byte came
    // Input of one connection: whole events past these rates (a second's worth may come at once) are dropped and
    // counted; a connection still over them overLimitMs after its first dropped event is closed.
    int inputBytesPerSecond = 256 * 1024;
    int inputEventsPerSecond = 2000;
    int overLimitMs = 5000;
    // Log-ins: at most loginQueueLimit wait for the password worker (more are refused); after a failed log-in the
    // next check for the same address or name waits loginDelayMs, doubled with each further failure up to
    // loginDelayMaxMs.
    int loginQueueLimit = 32;
    int loginDelayMs = 500;
    int loginDelayMaxMs = 16000;
    int restoreWindowMs = 60000;    // a dropped player's slot waits this long for a restore, then is freed
    // Where log lines go besides the server's own record of them (null: nowhere).
    std::FILE* logFile = nullptr;
};

// One row of a top list.
struct TopRow {
    std::string name;
    float value = 0;
};

// The announcement datagram: "WZ", int32 address, uint16 port, the name without a terminator.
Bytes announcement(int32_t address, int port, const std::string& name);

// A listening TCP socket on the loopback address.
class Listener {
public:
    Listener() = default;
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // Listens on 127.0.0.1:port (0: a free port); false when it cannot.
    bool open(int port);
    void close();
    bool isOpen() const { return fd >= 0; }
    int port() const { return boundPort; }
    // A waiting connection's descriptor, or -1; waits up to `waitMs` for one (0: does not wait).
    int accept(int waitMs);
    int descriptor() const { return fd; }

private:
    int fd = -1;
    int boundPort = 0;
};

struct Player {
    bool present = false;
    bool online = false;       // a live connection holds the slot (else it waits for a restore)
    bool loggedIn = false;
    int droppedAt = 0;         // server clock (ms) when its connection dropped
    uint32_t address = 0;      // IPv4 address (host order) of the connection that attached it
    int status = 1;       // 2: gone
    int world = -1;
    int x = 0, y = 0;
    std::string name;
    uint8_t body[52] = {};
};

struct Game {
    int32_t id = 0;
    bool configured = false;
    int32_t startTime = 0;
    std::string name;
    uint8_t params[44] = {};
    uint8_t extra = 0;
    Player players[32];   // by client id, 1 to 31
};

class PeerServer {
public:
    explicit PeerServer(const ServerOptions& options = {});
    ~PeerServer();
    PeerServer(const PeerServer&) = delete;
    PeerServer& operator=(const PeerServer&) = delete;

    // Starts listening (and reads the accounts file); false when the address, the port or the file cannot be
    // taken (see `lastLog`).
    bool start();
    int port() const { return boundPort; }
    // Stops taking new connections (the open ones stay).
    void stopListening();
    // One pass: takes new connections and answers everything that has arrived; waits up to `waitMs` for
    // something to happen first.
    void pump(int waitMs = 0);
    // Server time in 1/256 s from the clock (milliseconds; tests may replace it).
    int (*clock)() = nullptr;

    const std::vector<Game>& games() const { return gameList; }
    // The top lists of game types 0 to 4 that the server answers.
    std::vector<TopRow> topLists[5];
    // Game list queries answered so far.
    int gameQueries() const { return gamesAnswered; }
    // Sends one announcement now (whatever the period); false when it could not be sent.
    bool announce();
    int connectionCount() const;
    // Closes every connection (a client sees its connection lost).
    void dropConnections();
    // The bytes one client's connection has brought and been sent so far (all zero when it has none).
    struct Traffic {
        bool connected = false;
        unsigned long long received = 0;
        unsigned long long sent = 0;
        unsigned long long writes = 0;  // writes handed to the system (one a pass at most while it takes them)
    };
    Traffic trafficOf(int client) const;
    // Object events dropped because their sender does not own the object.
    long long droppedEvents() const { return notOwned; }
    // Events dropped because their connection sent more than its input limit.
    long long droppedInput() const { return overLimit; }
    // Bytes waiting for all clients, and the room the server holds for them (capacity of the queues).
    size_t queuedBytes() const;
    size_t queueCapacity() const;
    // The server's last log lines (at most 64), oldest first.
    const std::vector<std::string>& logLines() const { return lines; }
    std::string lastLog() const { return lines.empty() ? std::string() : lines.back(); }
    // What the log-in check is, in words (the program's first log line carries it).
    std::string loginMode() const;

private:
    struct Connection;
    struct Loop;
    ServerOptions options;
    std::unique_ptr<Loop> loop;
    int boundPort = 0;
    long long notOwned = 0;
    long long overLimit = 0;
    std::vector<std::string> lines;
    std::vector<Game> gameList;
    int32_t nextGameId = 1;
    int gamesAnswered = 0;
    int udp = -1;             // the announcing socket
    int lastAnnounce = 0;
    bool announcedOnce = false;

    int clockMs() const;
    void log(const std::string& line);
    void acceptNext();
    void readNext(const std::shared_ptr<Connection>& c);
    void flush(const std::shared_ptr<Connection>& c);
    void drop(Connection& c, const char* why);
    void expire();
    void freeSlot(Game& g, int client);
    bool withinLimit(Connection& c, int bytes, int now);
    // Log-in: checks, waits after failures, the worker's thread and its answers.
    const char* nameRefusal(Connection& c, const std::string& name);
    void refuseLogIn(Connection& c, const std::string& name, const char* why);
    int loginWait(uint32_t address, const std::string& name) const;
    void noteFailure(uint32_t address, const std::string& name);
    void startCheck(Connection& c);
    void checkLogIns();
    void finishLogIn(Connection& c, const std::string& name, int result);
    void seat(Connection& c, Game& g);

    int32_t serverTime() const;
    void take(Connection& c, const uint8_t* data, size_t size);
    bool handleGreeting(Connection& c);
    void handleEvent(Connection& c, const uint8_t* event, int size);
    // The answers to single events (handleEvent has checked what each needs: an attached player, a passed log-in).
    void answerGames(Connection& c);
    void answerTopList(Connection& c, XReader& in);
    void registerPlayer(Connection& c, XReader& in);
    void setWorld(Connection& c, XReader& in, Game& game, Player& player);
    void answerPlayers(Connection& c, Game& game);
    void setGameData(XReader& in, Game& game);
    void answerGameData(Connection& c, Game& game);
    void takePlayerBody(Connection& c, XReader& in, Player& player);
    void relayChat(Connection& c, XReader& in);
    Game* findGame(int32_t id);
    void sendTo(Connection& c, const Bytes& bytes);
    void toOthers(const Connection& from, const Bytes& bytes);
    void attach(Connection& c, int32_t gameId);
    void restore(Connection& c, int32_t gameId, int client);
    void relay(Connection& c, int code, const uint8_t* body, int length);
    void leave(Connection& c);
};

// The program's command line (everything after the program's name) read into `options`: RUN, HELP (--help:
// print the usage) or WRONG (`message` says what is wrong).
enum class Arguments { RUN, HELP, WRONG };
Arguments readArguments(const std::vector<std::string>& arguments, ServerOptions& options, std::string& message);
// The usage text of the program.
std::string usageText();

// A server that follows a script, for tests: each step runs in order; `pump` runs steps until a pause, a step
// whose bytes or connection have not come yet, or the end. Sends wait until the peer's system has taken
// every byte, so that what one step sends is there before the client's next receive.
class ScriptedPeer {
public:
    ScriptedPeer();
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    bool start();
    int port() const { return listener.port(); }

    ScriptedPeer& accept();                   // takes the next connection
    ScriptedPeer& expect(int n);              // reads n bytes
    ScriptedPeer& expectEvent();              // reads one whole event
    ScriptedPeer& send(const Bytes& bytes);
    ScriptedPeer& pause();                    // the client runs again before the next step
    ScriptedPeer& closeConnection();
    ScriptedPeer& stopListening();

    // Runs steps until a pause or the end of the script.
    void pump();
    bool done() const { return step >= steps.size(); }
    // False when a step could not be carried out (nothing came, the peer went away).
    bool ok() const { return !failed; }
    // What each expect read, in order.
    const std::vector<Bytes>& received() const { return reads; }

private:
    struct Step {
        int kind;
        int count;
        Bytes bytes;
    };
    Listener listener;
    int fd = -1;
    std::vector<Step> steps;
    size_t step = 0;
    bool failed = false;
    std::vector<Bytes> reads;
    Bytes partial;        // what the current expect has read so far
    int idlePasses = 0;
    bool readSome(int n);
};

}  // namespace peer
