// Tests of the chat lines: the recipient masks and the sent event, the received notice with its beep, the
// list's maximum, and the cut of long or damaged received lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/net_loopback.h"
#include "lib/zurur/xrto.h"
#include "network/net_buffers.h"
#include "network/net_chat.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;

// Checks chat lines on their way out and in without a real connection. Outgoing bytes are caught
// by a send function that stores them in sent, and incoming notices are fed to the receive buffer
// by parse. Both ways end in net_chat_list, which lines reads back as plain text, and beeps counts
// the signal that only received lines give. The list, the player list and the own name are
// globals, so the fixture sets or clears what a test depends on.
int beeps = 0;

// The colour has no field of its own: it is byte 2 of the player's body. Status 1 is a player who
// is present and 2 one who is gone.
NetPlayer player(int client, const char* name, int colour, int status = 1) {
    NetPlayer p;
    p.clientId = client;
    p.name = name;
    p.status = status;
    p.body[2] = static_cast<uint8_t>(colour);
    return p;
}

// Walks from the oldest line to the newest. The cast relies on every element of this list being a
// NetChatMessage.
std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const XListElement* e = net_chat_list.first; e; e = e->next)
        out.push_back(static_cast<const NetChatMessage*>(e)->text);
    return out;
}

class NetChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
        net_chat_list.clear_lines();
        net_chat_list.showCount = 0;
        net_chat_own_name = "Me";
        beeps = 0;
        netChatBeepFunction = [] { ++beeps; };
        sent.clear();
        // Returning n reports all bytes as taken, so nothing stays behind in the send buffer.
        netSendFunction = [](XSocket&, const void* d, int n) {
            sent.insert(sent.end(), static_cast<const uint8_t*>(d), static_cast<const uint8_t*>(d) + n);
            return n;
        };
    }
    void TearDown() override {
        net_chat_list.clear_lines();
        net_chat_own_name.clear();
        net_socket.close();
    }
    // Feeds the bytes and parses them; the codes handed to the caller.
    static std::vector<int> parse(const Bytes& b) {
        net_receive_buffer.feed(b.data(), b.size());
        std::vector<int> codes;
        for (int c = net_receive_buffer.next_event(); c; c = net_receive_buffer.next_event()) {
            codes.push_back(c);
            net_receive_buffer.skip_event();
        }
        return codes;
    }
    // Static, because the send function above captures nothing and could not reach a member of the
    // fixture object.
    static inline Bytes sent;
};

TEST_F(NetChatTest, MasksByMode) {
    net_client_id = 5;
    net_player_list = {player(1, "a", 2), player(5, "me", 2), player(7, "b", 2), player(9, "c", 1),
                       player(12, "gone", 2, 2)};
    struct Case {
        int mode, key;
        uint32_t mask;
    };
    // Client n has bit n - 1, so leaving out client 5 clears 0x10 and gives 0xFFFFFFEF. That first
    // mask does not depend on who is in the list. Choosing by colour does: players 1 and 7 give
    // 0x41.
    const Case cases[] = {
        {0, 0, 0xFFFFFFEFu},                   // all but client 5
        {1, 2, (1u << 0) | (1u << 6)},         // the present blue players 1 and 7, not oneself, not the gone 12
        {1, 1, 1u << 8},                       // orange: client 9
        {1, 3, 0},                             // nobody yellow
        {2, 9, 1u << 8},                       // one player
        {2, 0, 0},                             // no such client
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(net_chat_mask(c.mode, c.key)), c.mask) << c.mode << " " << c.key;
}

TEST_F(NetChatTest, SendingToAllWritesTheMaskAndTextAndKeepsTheOwnLineWithoutABeep) {
    net_client_id = 5;
    // The line kept for oneself takes its colour from the own body, not from the player list.
    net_own_body[2] = 3;
    net_send_chat(&net_chat_list, "hello", 0, 0);
    // size 11 (code, mask, "hello", NUL), code 0x95, mask EF FF FF FF.
    EXPECT_EQ(sent, (Bytes{11, 0, 0x95, 0xEF, 0xFF, 0xFF, 0xFF, 'h', 'e', 'l', 'l', 'o', 0}));
    // The own line is added on sending, without waiting for the server to send it back.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Me: hello"}));
    EXPECT_EQ(static_cast<NetChatMessage*>(net_chat_list.first)->colour, 3);
    EXPECT_EQ(net_chat_list.showCount, 1);
    EXPECT_EQ(beeps, 0);
}

TEST_F(NetChatTest, AReceivedLineCarriesTheSendersNameAndColourAndBeepsOnce) {
    net_player_list = {player(3, "Ann", 1)};
    // The empty result shows that the parser used the line up and did not hand the code on.
    EXPECT_TRUE(parse(peer::event(0xCE, Bytes{3, 'h', 'i', 0})).empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{"Ann: hi"}));
    EXPECT_EQ(static_cast<NetChatMessage*>(net_chat_list.first)->colour, 1);
    EXPECT_EQ(beeps, 1);
    // An empty text goes to the caller and adds nothing.
    EXPECT_EQ(parse(peer::event(0xCE, Bytes{3, 0})), (std::vector<int>{0xCE}));
    EXPECT_EQ(net_chat_list.count, 1);
    EXPECT_EQ(beeps, 1);
}

TEST_F(NetChatTest, TheSixteenthLineDropsTheOldest) {
    for (int i = 1; i <= 16; ++i)
        net_chat_list.add_line("p", std::to_string(i).c_str(), 0);
    // Of sixteen lines fifteen remain, and the first is now number 2.
    const std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 15u);
    EXPECT_EQ(l.front(), "p: 2");
    EXPECT_EQ(l.back(), "p: 16");
}

TEST_F(NetChatTest, DamagedReceivedLinesAreCutAndClamped) {
    struct Case {
        const char* what;
        Bytes body;
        std::string line;
        int colour;
    };
    // The colour byte 200 is out of range and has to come out as 0 in the cases below.
    net_player_list = {player(4, "Odd", 200)};
    const std::string longText(150, 'x');
    Bytes longBody{4};
    for (char c : longText) longBody.push_back(static_cast<uint8_t>(c));
    longBody.push_back(0);
    const Case cases[] = {
        {"150 characters keep 99", longBody, "Odd: " + std::string(99, 'x'), 0},
        {"no NUL: the text runs to the body's end", Bytes{4, 'o', 'k'}, "Odd: ok", 0},
        {"a client byte beyond 31 names nobody", Bytes{200, 'z', 0}, ": z", 0},
    };
    for (const Case& c : cases) {
        net_chat_list.clear_lines();
        // Whatever a damaged event left in the receive buffer must not run into the next case.
        net_receive_buffer.reset();
        parse(peer::event(0xCE, c.body));
        // Has to stop the test on failure, since the next check reads the first line of the list.
        ASSERT_EQ(net_chat_list.count, 1) << c.what;
        EXPECT_EQ(lines()[0], c.line) << c.what;
        EXPECT_EQ(static_cast<NetChatMessage*>(net_chat_list.first)->colour, c.colour) << c.what;
    }
    // Client byte 200 was not added to the player list.
    EXPECT_EQ(net_player_list.size(), 1u);
}

}  // namespace
