// Sockets on the loopback interface: TCP by number and name, partial reads and sends, closing peers,
// UDP datagrams, listening, the network layer's start-up and the request timer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/child.h"
#include "lib/socket/xsocket.h"
#include "lib/zurur/xrto.h"

namespace {

// XSocket::open takes the host in this order, as an int, and stores it in addr.host in network
// order. That is why the checks below compare addr.host with htonl(kLoopback).
constexpr uint32_t kLoopback = 0x7F000001;  // 127.0.0.1, first octet most significant

// A plain POSIX socket of the test's own, the other end of every connection.
struct Fd {
    // -1 stands for no descriptor. Moving leaves -1 in the source, so each descriptor has one
    // owner and is closed once; the move operations also rule out copying.
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        reset();
        fd = o.fd;
        o.fd = -1;
        return *this;
    }
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kLoopback);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// Finds the port the kernel chose when the socket was bound to port 0. The result is in host
// order, ready to be passed to XSocket::open or loopback().
int boundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// A port nobody listens on right now.
int unusedPort(int type) {
    // Binding to port 0 lets the kernel pick a free port of this type. The descriptor is closed
    // when the function returns, which frees the port for the test to open or to find closed.
    Fd s(socket(AF_INET, type, 0));
    sockaddr_in a = loopback(0);
    bind(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return boundPort(s.fd);
}

// The listener is bound and listening as soon as the object exists. The kernel then completes a
// connection before anyone accepts it, so a test can call XSocket::open first and acceptOne()
// afterwards in the same thread without blocking itself.
struct Peer {
    Fd listener;
    int port = 0;
    Peer() : listener(socket(AF_INET, SOCK_STREAM, 0)) {
        int one = 1;
        setsockopt(listener.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a = loopback(0);
        bind(listener.fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener.fd, 4);
        port = boundPort(listener.fd);
    }
    // Waits up to 5 s for a connection.
    Fd acceptOne() {
        // After 5 s without a connection the result is an empty Fd. Callers check for fd >= 0
        // before they use it.
        pollfd p{listener.fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return Fd();
        return Fd(::accept(listener.fd, nullptr, nullptr));
    }
};

// Returns fewer than n bytes when the stream ends, an error occurs or 5 s pass without data; the
// limit holds for each wait, not for the whole read. It does not take more than n bytes, so later
// data stays in the socket for the next call.
std::string readExactly(int fd, size_t n) {
    std::string out;
    char buf[4096];
    while (out.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            break;
        ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (r <= 0)
            break;
        out.append(buf, static_cast<size_t>(r));
    }
    return out;
}

// MSG_NOSIGNAL makes a broken connection an error result instead of a SIGPIPE that would end the
// test program. The strings are short enough to be expected in a single send. A failed ASSERT
// leaves this helper, not the calling test.
void sendAll(int fd, const std::string& s) { ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), ssize_t(s.size())); }

// Polls XSocket::receive with a clock deadline, as the network client does.
int receiveWithin(XSocket& s, char* buf, int size, int ms = 5000) {
    // receive() gives 0 both when nothing has arrived yet and when the connection has ended, so
    // the loop cannot tell them apart and goes on to the deadline. The result is then whatever the
    // last call returned. SDL_TICKS_PASSED keeps the comparison right when the tick counter wraps.
    Uint32 end = SDL_GetTicks() + static_cast<Uint32>(ms);
    for (;;) {
        int n = s.receive(buf, size, 0);
        if (n > 0 || SDL_TICKS_PASSED(SDL_GetTicks(), end))
            return n;
        SDL_Delay(1);
    }
}

int receivePacketWithin(XSocket& s, char* buf, int size, int ms = 5000) {
    Uint32 end = SDL_GetTicks() + static_cast<Uint32>(ms);
    for (;;) {
        int n = s.receive_packet(buf, size, 0);
        if (n > 0 || SDL_TICKS_PASSED(SDL_GetTicks(), end))
            return n;
        SDL_Delay(1);
    }
}

// Waits until the data has reached the socket's side.
void waitReadable(XSocket& s) {
    // Looks at the SDL_net set without taking data out of it, so the next receive() still finds
    // everything. Each check waits up to 10 ms, and the loop gives up after 5 s without reporting
    // it. The end of a stream also counts as readable.
    Uint32 end = SDL_GetTicks() + 5000;
    while (SDLNet_CheckSockets(s.tcpSet, 10) <= 0 && !SDL_TICKS_PASSED(SDL_GetTicks(), end)) {
    }
}

// An open TCP connection with both ends in hand. The peer is declared first because its port must
// exist before sock can open. The checks are EXPECTs, since the ASSERT macros return from the
// function and cannot be used in a constructor.
struct Connected {
    Peer peer;
    XSocket sock;
    Fd other;
    Connected() {
        // Keeps the connection's messages out of the test output. A test that checks a message has
        // to set verbose back to 1 itself.
        sock.verbose = 0;
        EXPECT_EQ(sock.open(static_cast<int>(kLoopback), peer.port), 1);
        other = peer.acceptOne();
        EXPECT_GE(other.fd, 0);
    }
};

TEST(XSocketTcp, ANewSocketIsClosedAndVerbose) {
    XSocket s;
    EXPECT_EQ(s.verbose, 1);
    EXPECT_EQ(s.tcpSocket, nullptr);
    EXPECT_EQ(s.udpSocket, nullptr);
    EXPECT_EQ(s.addr.host, 0u);
    EXPECT_EQ(s.addr.port, 0);
    // Without any handle the three calls must simply return 0. Callers may therefore poll a socket
    // that was not opened or has lost its connection.
    char buf[8];
    EXPECT_EQ(s.receive(buf, 8, 0), 0);
    EXPECT_EQ(s.receive_packet(buf, 8, 0), 0);
    EXPECT_EQ(s.send("x", 1), 0);
}

TEST(XSocketTcp, OpenByHostNumberStoresNetworkOrderAndCarriesDataBothWays) {
    Peer peer;
    XSocket s;
    ASSERT_EQ(s.open(static_cast<int>(kLoopback), peer.port), 1);
    Fd other = peer.acceptOne();
    ASSERT_GE(other.fd, 0);
    EXPECT_EQ(s.addr.host, htonl(kLoopback));
    EXPECT_EQ(s.addr.port, htons(static_cast<uint16_t>(peer.port)));
    // The peer sees the connection come from the loopback address.
    sockaddr_in from{};
    socklen_t len = sizeof from;
    getpeername(other.fd, reinterpret_cast<sockaddr*>(&from), &len);
    EXPECT_EQ(ntohl(from.sin_addr.s_addr), kLoopback);

    EXPECT_EQ(s.send("hello", 5), 5);
    EXPECT_EQ(readExactly(other.fd, 5), "hello");
    sendAll(other.fd, "world!");
    char buf[16] = {};
    EXPECT_EQ(receiveWithin(s, buf, sizeof buf), 6);
    EXPECT_EQ(std::string(buf, 6), "world!");
}

TEST(XSocketTcp, TheConnectionCountsItsBytesFromItsOpening) {
    Peer peer;
    XSocket s;
    s.verbose = 0;
    // Values that open() has to overwrite. If it kept them, the count after sending 5 and 1 bytes
    // would be 105 and not 6.
    s.bytesSent = s.bytesReceived = 99;  // what an earlier connection left
    ASSERT_EQ(s.open(static_cast<int>(kLoopback), peer.port), 1);
    Fd other = peer.acceptOne();
    ASSERT_GE(other.fd, 0);
    EXPECT_EQ(s.bytesSent, 0);
    EXPECT_EQ(s.bytesReceived, 0);
    EXPECT_EQ(s.send("hello", 5), 5);
    EXPECT_EQ(s.send("!", 1), 1);
    EXPECT_EQ(s.bytesSent, 6);
    sendAll(other.fd, "world");
    char buf[3] = {};
    EXPECT_EQ(receiveWithin(s, buf, sizeof buf), 3);  // the room takes 3, the other 2 wait
    EXPECT_EQ(s.bytesReceived, 3);
    EXPECT_EQ(receiveWithin(s, buf, sizeof buf), 2);
    EXPECT_EQ(s.bytesReceived, 5);
    // An assignment takes the counts with the connection.
    XSocket t;
    t = s;
    EXPECT_EQ(t.bytesSent, 6);
    EXPECT_EQ(t.bytesReceived, 5);
}

TEST(XSocketTcp, OpenByNameResolvesDottedAndNamedHosts) {
    for (const char* host : {"127.0.0.1", "localhost"}) {
        Peer peer;
        XSocket s;
        ASSERT_EQ(s.open(host, peer.port), 1) << host;
        Fd other = peer.acceptOne();
        ASSERT_GE(other.fd, 0) << host;
        EXPECT_EQ(s.addr.host, htonl(kLoopback)) << host;
        EXPECT_EQ(s.addr.port, htons(static_cast<uint16_t>(peer.port))) << host;
        EXPECT_EQ(s.send("ab", 2), 2);
        EXPECT_EQ(readExactly(other.fd, 2), "ab");
    }
}

TEST(XSocketTcp, FailedOpensReportTheirTextOnlyWhenVerbose) {
    // The port is closed again, so a connection to the loopback address is refused quickly. The
    // other kind of failure comes from a name in the reserved .invalid domain, which does not
    // resolve.
    int port = unusedPort(SOCK_STREAM);
    struct Case {
        int verbose;
        bool byName;
        const char* name;
        std::string text;
    } cases[] = {
        {1, false, nullptr, "TCP socket open failed: "},
        {0, false, nullptr, ""},
        {1, true, "no-such-host.invalid", "TCP socket hostname resolution failed: "},
        {0, true, "no-such-host.invalid", ""},
        {1, true, "127.0.0.1", "TCP socket open failed: "},
    };
    for (const Case& c : cases) {
        XSocket s;
        s.verbose = c.verbose;
        testing::internal::CaptureStdout();
        int rc = c.byName ? s.open(c.name, port) : s.open(static_cast<int>(kLoopback), port);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(s.tcpSocket, nullptr);
        if (c.text.empty()) {
            EXPECT_EQ(out, "");
        } else {
            // rfind with position 0 matches only at the start of the text. The wording after the
            // prefix comes from the failed call and is left open, but the line must end with a
            // newline.
            EXPECT_EQ(out.rfind(c.text, 0), 0u) << out;
            EXPECT_EQ(out.back(), '\n');
        }
    }
}

TEST(XSocketTcp, TheAnyAddressIsNoPeer) {
    XSocket s;
    s.verbose = 0;
    // The literal 0 is an exact match for the int overload, so this opens host number 0 and not a
    // null name.
    EXPECT_EQ(s.open(0, unusedPort(SOCK_STREAM)), 0);
    EXPECT_EQ(s.tcpSocket, nullptr);
}

TEST(XSocketTcp, ANullHostNameIsFatal) {
    // The fatal error ends the process, so it happens in a child. The parent then checks the exit
    // code and the text left in the log.
    fixtures::ChildResult r = fixtures::runInChild([] {
        XSocket s;
        s.open(static_cast<const char*>(nullptr), 2197);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: NULL inet_addr() argument... code:1 val:-1\nSubj:");
}

TEST(XSocketTcp, ReceiveWithNothingWaitingReturnsAtOnce) {
    Connected c;
    char buf[8];
    Uint32 start = SDL_GetTicks();
    // A hundred calls in less than 2 s leave under 20 ms for each one. A receive that waited for
    // data would hang here, since the peer sends nothing until after the loop.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(c.sock.receive(buf, sizeof buf, 0), 0);
    EXPECT_LT(SDL_GetTicks() - start, 2000u);
    // Still connected: data sent afterwards arrives.
    sendAll(c.other.fd, "z");
    EXPECT_EQ(receiveWithin(c.sock, buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], 'z');
}

TEST(XSocketTcp, ReceiveGivesAtMostTheRoomInArrivalOrder) {
    Connected c;
    sendAll(c.other.fd, "0123456789");
    // The wait ends with the first byte, and the short delay gives the rest time to arrive. The
    // counts 4, 4, 2 rely on all ten bytes being there, because receive() also returns a smaller
    // piece if that is all it finds.
    waitReadable(c.sock);
    SDL_Delay(20);
    std::string got;
    char buf[4];
    std::vector<int> counts;
    while (got.size() < 10) {
        int n = receiveWithin(c.sock, buf, 4);
        ASSERT_GT(n, 0);
        ASSERT_LE(n, 4);
        counts.push_back(n);
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, "0123456789");
    EXPECT_EQ(counts, (std::vector<int>{4, 4, 2}));
}

TEST(XSocketTcp, APeerThatClosesIsAFailureThatLetsTheConnectionGo) {
    Connected c;
    c.sock.verbose = 1;
    sendAll(c.other.fd, "abc");
    // The end of the stream is queued behind the three bytes. The first receive must still deliver
    // "abc", and only the one after it may see the closing.
    c.other.reset();
    char buf[16];
    EXPECT_EQ(receiveWithin(c.sock, buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    // The closing is reported once and the socket is left without a handle, which its caller can see.
    waitReadable(c.sock);
    testing::internal::CaptureStdout();
    int n = c.sock.receive(buf, sizeof buf, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out, "TCP recv failed: connection closed by peer\n");
    EXPECT_EQ(c.sock.tcpSocket, nullptr);
    EXPECT_EQ(c.sock.tcpSet, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.sock.receive(buf, sizeof buf, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(XSocketTcp, ASendThatThePeerCutsShortReportsThePartialCount) {
    Connected c;
    // The peer takes 60 bytes and goes away while the rest is still on its way.
    int otherFd = c.other.fd;
    // The thread works on its own copy of the descriptor and closes it itself. It reads 60 bytes
    // before closing, which gives the lower bound for the sent count checked below.
    std::thread peer([otherFd] {
        char buf[60];
        size_t got = 0;
        while (got < sizeof buf) {
            ssize_t r = ::recv(otherFd, buf + got, sizeof buf - got, 0);
            if (r <= 0)
                break;
            got += static_cast<size_t>(r);
        }
        // Lingering with a time of zero makes close() drop the connection with a reset instead of
        // an orderly end, so the blocked sender gets an error.
        linger l{1, 0};
        setsockopt(otherFd, SOL_SOCKET, SO_LINGER, &l, sizeof l);  // reset at once
        ::close(otherFd);
    });
    // Gives up ownership, as the thread closes the descriptor. Otherwise the destructor would
    // close the same number a second time.
    c.other.fd = -1;
    // 64 MiB is meant to be far more than the socket buffers take, so the send is still running
    // when the reset comes. The result must lie between the 60 bytes the peer read and the full
    // size.
    std::vector<char> big(64 * 1024 * 1024, 'q');
    int sent = c.sock.send(big.data(), static_cast<int>(big.size()));
    peer.join();
    EXPECT_GE(sent, 60);
    EXPECT_LT(sent, static_cast<int>(big.size()));
    // Nothing more goes out on the broken connection.
    int more = 0;
    // The condition is put on the last of three sends, so an earlier one may still be what
    // discovers the broken connection.
    for (int i = 0; i < 3; ++i)
        more = c.sock.send(big.data(), 100);
    EXPECT_EQ(more, 0);
}

TEST(XSocketTcp, AfterAssignmentClosingTheSourceLeavesTheTargetConnected) {
    Connected c;
    XSocket target;
    target.verbose = 1;
    // Assignment hands the connection over: the handle moves and the source is left with null,
    // while verbose and the address are taken along. Two objects holding the same handle would let
    // close() on one cut off the other.
    target = c.sock;
    EXPECT_EQ(c.sock.tcpSocket, nullptr);
    EXPECT_EQ(target.verbose, 0);
    EXPECT_EQ(target.addr.host, htonl(kLoopback));
    EXPECT_EQ(target.addr.port, htons(static_cast<uint16_t>(c.peer.port)));
    c.sock.close();
    EXPECT_EQ(target.send("kept", 4), 4);
    EXPECT_EQ(readExactly(c.other.fd, 4), "kept");
    sendAll(c.other.fd, "back");
    char buf[8];
    EXPECT_EQ(receiveWithin(target, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "back");
}

TEST(XSocketTcp, CloseAndDestructionEndTheConnection) {
    Peer peer;
    Fd a, b;
    {
        // The inner block covers both ways to end a connection: close() for the first, the
        // destructor at the closing brace for the second. It also shows that a closed XSocket can
        // be opened again.
        XSocket s;
        ASSERT_EQ(s.open(static_cast<int>(kLoopback), peer.port), 1);
        a = peer.acceptOne();
        s.close();
        EXPECT_EQ(s.tcpSocket, nullptr);
        EXPECT_EQ(s.addr.host, 0u);
        EXPECT_EQ(s.addr.port, 0);
        EXPECT_EQ(readExactly(a.fd, 1), "");  // end of stream
        ASSERT_EQ(s.open(static_cast<int>(kLoopback), peer.port), 1);
        b = peer.acceptOne();
    }
    EXPECT_EQ(readExactly(b.fd, 1), "");
}

TEST(XSocketTcp, ListenAndAccept) {
    int port = unusedPort(SOCK_STREAM);
    XSocket listener;
    ASSERT_EQ(listener.listen(port), 1);
    XSocket accepted;
    // Nothing waiting: a failure.
    testing::internal::CaptureStdout();
    // accept() does not wait for a client. With none there it reports a failure and leaves the
    // socket closed, so the loop further down can simply try again until the connection arrives.
    accepted.accept(listener);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("TCP accept failed: ", 0), 0u);
    EXPECT_EQ(accepted.tcpSocket, nullptr);

    XSocket client;
    ASSERT_EQ(client.open(static_cast<int>(kLoopback), port), 1);
    // Silences the repeated attempts below. The accepted socket takes this setting over from the
    // listener, as the check after the loop shows.
    listener.verbose = 0;
    Uint32 end = SDL_GetTicks() + 5000;
    while (!accepted.tcpSocket && !SDL_TICKS_PASSED(SDL_GetTicks(), end))
        accepted.accept(listener);
    ASSERT_NE(accepted.tcpSocket, nullptr);
    EXPECT_EQ(accepted.verbose, 0);
    // The address kept is the listener's port, not the port the client happened to connect from.
    EXPECT_EQ(accepted.addr.port, htons(static_cast<uint16_t>(port)));
    EXPECT_EQ(client.send("ping", 4), 4);
    char buf[8];
    EXPECT_EQ(receiveWithin(accepted, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "ping");
    EXPECT_EQ(accepted.send("pong", 4), 4);
    EXPECT_EQ(receiveWithin(client, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "pong");

    // A second listener on the same port fails.
    XSocket again;
    testing::internal::CaptureStdout();
    EXPECT_EQ(again.listen(port), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("TCP listen failed: ", 0), 0u);
}

// UDP.

struct UdpSender {
    Fd fd{socket(AF_INET, SOCK_DGRAM, 0)};
    void to(int port, const std::string& data) {
        sockaddr_in a = loopback(port);
        ASSERT_EQ(sendto(fd.fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
                  ssize_t(data.size()));
    }
};

TEST(XSocketUdp, DatagramsArriveWholeOrCutToTheRoom) {
    int port = unusedPort(SOCK_DGRAM);
    XSocket u;
    ASSERT_EQ(u.open_udp(port), 1);
    EXPECT_EQ(u.addr.port, htons(static_cast<uint16_t>(port)));
    char buf[256];
    EXPECT_EQ(u.receive_packet(buf, sizeof buf, 0), 0);  // none waiting
    UdpSender tx;
    // The length is given explicitly: two leading bytes and the ten letters of the name make 12.
    // The expected string below is built the same way.
    tx.to(port, std::string("\x12\x34server-one", 12));
    ASSERT_EQ(receivePacketWithin(u, buf, sizeof buf), 12);
    EXPECT_EQ(std::string(buf, 12), std::string("\x12\x34server-one", 12));
    tx.to(port, "abcdefghij");
    char small[4] = {};
    // With room for 4, ten bytes are cut to "abcd" and the count is 4. Unlike on a TCP connection,
    // the other six do not wait for the next call.
    ASSERT_EQ(receivePacketWithin(u, small, 4), 4);
    EXPECT_EQ(std::string(small, 4), "abcd");
    EXPECT_EQ(u.receive_packet(buf, sizeof buf, 0), 0);  // the cut rest is gone
    // Two datagrams stay apart.
    tx.to(port, "one");
    tx.to(port, "three");
    ASSERT_EQ(receivePacketWithin(u, buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf, 3), "one");
    ASSERT_EQ(receivePacketWithin(u, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "three");
}

TEST(XSocketUdp, ReceiveOnAUdpSocketFillsTheRoomAndReportsOne) {
    int port = unusedPort(SOCK_DGRAM);
    XSocket u;
    ASSERT_EQ(u.open_udp(port), 1);
    char buf[10];
    EXPECT_EQ(u.receive(buf, sizeof buf, 0), 0);
    UdpSender tx;
    tx.to(port, "hey");
    // The fill makes untouched bytes visible. After "hey" the remaining 7 of the 10 bytes must be
    // zero, so receive() has to clear the rest of the room. Its result on a UDP socket is 1 for a
    // datagram, not the number of bytes.
    std::memset(buf, 'x', sizeof buf);
    ASSERT_EQ(receiveWithin(u, buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string("hey\0\0\0\0\0\0\0", 10));
}

TEST(XSocketUdp, ABusyPortFails) {
    int port = unusedPort(SOCK_DGRAM);
    XSocket first;
    // This socket must stay open to the end of the test, because it is what keeps the port busy
    // for the second one.
    ASSERT_EQ(first.open_udp(port), 1);
    XSocket second;
    testing::internal::CaptureStdout();
    EXPECT_EQ(second.open_udp(port), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("UDP socket open failed: ", 0), 0u);
    EXPECT_EQ(second.udpSocket, nullptr);
    second.verbose = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(second.open_udp(port), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Start-up of the network layer.

const char* gHostName = nullptr;
int fakeHostName(char* out, int size) {
    if (!gHostName)
        return -1;
    std::snprintf(out, static_cast<size_t>(size), "%s", gHostName);
    return 0;
}

TEST(XSocketInitTest, FailuresAreReportedAndTheFirstSuccessHolds) {
    // The hook is global and is put back at the end for later tests. The success of XSocketInit
    // also lasts for the whole process, so this test needs a layer that has not been started
    // successfully before.
    int (*saved)(char*, int) = XSocketHostName;
    XSocketHostName = fakeHostName;
    struct Step {
        const char* host;
        int verbose;
        int result;
        // The order of the steps matters. The first three fail and must leave the layer ready for
        // another try, the fourth succeeds. The last two use hosts that failed before and still
        // give 1, which shows that the host name is no longer asked for.
        std::string printedStart;
    } steps[] = {
        {nullptr, 1, 0, "gethostname failed: \n"},
        {nullptr, 0, 0, ""},
        {"no-such-host.invalid", 1, 0, "resolvehost failed: "},
        {"localhost", 1, 1, ""},
        {nullptr, 1, 1, ""},  // later calls do nothing
        {"no-such-host.invalid", 1, 1, ""},
    };
    for (const Step& s : steps) {
        gHostName = s.host;
        testing::internal::CaptureStdout();
        int rc = XSocketInit(s.verbose);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, s.result) << (s.host ? s.host : "(none)");
        if (s.printedStart.empty()) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(out.rfind(s.printedStart, 0), 0u) << out;
        }
        if (s.result) {
            EXPECT_EQ(XSocketOwnAddress.host, htonl(kLoopback));
        }
    }
    XSocketHostName = saved;
}

// The request timer, with a clock of the test's own.

int gNow = 0;
int testClock() { return gNow; }

TEST(PingTimer, LastAndAverageOfRequestTimes) {
    int (*saved)() = xtTicksFunction;
    xtTicksFunction = testClock;
    // The average is taken over all requests since these two were zero, so times left by an
    // earlier test would shift every expected value.
    ping_total = 0;
    ping_count = 0;
    struct Request {
        int start, answer, last, average;
    } requests[] = {{1000, 1010, 10, 10}, {2000, 2020, 20, 15}, {5000, 5031, 31, 20}, {6000, 6000, 0, 15}};
    for (const Request& r : requests) {
        gNow = r.start;
        EXPECT_EQ(ping_start(), r.start);
        gNow = r.answer;
        ping_stop();
        EXPECT_EQ(ping_last, r.last);
        EXPECT_EQ(ping_average, r.average);
    }
    xtTicksFunction = saved;
}

}  // namespace
