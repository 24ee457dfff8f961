// TCP and UDP sockets over SDL2_net, the start-up of the network layer and the request timer.
#pragma once

#include <SDL_net.h>

// The machine's own IPv4 address and port (network byte order) as the host name resolved; 0 until known.
extern IPaddress XSocketOwnAddress;

// Where XSocketInit takes the machine's host name from (the platform layer; tests may replace it).
// Fills `out` (always terminated) and returns 0 on success.
extern int (*XSocketHostName)(char* out, int size);

// Starts the network layer and finds the own address, once per run; 1 on success, 0 on failure.
int XSocketInit(int verbose);

class XSocket {
public:
    int verbose = 1;                // failures are printed on standard output
    TCPsocket tcpSocket = nullptr;
    UDPsocket udpSocket = nullptr;
    IPaddress addr{0, 0};           // host and port in network byte order
    SDLNet_SocketSet tcpSet = nullptr;  // holds the TCP socket for the waiting-data check
    UDPpacket* packet = nullptr;        // reused datagram buffer
    int packetCapacity = 0;             // bytes the datagram buffer holds
    // Bytes the TCP connection has handed to the system and taken from it since it was opened.
    long long bytesSent = 0;
    long long bytesReceived = 0;

    XSocket();
    ~XSocket();
    XSocket(const XSocket&) = delete;
    // Takes over the other's sockets, verbose flag, address and port; the other keeps no sockets.
    XSocket& operator=(XSocket& other);

    // IPv4 host (first octet most significant) and port in host byte order: connects over TCP.
    int open(int host, int port);
    // Host name or dotted address: resolves it and connects over TCP. A null name is fatal.
    int open(const char* host, int port);
    // Connects a TCP socket to the stored address and port; 1 or 0.
    int open();
    // A UDP socket bound to the port; 1 or 0.
    int open_udp(int port);
    // A listening TCP socket on any local address and the port; 1 or 0.
    int listen(int port);
    // Takes one waiting connection of the listener into this socket (none waiting: a failure).
    void accept(XSocket& listener);

    // Sends the bytes on the TCP socket; returns how many went out (0 when none could).
    int send(const void* data, int length);
    // TCP: the bytes that have arrived, at most `size`, or 0 at once when none wait; a closed peer or an
    // error is a failure (0) that also closes the TCP socket, so the caller sees it has no handle.
    // UDP only: one waiting datagram copied into `size` bytes, 1, or 0 when none.
    int receive(void* buffer, int size, int ignored = 0);
    // One waiting datagram of the UDP socket (at most `size` bytes of it); its length, 0 when none waits.
    int receive_packet(void* buffer, int size, int ignored = 0);
    // Closes both sockets; address and port 0.
    void close();

private:
    void fail(const char* text) const;
    void closeTcp();
    UDPpacket* packetOf(int size);
};

// Last and average time from a timed request to its answer, in milliseconds.
extern int ping_last;
extern int ping_average;
// The stamp of the pending request, the total of all measured times and their count.
extern int ping_stamp;
extern long long ping_total;
extern int ping_count;

// Stamps the clock when a timed request goes out; returns the stamp.
int ping_start();
// On the answer: updates the last and the average time.
void ping_stop();

// As at start-up: no request timed, the platform's host name, the own address not known (the next XSocketInit
// looks for it again). The network layer, once started, stays started.
void xsocketStateReset();
// The own address not known and XSocketInit not yet succeeded (the part of xsocketStateReset kept with it).
void xsocket_init_reset();
