// The game server's log-in check: player accounts (names with salted password hashes) kept in a file of
// mode 0600 that grows by a line for each new name, or one password shared by every player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

namespace peer {

// Longest name and password the server keeps (a longer one is cut to this).
inline constexpr size_t ACCOUNT_NAME_MAX = 50;
inline constexpr size_t ACCOUNT_PASSWORD_MAX = 128;
// Most accounts one file may hold.
inline constexpr size_t ACCOUNTS_MAX = 100000;

// The accounts file's text: one account a line, the password hash (libsodium's crypto_pwhash string, which
// carries its salt and costs), one blank, the name to the end of the line. Empty lines are skipped. Fails on a
// line without a blank, a hash or a name too long, a name with control bytes, a name twice or too many lines.
// A line whose hash is no password hash libsodium can check loads (its name stays taken) and is named in
// `notices` when given ("Accounts file: line N: ...").
XLoadStatus parseAccounts(const uint8_t* data, size_t size, std::map<std::string, std::string>& out,
                          std::vector<std::string>* notices = nullptr);

// The passwords the game client sends when its player never set one (its built-in texts): no account takes them.
bool isBuiltInPassword(const std::string& password);

class Accounts {
public:
    enum Result { ACCEPTED, REGISTERED, REFUSED, FAILED, FULL, EMPTY_PASSWORD, BUILT_IN_PASSWORD };

    // Reads the file, or creates it empty (mode 0600) when it is missing. A symbolic link is refused (it is
    // neither followed nor replaced), so is a file other users may write or one that is not this user's; a
    // file others may read is made 0600. What it changed or found amiss is in `notices`. `fastHashes`: the
    // smallest hash costs (tests only).
    XLoadStatus open(const std::string& path, bool fastHashes = false);
    // A known name must bring its password; an unknown name is registered with the password it brings (its line
    // appended to the file), unless the password is empty or built in (EMPTY_PASSWORD, BUILT_IN_PASSWORD) or the
    // file holds ACCOUNTS_MAX accounts (FULL). FAILED: the file could not be written (the name is not
    // registered). Runs on one thread at a time (the server's log-in worker).
    Result check(const std::string& name, const std::string& password);
    size_t size() const { return hashes.size(); }
    bool has(const std::string& name) const { return hashes.count(name) != 0; }
    const std::vector<std::string>& notices() const { return notes; }

private:
    std::string path;
    bool fast = false;
    bool endsInLine = true;  // the file ends with a line end (or is empty)
    std::map<std::string, std::string> hashes;
    std::vector<std::string> notes;
    bool append(const std::string& name, const std::string& hash);
};

// The shared game password: kept only as a hash; `matches` compares in constant time.
class SharedPassword {
public:
    void set(const std::string& password);
    bool isSet() const { return present; }
    bool matches(const std::string& password) const;

private:
    bool present = false;
    uint8_t digest[32] = {};
};

// Once per process before any hash is made (false: libsodium cannot start).
bool cryptoReady();

}  // namespace peer
