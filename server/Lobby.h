// The rooms of orbit-server: matching (join random, create, join-or-create as one atomic step),
// membership notices, the event relay, grace windows for dropped players and their rejoin.
// Called by Session on its own thread, and by the server's sweep timer and shutdown.
// Every membership change happens under one lobby mutex, so two players looking for a room at
// once always meet and a room never holds more than its maximum. With a shared directory the
// matching itself is a script on Redis, run on the link's thread; its outcome is applied under
// the mutex on the asking session's own thread once Redis has answered.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Metrics.h"
#include "RedisLink.h"
#include "Room.h"
#include "ServerSettings.h"
#include "SessionSweep.h"
#include "protocol/Messages.h"

namespace boost::asio {
class io_context;
}

namespace ob {

class Session;

class Lobby {
public:
    struct Outcome {
        RealtimeError error = RealtimeError::None;
        std::string message;
        bool Ok() const { return error == RealtimeError::None; }
    };

    Lobby(const ServerSettings& settings, Metrics& metrics) : _settings(settings), _metrics(metrics) {}

    // The requests that may need the shared directory answer through `done`, on the session's
    // own thread: at once when this node decides alone, after Redis's answer otherwise.
    using Done = std::function<void(Outcome)>;

    void AddSession(const std::shared_ptr<Session>& s);
    // Takes back the seat of `token` (a dropped or still-open connection); sends the welcome,
    // the room and the missed reliable events after `lastSeq` to `s`.
    void Resume(const std::shared_ptr<Session>& s, std::string_view token, std::uint32_t lastSeq, Done done);

    void JoinRandom(const std::shared_ptr<Session>& s, Done done);
    void CreateRoom(const std::shared_ptr<Session>& s, std::string_view name, unsigned maxPlayers, Done done);
    void JoinRandomOrCreate(const std::shared_ptr<Session>& s, std::string_view name, unsigned maxPlayers, Done done);
    // After a redirect from another node: the seat its ticket holds here.
    void ClaimSeat(const std::shared_ptr<Session>& s, std::string_view ticket, Done done);
    Outcome SetOpen(const std::shared_ptr<Session>& s, bool open);
    Outcome Leave(const std::shared_ptr<Session>& s);
    void SetNickname(const std::shared_ptr<Session>& s, std::string_view nickname);
    Outcome Ack(const std::shared_ptr<Session>& s, std::uint32_t seq);
    // Sends more of a rejoin's missed events while the connection's queue has room for them.
    void ContinueReplay(const std::shared_ptr<Session>& s);
    Outcome Relay(const std::shared_ptr<Session>& s, const ClientRequest& req);
    // A quiet seat gives back the buffers its backlog kept for reuse.
    void ReleaseIdleMemory(Room& room, Seat& seat);

    // The connection is gone. With keepSeat the seat waits for a rejoin; else it is freed.
    void OnSessionEnded(const std::shared_ptr<Session>& s, bool keepSeat);

    // Frees the seats whose grace window has passed.
    void Sweep(std::chrono::steady_clock::time_point now);
    // Tells every connection the server is going down and closes all rooms.
    void Shutdown(std::string_view reason);

    std::size_t RoomCount();
    // The worker threads' loops; a new room goes to the one with the fewest rooms.
    void SetContexts(std::vector<boost::asio::io_context*> contexts);
    boost::asio::io_context* Context(unsigned thread) const { return _contexts.at(thread); }
    // The keep-alive clock of a worker thread's connections (used on that thread only).
    SessionSweep& Sweep(unsigned thread) { return *_sweeps.at(thread); }
    unsigned ThreadOf(const boost::asio::io_context* io) const;
    // Rooms are published there from now on (several nodes on one store).
    // Unnamed rooms then carry the node's id, so two nodes never publish the same made-up name.
    void SetDirectory(RedisLink* directory, std::string nodeId) {
        _directory = directory;
        _autoNamePrefix = "room-" + nodeId.substr(0, 8) + "-";
    }

private:
    Outcome CheckNotInRoom(const Session& s) const;
    Outcome CheckRoomRequest(std::string_view name, unsigned maxPlayers) const;
    void JoinLocked(const std::shared_ptr<Session>& s, std::shared_ptr<Room> room,
                    bool created);  // by value: it may leave _joinable
    // Matching through the shared directory (several nodes), called without the mutex: `search`
    // looks for a free seat first, `create` allows a new room here. FinishMatch applies Redis's
    // answer on the session's thread.
    void MatchShared(const std::shared_ptr<Session>& s, std::string_view name, unsigned maxPlayers, bool create,
                     bool search, Done done);
    Outcome FinishMatch(const std::shared_ptr<Session>& s, const std::string& newName, unsigned maxPlayers, bool create,
                        const std::string& ticket, bool matched, const RedisLink::Match& m, const std::string& error);
    Outcome FinishClaim(const std::shared_ptr<Session>& s, bool claimed, const std::string& room);
    // A rejoin of a seat this node holds (askDirectory: not known here, the directory is asked).
    Outcome ResumeHere(const std::shared_ptr<Session>& s, std::string_view token, std::uint32_t lastSeq,
                       bool& askDirectory);
    void DropRoomLocked(const std::shared_ptr<Room>& room);  // takes an empty room out
    std::shared_ptr<Room> CreateLocked(std::string_view name, unsigned maxPlayers, unsigned preferThread);
    void RemoveSeatLocked(const std::shared_ptr<Room>& room, const std::shared_ptr<Seat>& seat);
    void UpdateJoinableLocked(const std::shared_ptr<Room>& room);
    void SendRoomLocked(Session& s, const Room& room, const Seat& seat, bool created);
    void FillReplayLocked(Seat& seat, Session& s);  // under the room's mutex

    const ServerSettings& _settings;
    Metrics& _metrics;

    std::mutex _mutex;
    std::uint64_t _nextRoomId = 1;
    std::unordered_map<std::string, std::shared_ptr<Room>> _rooms;  // by name
    std::map<std::uint64_t, std::shared_ptr<Room>> _joinable;       // open with a free seat, oldest first
    // Keyed by a view of the seat's own token (a seat's token never changes), so the token is
    // not held twice.
    std::unordered_map<std::string_view, std::weak_ptr<Seat>> _seatsByToken;
    std::vector<std::weak_ptr<Seat>> _away;  // seats in their grace window
    std::unordered_map<std::uint64_t, std::weak_ptr<Session>> _sessions;
    bool _shuttingDown = false;
    RedisLink* _directory = nullptr;
    // Rooms this node is making on the directory right now (a join may be told to sit there
    // before the maker is back): name -> the maximum asked for, and how many are making it.
    struct Creating {
        unsigned maxPlayers = 0;
        unsigned count = 0;
    };
    std::unordered_map<std::string, Creating> _creating;
    std::string _autoNamePrefix = "room-";
    std::vector<boost::asio::io_context*> _contexts;
    std::vector<std::unique_ptr<SessionSweep>> _sweeps;
    std::vector<unsigned> _roomsOnThread;
};

}  // namespace ob
