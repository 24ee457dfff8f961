// The game server's log-in check: player accounts (names with salted password hashes) kept in a file of
// mode 0600, or one password shared by every player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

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
XLoadStatus parseAccounts(const uint8_t* data, size_t size, std::map<std::string, std::string>& out);

class Accounts {
public:
    enum Result { ACCEPTED, REGISTERED, REFUSED, FAILED };

    // Reads the file, or creates it empty (mode 0600) when it is missing; a file open to others is made
    // 0600. `fastHashes`: the smallest hash costs (tests only).
    XLoadStatus open(const std::string& path, bool fastHashes = false);
    // A known name must bring its password; an unknown name is registered with the password it brings (and
    // the file rewritten). FAILED: the file could not be written (the name is not registered).
    Result check(const std::string& name, const std::string& password);
    size_t size() const { return hashes.size(); }
    bool has(const std::string& name) const { return hashes.count(name) != 0; }

private:
    std::string path;
    bool fast = false;
    std::map<std::string, std::string> hashes;
    bool save() const;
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
