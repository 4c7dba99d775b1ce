/*
 * Runs matchmaking against a real server process: players meet in open rooms, a crowd pairs off,
 * and requests that cannot be met fail with a definite code. A client call that returns true has
 * merely sent its request; the answer shows up in the player's rec once the client has been
 * dispatched. The tests therefore send, pump until a counter in rec moves, and then check. Those
 * counters add up over a whole test, so each wait names the total reached so far, and the steps of
 * a test depend on their order.
 */
#include <gtest/gtest.h>

#include <map>

#include "TestPlayer.h"

namespace ob::test {
namespace {

TEST(ServerMatching, TwoPlayersMeetThroughJoinRandomOrCreate) {
    ServerProcess server;
    TestPlayer a, b;
    ASSERT_TRUE(a.Connect(server.ClientSettings(), "alpha"));
    ASSERT_TRUE(b.Connect(server.ClientSettings(), "beta"));

    ASSERT_TRUE(a.JoinOrCreate("alpha"));
    EXPECT_EQ(a.rec.created, 1);
    EXPECT_EQ(a.client.RoomName(), "alpha");
    EXPECT_TRUE(a.client.OtherPlayers().empty());

    // Beta asks after alpha's room exists, so the name given here must go unused: it would serve
    // for a new room if no open one were found.
    ASSERT_TRUE(b.JoinOrCreate("beta"));
    EXPECT_EQ(b.rec.created, 0) << "the second player joins the open room instead of creating one";
    EXPECT_EQ(b.client.RoomName(), "alpha");
    ASSERT_EQ(b.client.OtherPlayers().size(), 1u);
    EXPECT_EQ(b.client.OtherPlayers()[0].nickname, "alpha");
    EXPECT_EQ(b.client.OtherPlayers()[0].number, a.client.LocalPlayerNumber());
    EXPECT_NE(a.client.LocalPlayerNumber(), b.client.LocalPlayerNumber());

    // Beta's finished join does not mean alpha has heard of it. Alpha's client has to be pumped
    // until the notice arrives.
    ASSERT_TRUE(Pump({&a.client}, [&] { return !a.rec.entered.empty(); }));
    EXPECT_EQ(a.rec.entered[0].nickname, "beta");
    EXPECT_EQ(a.rec.entered[0].number, b.client.LocalPlayerNumber());
    ASSERT_EQ(a.client.OtherPlayers().size(), 1u);
    EXPECT_EQ(a.client.OtherPlayers()[0].nickname, "beta");
}

TEST(ServerMatching, HundredPlayersAtOnceFillExactlyFiftyRooms) {
    ServerProcess server;
    constexpr int kPlayers = 100;
    std::vector<std::unique_ptr<TestPlayer>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(std::make_unique<TestPlayer>());
        std::string nickname = "p";
        nickname += std::to_string(i);
        players.back()->client.SetNickname(nickname);
        // Starts the connection without waiting for it, so all hundred are under way together; the
        // first wait below collects them.
        ASSERT_TRUE(players.back()->client.Connect(server.ClientSettings()));
    }
    // Dispatches the clients itself, which is why Pump gets an empty list. It stops at the first
    // player not yet done, and later players get their turn on a following call, once those ahead
    // of them are done.
    auto all = [&](const std::function<bool(TestPlayer&)>& f) {
        for (auto& p : players) {
            p->client.Dispatch();
            if (!f(*p)) return false;
        }
        return true;
    };
    ASSERT_TRUE(Pump(
        {}, [&] { return all([](TestPlayer& p) { return p.rec.connected == 1; }); }, 10000));
    // Every request leaves before any answer is read, so they reach the server together.
    for (auto& p : players) ASSERT_TRUE(p->client.JoinRandomOrCreateRoom("", 2));
    ASSERT_TRUE(Pump(
        {}, [&] { return all([](TestPlayer& p) { return p.rec.joined == 1; }); }, 10000));

    std::map<std::string, int> members;
    int creators = 0;
    for (auto& p : players) {
        // Counts the members of each room by name, as the clients see it.
        members[p->client.RoomName()]++;
        creators += p->rec.created;
        EXPECT_TRUE(p->rec.createFailed.empty());
    }
    // 100 players in rooms of two need 50 rooms, each made by one of its members. Two players who
    // missed each other and each made a room would show up as 51 or more rooms with some counts of
    // 1.
    EXPECT_EQ(members.size(), 50u);
    EXPECT_EQ(creators, 50);
    for (const auto& [name, count] : members) EXPECT_EQ(count, 2) << name;
    EXPECT_NE(server.HttpGet("/health").find("\"rooms\":50"), std::string::npos) << server.HttpGet("/health");

    // Connections accepted on other threads went over to their room's thread, and every room
    // still relays both ways once they have.
    EXPECT_GT(server.Metric("orbit_seats_moved_total"), 0);
    // With two in a room, one event from each player to the others brings each player exactly one.
    for (auto& p : players) ASSERT_TRUE(p->client.RaiseEvent(5, {std::int32_t{1}}, Receivers::Others, true));
    ASSERT_TRUE(Pump(
        {}, [&] { return all([](TestPlayer& p) { return p.rec.events.size() == 1; }); }, 10000));
}

// One long sequence on a single server: each step starts from the rooms and failure counts the
// steps before it left behind.
TEST(ServerMatching, ClosedFullAndNamedRoomsRefuseAsTheyShould) {
    ServerProcess server;
    TestPlayer host, guest, third;
    ASSERT_TRUE(host.Connect(server.ClientSettings(), "host"));
    ASSERT_TRUE(guest.Connect(server.ClientSettings(), "guest"));
    ASSERT_TRUE(third.Connect(server.ClientSettings(), "third"));

    // No room at all: join random fails with a code and a message.
    ASSERT_TRUE(guest.client.JoinRandomRoom());
    ASSERT_TRUE(Pump({&guest.client}, [&] { return guest.rec.joinRandomFailed.size() == 1; }));
    EXPECT_EQ(guest.rec.joinRandomFailed[0], RealtimeError::NoOpenRoom);
    EXPECT_FALSE(guest.rec.errorTexts.back().empty());

    ASSERT_TRUE(host.client.CreateRoom("den", 2));
    ASSERT_TRUE(Pump({&host.client}, [&] { return host.rec.joined == 1; }));
    EXPECT_EQ(host.rec.created, 1);
    EXPECT_TRUE(host.client.RoomIsOpen());

    // Names are unique among live rooms.
    ASSERT_TRUE(third.client.CreateRoom("den", 2));
    ASSERT_TRUE(Pump({&third.client}, [&] { return third.rec.createFailed.size() == 1; }));
    EXPECT_EQ(third.rec.createFailed[0], RealtimeError::RoomNameTaken);

    // A closed room refuses joins; reopened, it takes one.
    ASSERT_TRUE(host.client.SetRoomOpen(false));
    ASSERT_TRUE(Pump({&host.client}, [&] { return !host.rec.openChanges.empty(); }));
    EXPECT_FALSE(host.client.RoomIsOpen());
    ASSERT_TRUE(guest.client.JoinRandomRoom());
    // The second failure in total; the first came from the empty server above. The room now exists
    // and has a free place, so being closed is what keeps the guest out.
    ASSERT_TRUE(Pump({&guest.client}, [&] { return guest.rec.joinRandomFailed.size() == 2; }));
    EXPECT_EQ(guest.rec.joined, 0);

    ASSERT_TRUE(host.client.SetRoomOpen(true));
    ASSERT_TRUE(Pump({&host.client}, [&] { return host.rec.openChanges.size() == 2; }));
    ASSERT_TRUE(guest.client.JoinRandomRoom());
    // Waits for either outcome, so a wrong refusal ends the wait at once and the check below
    // reports it, instead of a time-out.
    ASSERT_TRUE(Pump({&guest.client}, [&] { return guest.rec.joined == 1 || guest.rec.joinRandomFailed.size() == 3; }));
    ASSERT_EQ(guest.rec.joined, 1);
    EXPECT_EQ(guest.client.RoomName(), "den");

    // Full: the third player cannot get in, even though the room is open.
    ASSERT_TRUE(third.client.JoinRandomRoom());
    // Host and guest fill both places of the room, so there is nothing left to join.
    ASSERT_TRUE(Pump({&third.client}, [&] { return third.rec.joinRandomFailed.size() == 1; }));
    EXPECT_EQ(third.rec.joined, 0);

    // Once both leave, the room is gone and its name is free again.
    ASSERT_TRUE(host.client.LeaveRoom());
    ASSERT_TRUE(guest.client.LeaveRoom());
    // Both answers are awaited before the name is used again. A create sent sooner could still
    // find the room alive and be refused.
    ASSERT_TRUE(Pump({&host.client, &guest.client}, [&] { return host.rec.leftRoom == 1 && guest.rec.leftRoom == 1; }));
    EXPECT_FALSE(host.client.InRoom());
    ASSERT_TRUE(third.client.CreateRoom("den", 2));
    // Third already has one failed create from the taken name, so a second one would mean the name
    // was not freed.
    ASSERT_TRUE(Pump({&third.client}, [&] { return third.rec.joined == 1 || third.rec.createFailed.size() == 2; }));
    EXPECT_EQ(third.rec.joined, 1);

    // Leaving the lobby is a step of its own and has its own answer; the host is already out of
    // its room here.
    ASSERT_TRUE(host.client.LeaveLobby());
    ASSERT_TRUE(Pump({&host.client}, [&] { return host.rec.leftLobby == 1; }));
}

TEST(ServerMatching, BadRoomRequestsAreRefused) {
    ServerProcess server;
    TestPlayer p;
    ASSERT_TRUE(p.Connect(server.ClientSettings(), "p"));
    struct Case {
        std::string name;
        int maxPlayers;
        RealtimeError expected;
    };
    // Each case has one fault: the bad counts come with a good name and the bad names with a good
    // count, so the expected code can have one cause.
    const Case cases[] = {
        {"ok", 17, RealtimeError::BadMaxPlayers},
        {"ok", 255, RealtimeError::BadMaxPlayers},
        {std::string(40, 'n'), 2, RealtimeError::BadRoomName},
        {"line\nbreak", 2, RealtimeError::BadRoomName},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(p.client.CreateRoom(cases[i].name, cases[i].maxPlayers));
        // The cases run one at a time, so the failure at index i belongs to case i.
        ASSERT_TRUE(Pump({&p.client}, [&] { return p.rec.createFailed.size() == i + 1; }));
        EXPECT_EQ(p.rec.createFailed[i], cases[i].expected) << cases[i].name << " " << cases[i].maxPlayers;
    }
    EXPECT_FALSE(p.client.CreateRoom("zero", 0)) << "a count the wire cannot carry is refused at once";
    // Works after four refusals, so none of them left the player in a room or unable to ask again.
    ASSERT_TRUE(p.JoinOrCreate());
    ASSERT_TRUE(p.client.CreateRoom("second", 2));
    // Four cases plus this one make five failures. The create with 0 players returned false
    // without being sent and adds none.
    ASSERT_TRUE(Pump({&p.client}, [&] { return p.rec.createFailed.size() == std::size(cases) + 1; }));
    EXPECT_EQ(p.rec.createFailed.back(), RealtimeError::AlreadyInRoom);
}

}  // namespace
}  // namespace ob::test
