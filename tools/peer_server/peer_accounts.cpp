// Player accounts and the shared password of the game server (libsodium hashes).
#include "peer_server/peer_accounts.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace peer {

bool cryptoReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

XLoadStatus parseAccounts(const uint8_t* data, size_t size, std::map<std::string, std::string>& out) {
    out.clear();
    XReader in(data, size);
    while (!in.atEnd()) {
        std::string line;
        for (;;) {
            const uint8_t c = in.u8();
            if (in.failed() || c == '\n')
                break;
            if (line.size() > crypto_pwhash_STRBYTES + ACCOUNT_NAME_MAX + 2)
                return XLoadStatus::failure("Accounts file: line too long");
            line += static_cast<char>(c);
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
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
        out.emplace(std::move(name), line.substr(0, blank));
    }
    return XLoadStatus::success();
}

XLoadStatus Accounts::open(const std::string& file, bool fastHashes) {
    path = file;
    fast = fastHashes;
    hashes.clear();
    if (!cryptoReady())
        return XLoadStatus::failure("Accounts: libsodium cannot start");
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return XLoadStatus::failure("Accounts file: cannot open", file.c_str());
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return XLoadStatus::failure("Accounts file: not a file", file.c_str());
    }
    if ((st.st_mode & 0777) != 0600)
        ::fchmod(fd, 0600);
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
    bytes.resize(got);
    return parseAccounts(bytes.data(), bytes.size(), hashes);
}

bool Accounts::save() const {
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    std::string text;
    for (const auto& [name, hash] : hashes) text += hash + " " + name + "\n";
    size_t put = 0;
    while (put < text.size()) {
        const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        put += static_cast<size_t>(n);
    }
    const bool whole = put == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!whole || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

Accounts::Result Accounts::check(const std::string& name, const std::string& password) {
    auto known = hashes.find(name);
    if (known != hashes.end())
        return crypto_pwhash_str_verify(known->second.c_str(), password.c_str(), password.size()) == 0 ? ACCEPTED
                                                                                                        : REFUSED;
    if (hashes.size() >= ACCOUNTS_MAX)
        return FAILED;
    char hash[crypto_pwhash_STRBYTES];
    const unsigned long long ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(hash, password.c_str(), password.size(), ops, memory) != 0)
        return FAILED;
    hashes.emplace(name, hash);
    if (!save()) {
        hashes.erase(name);
        return FAILED;
    }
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
    return present && sodium_memcmp(given, digest, sizeof digest) == 0;
}

}  // namespace peer
