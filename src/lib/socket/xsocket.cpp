// XSocket: one TCP connection and one UDP socket over SDL2_net.
#include "lib/socket/xsocket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/zurur/xerrh.h"
#include "lib/zurur/xplatform.h"

// Starts SDL2_net for the sockets' own use (also stops a vanished peer from ending the process on send).
bool xsocket_net_start();

XSocket::XSocket() = default;

// The datagram buffer is freed here alone: close() keeps it, so a socket that is closed and opened
// again can go on using it.
XSocket::~XSocket() {
    if (tcpSocket || udpSocket)
        close();
    if (packet)
        SDLNet_FreePacket(packet);
}

// Prints SDL2_net's last error text, so a failure found without a failing library call has to
// store its own text with SDLNet_SetError first.
void XSocket::fail(const char* text) const {
    if (!verbose)
        return;
    std::printf("%s: %s\n", text, SDLNet_GetError());
    std::fflush(stdout);
}

void XSocket::closeTcp() {
    // The set refers to the socket, so it goes first. Clearing both pointers lets this run again
    // with nothing left to close.
    if (tcpSet) {
        SDLNet_FreeSocketSet(tcpSet);
        tcpSet = nullptr;
    }
    if (tcpSocket) {
        SDLNet_TCP_Close(tcpSocket);
        tcpSocket = nullptr;
    }
}

// Moves the handles instead of sharing them: the source's pointers are cleared, or both
// destructors would close the same sockets. The datagram buffers stay where they are, and the
// source keeps its address.
XSocket& XSocket::operator=(XSocket& other) {
    if (&other == this)
        return *this;
    close();
    verbose = other.verbose;
    tcpSocket = other.tcpSocket;
    udpSocket = other.udpSocket;
    tcpSet = other.tcpSet;
    addr = other.addr;
    bytesSent = other.bytesSent;
    bytesReceived = other.bytesReceived;
    other.tcpSocket = nullptr;
    other.udpSocket = nullptr;
    other.tcpSet = nullptr;
    return *this;
}

int XSocket::open(int host, int port) {
    addr.host = xt_htonl(static_cast<uint32_t>(host));
    addr.port = xt_htons(static_cast<uint16_t>(port));
    return open();
}

int XSocket::open(const char* host, int port) {
    if (!host)
        xtErrorLog.abort("NULL inet_addr() argument...", 1, -1, nullptr);
    xsocket_net_start();
    // Resolving into a local leaves the stored address and any present connection untouched when
    // the lookup fails.
    IPaddress resolved{0, 0};
    if (SDLNet_ResolveHost(&resolved, host, static_cast<Uint16>(port)) < 0 || resolved.host == INADDR_NONE) {
        fail("TCP socket hostname resolution failed");
        return 0;
    }
    addr = resolved;
    return open();
}

int XSocket::open() {
    xsocket_net_start();
    // The earlier connection is dropped before the address is checked, so even a refused address
    // ends it.
    closeTcp();
    // SDL2_net makes a listening socket of the "any" and "none" addresses: neither is a peer.
    if (addr.host == INADDR_ANY || addr.host == INADDR_NONE) {
        SDLNet_SetError("no peer address");
        fail("TCP socket open failed");
        return 0;
    }
    IPaddress target = addr;
    bytesSent = 0;
    bytesReceived = 0;
    tcpSocket = SDLNet_TCP_Open(&target);
    if (!tcpSocket) {
        fail("TCP socket open failed");
        return 0;
    }
    // A set of one socket lets receive() ask for waiting data with a zero timeout, as a plain TCP
    // read would block. Without the set the connection is given up.
    tcpSet = SDLNet_AllocSocketSet(1);
    if (!tcpSet || SDLNet_TCP_AddSocket(tcpSet, tcpSocket) < 0) {
        fail("TCP socket open failed");
        closeTcp();
        return 0;
    }
    return 1;
}

int XSocket::open_udp(int port) {
    xsocket_net_start();
    // The old socket is closed first, which frees its port for binding again. A TCP connection is
    // not affected, but the port stored in addr is replaced.
    if (udpSocket) {
        SDLNet_UDP_Close(udpSocket);
        udpSocket = nullptr;
    }
    udpSocket = SDLNet_UDP_Open(static_cast<Uint16>(port));
    if (!udpSocket) {
        fail("UDP socket open failed");
        return 0;
    }
    addr.port = xt_htons(static_cast<uint16_t>(port));
    return 1;
}

int XSocket::listen(int port) {
    xsocket_net_start();
    closeTcp();
    // Resolving a null host gives the "any" address, for which SDLNet_TCP_Open listens instead of
    // connecting. No socket set is made, so receive() on a listener reports a failure.
    IPaddress any{0, 0};
    if (SDLNet_ResolveHost(&any, nullptr, static_cast<Uint16>(port)) < 0 || !(tcpSocket = SDLNet_TCP_Open(&any))) {
        fail("TCP listen failed");
        return 0;
    }
    addr = any;
    return 1;
}

// Does not wait: SDLNet_TCP_Accept returns null when nobody is connecting. This socket's earlier
// TCP connection is closed in either case.
void XSocket::accept(XSocket& listener) {
    verbose = listener.verbose;
    closeTcp();
    TCPsocket s = listener.tcpSocket ? SDLNet_TCP_Accept(listener.tcpSocket) : nullptr;
    if (!s) {
        if (!listener.tcpSocket)
            SDLNet_SetError("no listening socket");
        fail("TCP accept failed");
        return;
    }
    tcpSocket = s;
    tcpSet = SDLNet_AllocSocketSet(1);
    if (!tcpSet || SDLNet_TCP_AddSocket(tcpSet, tcpSocket) < 0) {
        fail("TCP accept failed");
        closeTcp();
        return;
    }
    // The listener's address is stored here, not the peer's.
    addr.host = listener.addr.host;
    addr.port = listener.addr.port;
}

int XSocket::send(const void* data, int length) {
    if (!tcpSocket || !data || length <= 0)
        return 0;
    // SDLNet_TCP_Send keeps going until everything is sent or an error occurs, so a result below
    // length means the connection failed. Nothing is printed for it.
    int sent = SDLNet_TCP_Send(tcpSocket, data, length);
    if (sent > 0)
        bytesSent += sent;
    return sent > 0 ? sent : 0;
}

UDPpacket* XSocket::packetOf(int size) {
    // The buffer only grows: one of 512 bytes also serves a request for 100, while 1024 replaces
    // it. After a failed allocation the capacity is 0 and the next call tries again.
    if (packet && packetCapacity >= size)
        return packet;
    if (packet)
        SDLNet_FreePacket(packet);
    packet = SDLNet_AllocPacket(size);
    packetCapacity = packet ? size : 0;
    return packet;
}

// TCP takes precedence: the UDP socket is read only while there is no TCP socket. The result is a
// byte count for TCP but just 1 for a datagram.
int XSocket::receive(void* buffer, int size, int /*ignored*/) {
    if (!buffer || size <= 0)
        return 0;
    if (tcpSocket) {
        // Only data that is already there: the callers poll against a clock.
        int ready = tcpSet ? SDLNet_CheckSockets(tcpSet, 0) : -1;
        if (ready < 0) {
            fail("TCP recv failed");
            return 0;
        }
        if (ready == 0 || !SDLNet_SocketReady(tcpSocket))
            return 0;
        int n = SDLNet_TCP_Recv(tcpSocket, buffer, size);
        if (n <= 0) {
            if (n == 0)
                SDLNet_SetError("connection closed by peer");
            fail("TCP recv failed");
            // A connection that is gone is let go, so that the caller sees a socket without a handle.
            closeTcp();
            return 0;
        }
        bytesReceived += n;
        return n;
    }
    if (udpSocket) {
        UDPpacket* p = packetOf(size);
        if (!p) {
            fail("UDP recv failed");
            return 0;
        }
        // The reused buffer may be larger than this request, so the limit is set anew for each
        // read.
        p->maxlen = size;
        int r = SDLNet_UDP_Recv(udpSocket, p);
        if (r < 0) {
            fail("UDP recv failed");
            return 0;
        }
        if (r == 0)
            return 0;
        // `size` bytes go to the caller: the datagram, then zeros.
        int len = std::clamp(p->len, 0, size);
        std::memcpy(buffer, p->data, static_cast<size_t>(len));
        std::memset(static_cast<char*>(buffer) + len, 0, static_cast<size_t>(size - len));
        return 1;
    }
    return 0;
}

// Reads the UDP socket even while a TCP connection is open. Unlike receive(), it leaves the bytes
// after the datagram unchanged and prints no errors; an empty datagram returns 0, just as when
// none waits.
int XSocket::receive_packet(void* buffer, int size, int /*ignored*/) {
    if (!udpSocket || !buffer || size <= 0)
        return 0;
    UDPpacket* p = packetOf(size);
    if (!p)
        return 0;
    p->maxlen = size;
    if (SDLNet_UDP_Recv(udpSocket, p) <= 0)
        return 0;
    int len = std::clamp(p->len, 0, size);
    std::memcpy(buffer, p->data, static_cast<size_t>(len));
    return len;
}

void XSocket::close() {
    closeTcp();
    if (udpSocket) {
        SDLNet_UDP_Close(udpSocket);
        udpSocket = nullptr;
    }
    // With the host at 0, open() without arguments refuses to connect until a new address is
    // stored.
    addr.host = 0;
    addr.port = 0;
}
