// Player accounts and the shared password of the game server (libsodium hashes).
#include "peer_server/peer_accounts.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace peer {

// Keeps the server's passwords as libsodium hashes, either one per account name in a file or a
// single digest for all players. Opening the accounts vets the file and parses its lines into a
// map, which later checks consult without reading the file again. An unknown name is hashed,
// appended to the file and only then added to the map, so the accounts must be opened before the
// first check. The start of libsodium runs once, and its outcome is remembered for later calls.
bool cryptoReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isBuiltInPassword(const std::string& password) {
    // The password the client logs in with when its option is empty, and the option's default text.
    return password == "Rezovuva" || password == "ANY TEXT GOES HERE";
}

// Clears `out` first and fills it line by line, so after a failure it still holds the accounts
// read before the bad line.
XLoadStatus parseAccounts(const uint8_t* data, size_t size, std::map<std::string, std::string>& out,
                          std::vector<std::string>* notices) {
    out.clear();
    XReader in(data, size);
    int number = 0;
    while (!in.atEnd()) {
        ++number;
        std::string line;
        for (;;) {
            const uint8_t c = in.u8();
            // A failed read means the data ended, so a last line without a line end is still taken
            // as an account.
            if (in.failed() || c == '\n')
                break;
            // Bounds the memory one line can take. The longest valid line has 127 hash characters,
            // a blank and 50 name characters, 178 in all, so the limit of 180 leaves room for a
            // carriage return.
            if (line.size() > crypto_pwhash_STRBYTES + ACCOUNT_NAME_MAX + 2)
                return XLoadStatus::failure("Accounts file: line too long");
            line += static_cast<char>(c);
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // The first blank divides hash from name, so a name may itself contain blanks.
        // crypto_pwhash_STRBYTES counts the terminating NUL, hence a hash must be shorter than it.
        const size_t blank = line.find(' ');
        if (blank == std::string::npos || blank == 0 || blank >= crypto_pwhash_STRBYTES)
            return XLoadStatus::failure("Accounts file: a line without a hash");
        std::string name = line.substr(blank + 1);
        if (name.empty() || name.size() > ACCOUNT_NAME_MAX)
            return XLoadStatus::failure("Accounts file: a name empty or too long");
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7F)
                return XLoadStatus::failure("Accounts file: a name with a control character");
        if (out.count(name))
            return XLoadStatus::failure("Accounts file: a name twice", name.c_str());
        if (out.size() >= ACCOUNTS_MAX)
            return XLoadStatus::failure("Accounts file: too many accounts");
        const std::string hash = line.substr(0, blank);
        // Only a negative result marks a string libsodium cannot parse; 1 merely means other costs
        // than the ones passed here, and such a hash still verifies.
        if (notices && cryptoReady() &&
            crypto_pwhash_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) < 0)
            notices->push_back("Accounts file: line " + std::to_string(number) + ": the hash of \"" + name +
                               "\" is no password hash; that account can never log in");
        out.emplace(std::move(name), hash);
    }
    return XLoadStatus::success();
}

namespace {
std::string octal(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 0777);
    return text;
}
}  // namespace

XLoadStatus Accounts::open(const std::string& file, bool fastHashes) {
    path = file;
    fast = fastHashes;
    hashes.clear();
    notes.clear();
    endsInLine = true;
    if (!cryptoReady())
        return XLoadStatus::failure("Accounts: libsodium cannot start");
    struct stat link{};
    // This test gives the clear message; O_NOFOLLOW below still refuses a link put there between
    // the two calls.
    if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return XLoadStatus::failure("Accounts file: a symbolic link (name the file itself)", file.c_str());
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return XLoadStatus::failure(errno == ELOOP ? "Accounts file: a symbolic link (name the file itself)"
                                                   : "Accounts file: cannot open",
                                    file.c_str());
    struct stat st{};
    // The checks from here on use the descriptor, so they concern the very file that is read,
    // whatever the path names by then.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return XLoadStatus::failure("Accounts file: not a file", file.c_str());
    }
    // As ssh does with its keys: a file another user owns or may write is not trusted.
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        return XLoadStatus::failure("Accounts file: owned by another user", file.c_str());
    }
    // Tested before the wider mask below: 0660 has a group write bit and is refused, while 0644
    // passes here and is narrowed to 0600.
    if (st.st_mode & 022) {
        ::close(fd);
        notes.push_back("Accounts file: others may write it (mode " + octal(st.st_mode) + "); not used");
        return XLoadStatus::failure("Accounts file: others may write it", file.c_str());
    }
    if (st.st_mode & 077) {
        if (::fchmod(fd, 0600) != 0) {
            ::close(fd);
            return XLoadStatus::failure("Accounts file: open to others and cannot be made 0600", file.c_str());
        }
        notes.push_back("Accounts file: was open to others (mode " + octal(st.st_mode) + "); made 0600");
    }
    // Room for the largest number of accounts at full length: 100000 * (128 + 50 + 4) = 18,200,000
    // bytes. It is checked before the buffer is allocated.
    const size_t limit = ACCOUNTS_MAX * (crypto_pwhash_STRBYTES + ACCOUNT_NAME_MAX + 4);
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        ::close(fd);
        return XLoadStatus::failure("Accounts file: too large", file.c_str());
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Drops the unread tail when the file gave fewer bytes than its size promised.
    bytes.resize(got);
    endsInLine = bytes.empty() || bytes.back() == '\n';
    return parseAccounts(bytes.data(), bytes.size(), hashes, &notes);
}

// The new account's line goes at the end of the file (the lines before stay as they are), written and synced
// before the account counts.
bool Accounts::append(const std::string& name, const std::string& hash) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file whose last line lacks its end gets one first; otherwise the new hash would run on
    // into the previous name.
    const std::string text = (endsInLine ? "" : "\n") + hash + " " + name + "\n";
    size_t put = 0;
    while (put < text.size()) {
        const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        put += static_cast<size_t>(n);
    }
    const bool whole = put == text.size() && ::fdatasync(fd) == 0;
    ::close(fd);
    // Goes by the last byte that really reached the file, so after a partial write the next append
    // begins on a line of its own.
    if (put > 0)
        endsInLine = text[put - 1] == '\n';
    return whole;
}

Accounts::Result Accounts::check(const std::string& name, const std::string& password) {
    auto known = hashes.find(name);
    // Known names are settled before the limit and password rules, so existing players can still
    // log in when the file is full. The stored string carries its own costs, so `fast` plays no
    // part in verifying.
    if (known != hashes.end())
        return crypto_pwhash_str_verify(known->second.c_str(), password.c_str(), password.size()) == 0 ? ACCEPTED
                                                                                                        : REFUSED;
    if (hashes.size() >= ACCOUNTS_MAX)
        return FULL;
    if (password.empty())
        return EMPTY_PASSWORD;
    if (isBuiltInPassword(password))
        return BUILT_IN_PASSWORD;
    char hash[crypto_pwhash_STRBYTES];
    const unsigned long long ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // Fails mostly when the memory the hash needs cannot be had.
    if (crypto_pwhash_str(hash, password.c_str(), password.size(), ops, memory) != 0)
        return FAILED;
    if (!append(name, hash))
        return FAILED;
    // Comes after the append, so a name whose line could not be written stays unknown and may try
    // again.
    hashes.emplace(name, hash);
    return REGISTERED;
}

void SharedPassword::set(const std::string& password) {
    cryptoReady();
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(password.data()),
                       password.size(), nullptr, 0);
    present = true;
}

bool SharedPassword::matches(const std::string& password) const {
    uint8_t given[32];
    crypto_generichash(given, sizeof given, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                       nullptr, 0);
    // Compares digests of equal length, so the time does not depend on how much of the password is
    // right. Until a password is set, nothing matches.
    return present && sodium_memcmp(given, digest, sizeof digest) == 0;
}

}  // namespace peer
