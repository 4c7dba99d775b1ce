/*
 * Seats sessions in rooms, relays events between the seats, and can hold a dropped player's seat
 * until it is resumed or expires. The lobby mutex guards the tables of rooms, tokens and away
 * seats, a room's mutex guards its seats, and code that needs both takes the lobby's first.
 * Requests for a room are decided from the local tables or, when a directory is set, by
 * MatchShared and FinishMatch; both ways end in JoinLocked. Relay numbers reliable events per
 * receiver and keeps them in the seat's backlog until Ack, so that ResumeHere and ContinueReplay
 * can send them again. OnSessionEnded parks seats in _away, and Sweep removes those that ran out.
 */
#include "Lobby.h"

#include <algorithm>
#include <optional>

#include "RedisLink.h"
#include "ServerLog.h"
#include "Session.h"
#include "SessionToken.h"

namespace ob {

namespace {

// Scratch buffer for encoding, one per thread, so it needs no lock. A frame in it must be queued
// before the next encode on the same thread overwrites it.
thread_local std::vector<std::uint8_t> t_frame;

// Seats numbered 1, 2 and 4 give 3, so numbers of players who left are used again. 0 means that 1
// to 255 are all taken. The caller holds the room's mutex, otherwise two joins could pick the same
// number.
std::uint8_t LowestFreeNumber(const Room& room) {
    for (unsigned n = 1; n < 256; ++n) {
        bool used = false;
        for (const auto& s : room.seats) used = used || s->number == n;
        if (!used) return static_cast<std::uint8_t>(n);
    }
    return 0;
}

}  // namespace

// The table holds sessions weakly and does not keep a connection alive; OnSessionEnded takes the
// entry out, and Shutdown skips those that no longer lock.
void Lobby::AddSession(const std::shared_ptr<Session>& s) {
    std::lock_guard lock(_mutex);
    _sessions[s->Id()] = s;
}

Lobby::Outcome Lobby::CheckNotInRoom(const Session& s) const {
    if (s.room) return {RealtimeError::AlreadyInRoom, "already in room \"" + s.room->name + "\"; leave it first"};
    return {};
}

// An empty name passes on purpose: it asks for an automatic name, which CreateLocked or
// MatchShared makes up. The player limit has no such default and must lie within the configured
// range.
Lobby::Outcome Lobby::CheckRoomRequest(std::string_view name, unsigned maxPlayers) const {
    if (!name.empty() && !IsValidName(name, _settings.maxNameBytes))
        return {RealtimeError::BadRoomName, "room name must be 1.." + std::to_string(_settings.maxNameBytes) +
                                                " bytes of UTF-8 text without control characters"};
    if (maxPlayers < 1 || maxPlayers > _settings.maxPlayersPerRoom)
        return {RealtimeError::BadMaxPlayers,
                "maximum player count must be within 1.." + std::to_string(_settings.maxPlayersPerRoom)};
    return {};
}

// The list covers every seat in the room, the receiver's own included, so a new seat must be in
// room.seats before this is called. The caller holds the room's mutex while the seats are read.
void Lobby::SendRoomLocked(Session& s, const Room& room, const Seat& seat, bool created) {
    std::vector<RealtimePlayer> players;
    players.reserve(room.seats.size());
    for (const auto& other : room.seats) players.push_back({other->number, other->nickname});
    EncodeJoinedRoom(t_frame, room.name, seat.number, room.maxPlayers, room.open, created, players);
    s.Enqueue(t_frame, true);
}

// Must run before rooms exist, because the counts per thread start at zero and DropRoomLocked
// would take off rooms that were never counted. The sweep period follows the shorter time-out:
// idle 30000 ms and hello 10000 ms give min(250, 3750, 2500) = 250 ms, while idle 400 ms and hello
// 1000 ms give min(250, 50, 250) = 50 ms. It never falls below 10 ms.
void Lobby::SetContexts(std::vector<boost::asio::io_context*> contexts) {
    _contexts = std::move(contexts);
    _roomsOnThread.assign(_contexts.size(), 0);
    // Fine enough for the shortest time-out it serves, at most four ticks a second.
    const unsigned periodMs =
        std::clamp(std::min({250u, _settings.idleTimeoutMs / 8, _settings.helloTimeoutMs / 4}), 10u, 250u);
    _sweeps.clear();
    for (auto* io : _contexts)
        _sweeps.push_back(std::make_unique<SessionSweep>(*io, std::chrono::milliseconds(periodMs)));
}

// A context that is not in the list counts as thread 0.
unsigned Lobby::ThreadOf(const boost::asio::io_context* io) const {
    for (unsigned i = 0; i < _contexts.size(); ++i)
        if (_contexts[i] == io) return i;
    return 0;
}

std::shared_ptr<Room> Lobby::CreateLocked(std::string_view name, unsigned maxPlayers, unsigned preferThread) {
    auto room = std::make_shared<Room>();
    if (!_roomsOnThread.empty()) {
        // The thread with the fewest rooms; the maker's own when it is among them (no move).
        unsigned best = preferThread < _roomsOnThread.size() ? preferThread : 0;
        // The strict comparison lets the preferred thread win a tie: with counts 2, 1, 1 and
        // thread 2 preferred, thread 2 stays; with counts 0, 1, 1 the room goes to thread 0.
        for (unsigned i = 0; i < _roomsOnThread.size(); ++i)
            if (_roomsOnThread[i] < _roomsOnThread[best]) best = i;
        room->thread = best;
        _roomsOnThread[best]++;
    }
    room->id = _nextRoomId++;
    room->name = name.empty() ? _autoNamePrefix + std::to_string(room->id) : std::string(name);
    room->maxPlayers = static_cast<std::uint8_t>(maxPlayers);
    _rooms.emplace(room->name, room);
    _metrics.roomsCurrent++;
    _metrics.roomsCreatedTotal++;
    return room;
}

// Puts a session in a new seat. The caller holds the lobby mutex and has made sure that the
// session sits nowhere else and that the room has a place for it; neither is checked here.
void Lobby::JoinLocked(const std::shared_ptr<Session>& s, std::shared_ptr<Room> room, bool created) {
    auto seat = std::make_shared<Seat>();
    seat->nickname = s->nickname;
    seat->token = std::move(s->token);  // one copy of it while seated: the seat's
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    s->token.clear();
    seat->room = room;
    seat->session = s;
    // From here on this backlog's held memory counts toward the server-wide total that Relay
    // checks before it stores another event.
    seat->backlog.SetAccount(&_metrics.backlogBytes);
    {
        std::lock_guard roomLock(room->mutex);
        seat->number = LowestFreeNumber(*room);
        // The others are told before the new seat joins the list, so the newcomer gets no notice
        // about itself. Its own room message follows after the push, because that one has to list
        // it.
        for (const auto& other : room->seats) {
            if (!other->session) continue;
            EncodePlayerChange(t_frame, ServerOp::PlayerEntered, seat->number, seat->nickname, false);
            other->session->Enqueue(t_frame, true);
        }
        room->seats.push_back(seat);
        SendRoomLocked(*s, *room, *seat, created);
    }
    s->room = room;
    s->seat = seat;
    _seatsByToken.erase(seat->token);  // the key must be this seat's own string
    // emplace does nothing when the key is already present, so without the erase above an older
    // seat's entry under this token would stay and a rejoin would find the wrong seat.
    _seatsByToken.emplace(seat->token, seat);
    if (_directory) _directory->SeatTaken(seat->token);
    UpdateJoinableLocked(room);
    std::string f;
    ServerLog::Field(f, "conn", static_cast<long long>(s->Id()));
    ServerLog::Field(f, "room", room->name);
    ServerLog::Field(f, "player", seat->number);
    ServerLog::Field(f, "created", created ? "true" : "false");
    ServerLog::Write(ServerLogLevel::Debug, "room_join", f);
}

// Call this after a change to the seats or the open flag, with the lobby mutex held. It keeps
// _joinable equal to the rooms that are open and have a free seat, which is why JoinRandom can
// take the first entry without checking it. Repeated calls change nothing, as emplace and erase
// ignore what is already so. During a shutdown no room is joinable and the directory gets no
// update from here.
void Lobby::UpdateJoinableLocked(const std::shared_ptr<Room>& room) {
    if (room->open && room->seats.size() < room->maxPlayers && !_shuttingDown) _joinable.emplace(room->id, room);
    else _joinable.erase(room->id);
    if (_directory && !_shuttingDown)
        _directory->RoomChanged(room->name, room->open, static_cast<unsigned>(room->seats.size()), room->maxPlayers);
}

void Lobby::RemoveSeatLocked(const std::shared_ptr<Room>& room, const std::shared_ptr<Seat>& seat) {
    bool empty;
    {
        std::lock_guard roomLock(room->mutex);
        room->seats.erase(std::remove(room->seats.begin(), room->seats.end(), seat), room->seats.end());
        seat->session.reset();
        // The answer stays true after the room's mutex is released: seats are added and removed
        // only under the lobby mutex, which the caller holds.
        empty = room->seats.empty();
    }
    auto it = _seatsByToken.find(seat->token);
    // The token may by now lead to a newer seat, and that entry must stay. Only the entry that
    // still points at this seat is removed and reported to the directory.
    if (it != _seatsByToken.end() && it->second.lock() == seat) {
        _seatsByToken.erase(it);
        if (_directory) _directory->SeatGone(seat->token);
    }
    if (empty) {
        DropRoomLocked(room);
    } else {
        UpdateJoinableLocked(room);
        if (_directory) _directory->SeatFreed(room->name);
    }
}

// Both the name and the room object must match before the counters go down, so a second call for
// the same room, or one for a room whose name now belongs to another, does not count twice.
void Lobby::DropRoomLocked(const std::shared_ptr<Room>& room) {
    _joinable.erase(room->id);
    auto byName = _rooms.find(room->name);
    if (byName != _rooms.end() && byName->second == room) {
        _rooms.erase(byName);
        if (room->thread < _roomsOnThread.size()) _roomsOnThread[room->thread]--;
        _metrics.roomsCurrent--;
        if (_directory) _directory->RoomRemoved(room->name);
    }
}

// Looks for the seat on this node first and answers at once when that settles it. Otherwise the
// directory is asked, only to give a more exact reason: each branch of its answer is a refusal.
// That answer arrives in a callback and is passed to the session's own thread before done runs.
void Lobby::Resume(const std::shared_ptr<Session>& s, std::string_view token, std::uint32_t lastSeq, Done done) {
    bool askDirectory = false;
    Outcome o = ResumeHere(s, token, lastSeq, askDirectory);
    if (!askDirectory) return done(std::move(o));
    // Several nodes: the shared directory knows which node held the seat, and whether it lives.
    _directory->SeatOwner(std::string(token), [s, self = _directory->NodeId(), done = std::move(done)](
                                                  bool ok, std::string node, bool alive, RedisLink::Failure) mutable {
        // The order matters: a failed lookup says nothing about the owner, so it is handled first.
        // A stopped node is told apart from a living one next. What remains is no owner, or this
        // node itself, which has already found that it holds no such seat.
        Outcome refusal;
        if (!ok)
            refusal = {RealtimeError::SessionExpired,
                       "this session's seat is gone (the room directory cannot be reached)"};
        else if (!node.empty() && node != self && !alive)
            refusal = {RealtimeError::SessionExpired,
                       "the server that held this seat (node " + node.substr(0, 8) + ") has stopped; its room is gone"};
        else if (!node.empty() && node != self)
            refusal = {RealtimeError::SessionExpired,
                       "this seat is held by another server (node " + node.substr(0, 8) + ")"};
        else
            refusal = {RealtimeError::SessionExpired,
                       "this session's seat is gone (unknown token or grace window over)"};
        s->RunOnOwnThread(
            [done = std::move(done), refusal = std::move(refusal)]() mutable { done(std::move(refusal)); });
    });
}

// Attaches a session to the seat its token names, whether that seat is waiting or still has a
// connection. askDirectory is set only when no seat was found here and a directory exists; the
// empty outcome returned with it is not a success. Every other return is final.
Lobby::Outcome Lobby::ResumeHere(const std::shared_ptr<Session>& s, std::string_view token, std::uint32_t lastSeq,
                                 bool& askDirectory) {
    std::unique_lock lock(_mutex);
    if (_shuttingDown) return {RealtimeError::ShuttingDown, "the server is shutting down"};
    auto it = _seatsByToken.find(token);
    std::shared_ptr<Seat> seat = it == _seatsByToken.end() ? nullptr : it->second.lock();
    std::shared_ptr<Room> room = seat ? seat->room.lock() : nullptr;
    // A lost seat is refused because Relay has emptied its backlog, so the missed events can no
    // longer be replayed in order.
    if (!seat || !room || seat->lost || !SessionToken::Equal(seat->token, token)) {
        if (!seat && _directory) {
            askDirectory = true;
            return {};
        }
        return {RealtimeError::SessionExpired, "this session's seat is gone (unknown token or grace window over)"};
    }
    std::shared_ptr<Session> old;
    {
        std::lock_guard roomLock(room->mutex);
        // The deadline counts only while no session is attached. It is set when a connection ends,
        // so on a seat that is still connected it may be unset or left over from an earlier drop.
        if (std::chrono::steady_clock::now() >= seat->graceDeadline && !seat->session)
            return {RealtimeError::SessionExpired, "the grace window of this seat is over"};
        old = seat->session;
        seat->session = s;
        s->room = room;
        s->seat = seat;
        if (!s->nickname.empty()) seat->nickname = s->nickname;
        s->nickname = seat->nickname;
        // The client gets the welcome, then the room, then the missed events. All are queued under
        // the room's mutex, so no relayed event can slip in between.
        EncodeWelcome(t_frame, seat->token, true);
        s->Enqueue(t_frame, true);
        SendRoomLocked(*s, *room, *seat, false);
        while (!seat->backlog.Empty() && seat->backlog.Front().seq <= lastSeq) seat->backlog.PopFront();
        seat->backlog.Trim();
        // The missed events may be more than the send queue holds: they go out as it drains.
        seat->replayFrom = seat->backlog.Empty() ? 0 : seat->backlog.Front().seq;
        seat->replaying = seat->replayFrom != 0;
        FillReplayLocked(*seat, *s);
        // On a takeover the room mates never saw this player leave, so there is no return to
        // announce. After a drop they were told, and now hear that the player is back.
        if (!old) {
            for (const auto& other : room->seats) {
                if (other == seat || !other->session) continue;
                EncodePlayerChange(t_frame, ServerOp::PlayerEntered, seat->number, seat->nickname, false);
                other->session->Enqueue(t_frame, true);
            }
        }
    }
    // The seat already points at the new session here. When the old one ends, OnSessionEnded sees
    // that the seat is no longer its own and leaves it alone.
    if (old) old->Supersede();
    _metrics.rejoins++;
    std::string f;
    ServerLog::Field(f, "conn", static_cast<long long>(s->Id()));
    ServerLog::Field(f, "room", room->name);
    ServerLog::Field(f, "player", seat->number);
    ServerLog::Field(f, "token", SessionToken::Redact(seat->token));
    ServerLog::Field(f, "takeover", old ? "true" : "false");
    ServerLog::Write(ServerLogLevel::Info, "rejoin", f);
    return {};
}

// create allows a new room to be made and search allows an existing one to be used: JoinRandom
// passes only search, CreateRoom only create, and JoinRandomOrCreate both. The caller must have
// released the lobby mutex, as it is taken here.
void Lobby::MatchShared(const std::shared_ptr<Session>& s, std::string_view name, unsigned maxPlayers, bool create,
                        bool search, Done done) {
    // The script on Redis takes a round trip: it runs on the link's thread, and its outcome is
    // applied on the asking session's own thread when it is back, so neither the lobby mutex
    // nor the session's worker thread waits for it.
    std::string newName;
    {
        std::lock_guard lock(_mutex);
        if (_shuttingDown) return done({RealtimeError::ShuttingDown, "the server is shutting down"});
        if (create) {
            // Rooms still being made count too, otherwise requests waiting for the directory could
            // pass the limit together: with a limit of 10, 8 rooms and 2 names in the making, the
            // next request is refused.
            if (_rooms.size() + _creating.size() >= _settings.maxRooms)
                return done({RealtimeError::ServerFull, "room limit reached"});
            newName = name.empty() ? _autoNamePrefix + std::to_string(_nextRoomId++) : std::string(name);
            // Requests for the same name share one entry, and count tells how many are still
            // waiting. The entry goes when the last of them is back in FinishMatch.
            auto& c = _creating[newName];
            c.maxPlayers = maxPlayers;
            c.count++;
        }
    }
    std::string ticket = SessionToken::Generate();
    _directory->MatchRoom(newName, maxPlayers, ticket, search,
                          [this, s, newName, maxPlayers, create, ticket, done = std::move(done)](
                              bool matched, RedisLink::Match m, RedisLink::Failure failure) mutable {
                              s->RunOnOwnThread([this, s, newName = std::move(newName), maxPlayers, create,
                                                 ticket = std::move(ticket), done = std::move(done), matched,
                                                 m = std::move(m), failure = std::move(failure)]() mutable {
                                  done(FinishMatch(s, newName, maxPlayers, create, ticket, matched, m, failure.reason));
                              });
                          });
}

// Applies the directory's answer on this node. The lobby was unlocked during the round trip, so
// rooms may have come or gone and the session may have ended; everything is looked up anew.
Lobby::Outcome Lobby::FinishMatch(const std::shared_ptr<Session>& s, const std::string& newName, unsigned maxPlayers,
                                  bool create, const std::string& ticket, bool matched, const RedisLink::Match& m,
                                  const std::string& error) {
    std::lock_guard lock(_mutex);
    // Another session of this node may have been told to sit in the room this one is making:
    // whichever comes back first makes the room here.
    std::optional<unsigned> creatingMax;
    // This comes before the first return, so a failed or refused request also frees its share of
    // the room limit.
    if (create) {
        auto c = _creating.find(newName);
        if (c != _creating.end() && --c->second.count == 0) _creating.erase(c);
    }
    if (!matched) {
        std::string f;
        ServerLog::Field(f, "error", error);
        // An outage is logged once by the link; each refused request only at debug level.
        ServerLog::Write(ServerLogLevel::Debug, "directory_failed", f);
        return {RealtimeError::ServerFull, "the room directory cannot be reached"};
    }
    switch (m.kind) {
        case RedisLink::Match::NoRoom: return {RealtimeError::NoOpenRoom, "no open room with a free seat"};
        case RedisLink::Match::NameTaken:
            return {RealtimeError::RoomNameTaken, "a room named \"" + m.room + "\" already exists"};
        case RedisLink::Match::Created: creatingMax = maxPlayers; break;
        case RedisLink::Match::Joined: break;
    }
    // An empty outcome is a success here although no seat was taken: the redirect is the client's
    // answer, and the ticket in it is the one the directory got with the request.
    if (m.node != _directory->NodeId()) {
        // The room lives on another node: the client goes there with a ticket for its seat.
        EncodeRedirect(t_frame, m.address, ticket);
        s->Enqueue(t_frame, true);
        std::string f;
        ServerLog::Field(f, "conn", static_cast<long long>(s->Id()));
        ServerLog::Field(f, "room", m.room);
        ServerLog::Field(f, "node", m.node);
        ServerLog::Write(ServerLogLevel::Debug, "redirect", f);
        return {};
    }
    // Session A makes a room for 4 and session B is told to join it. If B's answer is applied
    // first, the room is not in _rooms yet, but A's entry in _creating supplies the 4 and B makes
    // the room. A then finds it and joins.
    if (!creatingMax) {
        if (auto c = _creating.find(m.room); c != _creating.end()) creatingMax = c->second.maxPlayers;
    }
    std::shared_ptr<Room> room;
    if (auto it = _rooms.find(m.room); it != _rooms.end()) room = it->second;
    else if (creatingMax) room = CreateLocked(m.room, *creatingMax, s->Thread());
    if (!room) {
        // The directory has already counted a seat for this session, so it is handed back;
        // otherwise the room would look fuller than it is.
        _directory->SeatFreed(m.room);
        return {RealtimeError::NoOpenRoom, "the room found has just gone"};
    }
    if (_shuttingDown || s->Ended()) {
        // Nobody takes the seat the script gave (the session went while Redis answered).
        if (room->seats.empty()) DropRoomLocked(room);
        else _directory->SeatFreed(m.room);
        return {RealtimeError::ShuttingDown, "the server is shutting down"};
    }
    // The created flag follows the directory's answer, not which session happened to make the room
    // object here.
    JoinLocked(s, room, m.kind == RedisLink::Match::Created);
    return {};
}

// Second half of a redirect: the client brings the ticket it got from another node. The lobby
// mutex is held for the checks only and is free while the directory answers; FinishClaim takes it
// again.
void Lobby::ClaimSeat(const std::shared_ptr<Session>& s, std::string_view ticket, Done done) {
    {
        std::lock_guard lock(_mutex);
        if (auto o = CheckNotInRoom(*s); !o.Ok()) return done(std::move(o));
        if (!_directory) return done({RealtimeError::SessionExpired, "this server hands out no seat tickets"});
    }
    _directory->ClaimTicket(
        std::string(ticket), [this, s, done = std::move(done)](bool ok, std::string room, RedisLink::Failure) mutable {
            s->RunOnOwnThread([this, s, ok, room = std::move(room), done = std::move(done)]() mutable {
                done(FinishClaim(s, ok, room));
            });
        });
}

Lobby::Outcome Lobby::FinishClaim(const std::shared_ptr<Session>& s, bool claimed, const std::string& room) {
    if (!claimed) return {RealtimeError::ServerFull, "the room directory cannot be reached"};
    std::lock_guard lock(_mutex);
    // A claim that succeeded but names no room is treated like a room that is not here: the ticket
    // gives no seat.
    auto it = room.empty() ? _rooms.end() : _rooms.find(room);
    if (_shuttingDown || s->Ended()) {
        if (it != _rooms.end()) _directory->SeatFreed(room);  // the claimed seat is given back
        return {RealtimeError::ShuttingDown, "the server is shutting down"};
    }
    if (it == _rooms.end()) return {RealtimeError::SessionExpired, "the seat ticket is unknown, used or expired"};
    JoinLocked(s, it->second, false);
    return {};
}

void Lobby::JoinRandom(const std::shared_ptr<Session>& s, Done done) {
    std::unique_lock lock(_mutex);
    if (auto o = CheckNotInRoom(*s); !o.Ok()) return done(std::move(o));
    if (_directory) {
        // MatchShared locks the mutex itself, so it must be free before the call.
        lock.unlock();
        return MatchShared(s, {}, 2, false, true, std::move(done));
    }
    if (_joinable.empty()) return done({RealtimeError::NoOpenRoom, "no open room with a free seat"});
    JoinLocked(s, _joinable.begin()->second, false);
    done({});
}

void Lobby::CreateRoom(const std::shared_ptr<Session>& s, std::string_view name, unsigned maxPlayers, Done done) {
    std::unique_lock lock(_mutex);
    if (_shuttingDown) return done({RealtimeError::ShuttingDown, "the server is shutting down"});
    if (auto o = CheckNotInRoom(*s); !o.Ok()) return done(std::move(o));
    if (auto o = CheckRoomRequest(name, maxPlayers); !o.Ok()) return done(std::move(o));
    // This table knows only the rooms of this node. With a directory the check merely saves a
    // round trip for a name that is taken here; the final word is the directory's.
    if (!name.empty() && _rooms.count(std::string(name)))
        return done({RealtimeError::RoomNameTaken, "a room named \"" + std::string(name) + "\" already exists"});
    if (_directory) {
        // The name must be free on every node: the shared directory decides, in one step.
        lock.unlock();
        return MatchShared(s, name, maxPlayers, true, false, std::move(done));
    }
    if (_rooms.size() >= _settings.maxRooms) return done({RealtimeError::ServerFull, "room limit reached"});
    JoinLocked(s, CreateLocked(name, maxPlayers, s->Thread()), true);
    done({});
}

void Lobby::JoinRandomOrCreate(const std::shared_ptr<Session>& s, std::string_view name, unsigned maxPlayers,
                               Done done) {
    std::unique_lock lock(_mutex);
    if (_shuttingDown) return done({RealtimeError::ShuttingDown, "the server is shutting down"});
    if (auto o = CheckNotInRoom(*s); !o.Ok()) return done(std::move(o));
    if (auto o = CheckRoomRequest(name, maxPlayers); !o.Ok()) return done(std::move(o));
    if (_directory) {
        lock.unlock();
        return MatchShared(s, name, maxPlayers, true, true, std::move(done));
    }
    // An open room wins over the requested name, so a taken name or a full server matters only
    // when there is nothing to join.
    if (!_joinable.empty()) {
        JoinLocked(s, _joinable.begin()->second, false);
        return done({});
    }
    if (!name.empty() && _rooms.count(std::string(name)))
        return done({RealtimeError::RoomNameTaken, "a room named \"" + std::string(name) + "\" already exists"});
    if (_rooms.size() >= _settings.maxRooms) return done({RealtimeError::ServerFull, "room limit reached"});
    JoinLocked(s, CreateLocked(name, maxPlayers, s->Thread()), true);
    done({});
}

// Any seated player may open or close the room, and the one who asks gets the change message as
// well. The list of joinable rooms is updated after the room's mutex is released but still under
// the lobby mutex, so no join can use the old state.
Lobby::Outcome Lobby::SetOpen(const std::shared_ptr<Session>& s, bool open) {
    std::lock_guard lock(_mutex);
    if (!s->room) return {RealtimeError::NotInRoom, "not in a room"};
    auto room = s->room;
    {
        std::lock_guard roomLock(room->mutex);
        room->open = open;
        EncodeRoomOpenChanged(t_frame, open);
        for (const auto& seat : room->seats)
            if (seat->session) seat->session->Enqueue(t_frame, true);
    }
    UpdateJoinableLocked(room);
    return {};
}

Lobby::Outcome Lobby::Leave(const std::shared_ptr<Session>& s) {
    std::lock_guard lock(_mutex);
    if (!s->room) return {RealtimeError::NotInRoom, "not in a room"};
    // These copies keep the room and the seat alive through the removal and the resets below; the
    // seat is still needed for its token at the end.
    auto room = s->room;
    auto seat = s->seat;
    {
        std::lock_guard roomLock(room->mutex);
        for (const auto& other : room->seats) {
            if (other == seat || !other->session) continue;
            EncodePlayerChange(t_frame, ServerOp::PlayerLeft, seat->number, seat->nickname, false);
            other->session->Enqueue(t_frame, true);
        }
    }
    RemoveSeatLocked(room, seat);
    s->room.reset();
    s->seat.reset();
    s->token = seat->token;  // back with the connection, for its next room
    EncodeServerOp(t_frame, ServerOp::LeftRoom);
    s->Enqueue(t_frame, true);
    return {};
}

// The seat has its own copy of the name, which later joins and leaves announce, so both are
// changed. Room mates get no message about it.
void Lobby::SetNickname(const std::shared_ptr<Session>& s, std::string_view nickname) {
    std::lock_guard lock(_mutex);
    s->nickname = std::string(nickname);
    if (s->room) {
        std::lock_guard roomLock(s->room->mutex);
        s->seat->nickname = s->nickname;
    }
    EncodeNicknameSet(t_frame, nickname);
    s->Enqueue(t_frame, true);
}

// An acknowledgement covers everything up to seq: with 5 to 10 kept, 7 drops 5, 6 and 7, and a
// repeated 7 drops nothing. A number beyond the last one given out is refused before anything is
// dropped. Only the room's mutex is taken, so this does not wait for the lobby.
Lobby::Outcome Lobby::Ack(const std::shared_ptr<Session>& s, std::uint32_t seq) {
    auto room = s->room;
    if (!room) return {};  // events of a room left a moment ago may still be acknowledged
    std::lock_guard roomLock(room->mutex);
    Seat& seat = *s->seat;
    if (seq > seat.outSeq)
        return {RealtimeError::BadSequence, "acknowledged sequence " + std::to_string(seq) +
                                                " is beyond the last one sent (" + std::to_string(seat.outSeq) + ")"};
    auto& backlog = seat.backlog;
    while (!backlog.Empty() && backlog.Front().seq <= seq) backlog.PopFront();
    backlog.Trim();
    return {};
}

void Lobby::FillReplayLocked(Seat& seat, Session& s) {
    // Half the queue is left to new traffic. With a maximum of 1000 the budget is 500, so at 450
    // queued bytes a frame of 60 has to wait. An empty queue takes a frame of any size here,
    // otherwise one above the budget would stall the replay for good.
    const std::size_t budget = _settings.maxQueuedBytes / 2;
    while (seat.replayFrom != 0) {
        auto& backlog = seat.backlog;
        const std::uint32_t first = backlog.Empty() ? 0 : backlog.Front().seq;
        // Relay stores consecutive numbers, so a frame's index is its number minus the first one.
        // With 8, 9 and 10 kept, 11 gives index 3 of 3 and the replay is over.
        if (backlog.Empty() || seat.replayFrom < first || seat.replayFrom - first >= backlog.Size()) {
            seat.replayFrom = 0;  // everything kept has been sent: the relay takes over again
            seat.replaying = false;
            return;
        }
        const auto& frame = backlog.At(seat.replayFrom - first).bytes;
        const std::size_t queued = s.QueuedBytes();
        if (queued > 0 && queued + frame.size() > budget) return;  // the next write's completion continues
        // replayFrom has not moved yet, so a frame that was not queued is tried again on the next
        // call.
        if (!s.Enqueue(frame, true)) return;
        _metrics.eventsRelayed++;
        ++seat.replayFrom;
    }
}

void Lobby::ContinueReplay(const std::shared_ptr<Session>& s) {
    auto room = s->room;
    auto seat = s->seat;
    if (!room || !seat) return;
    std::lock_guard roomLock(room->mutex);
    // A session that lost its seat to a rejoin may still get here; it must not advance the replay
    // of its successor.
    if (seat->session == s) FillReplayLocked(*seat, *s);
}

// Takes only the room's mutex, so rooms do not hold each other up. Holding it for the whole loop
// gives every receiver the events in the same order.
Lobby::Outcome Lobby::Relay(const std::shared_ptr<Session>& s, const ClientRequest& req) {
    auto room = s->room;
    if (!room) return {RealtimeError::NotInRoom, "events can only be raised inside a room"};
    const std::uint8_t sender = s->seat->number;
    std::lock_guard roomLock(room->mutex);
    for (const auto& other : room->seats) {
        if (req.receivers == Receivers::Others && other == s->seat) continue;
        if (req.flag) {
            if (other->lost) continue;
            // Each receiver has its own numbering, so the event is encoded anew for each one. The
            // number is only tried here and counts once the limits below are passed, so a refused
            // event uses none up.
            EncodeEvent(t_frame, req.code, sender, other->outSeq + 1, req.values);
            const std::size_t size = t_frame.size();
            // Three limits apply: events per seat, bytes per seat, and bytes held by all backlogs
            // together. The shared counter is signed, and a negative value turned into size_t
            // would be huge, so it is raised to 0 first.
            if (other->backlog.Size() >= _settings.maxBacklog ||
                other->backlog.Bytes() + size > _settings.maxBacklogBytes ||
                static_cast<std::size_t>(
                    std::max<std::int64_t>(0, _metrics.backlogBytes.load(std::memory_order_relaxed))) +
                        size >
                    _settings.maxBacklogTotalBytes) {
                // The receiver does not acknowledge (or the server holds all it may): it cannot
                // be kept in order any more. What it held is given back at once.
                other->lost = true;
                other->backlog.Clear();
                other->backlog.Trim();
                if (other->session)
                    other->session->Kick(RealtimeError::BacklogOverflow, "too many unacknowledged reliable events");
                continue;
            }
            const std::uint32_t seq = ++other->outSeq;
            // Stored before the session is looked at, so a player who is away still collects
            // reliable events for the rejoin.
            other->backlog.Push(seq, t_frame);
            // While a rejoin's replay runs, the replay sends this one in its turn.
            if (other->session && other->replayFrom == 0 && other->session->Enqueue(t_frame, true))
                _metrics.eventsRelayed++;
        } else if (other->session) {
            // Sequence 0 marks an unreliable event. It is not kept: a player who is away misses
            // it, and one whose queue refuses it counts as a drop.
            EncodeEvent(t_frame, req.code, sender, 0, req.values);
            if (other->session->Enqueue(t_frame, false)) _metrics.eventsRelayed++;
            else _metrics.eventsDropped++;
        }
    }
    return {};
}

// With a slack of 0 the spare buffers go too; events not yet acknowledged stay.
void Lobby::ReleaseIdleMemory(Room& room, Seat& seat) {
    std::lock_guard roomLock(room.mutex);
    seat.backlog.Trim(0);
}

// Session and seat point at each other with owning pointers, so both links are cut here, or
// neither object would ever be freed. If a rejoin has taken the seat, only the session's side is
// cleared.
void Lobby::OnSessionEnded(const std::shared_ptr<Session>& s, bool keepSeat) {
    std::lock_guard lock(_mutex);
    _sessions.erase(s->Id());
    auto room = s->room;
    auto seat = s->seat;
    s->room.reset();
    s->seat.reset();
    if (!room || !seat) return;
    bool keep;
    {
        std::lock_guard roomLock(room->mutex);
        if (seat->session != s) return;  // already taken over by a rejoin
        // A seat is kept only if the caller wants it, a grace window is configured and the server
        // is not stopping. The same flag goes to the room mates, so they can tell a drop from a
        // final leave.
        keep = keepSeat && _settings.graceMs > 0 && !_shuttingDown;
        seat->session.reset();
        seat->graceDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(_settings.graceMs);
        for (const auto& other : room->seats) {
            if (other == seat || !other->session) continue;
            EncodePlayerChange(t_frame, ServerOp::PlayerLeft, seat->number, seat->nickname, keep);
            other->session->Enqueue(t_frame, true);
        }
    }
    // _away holds the seat weakly; the room's seat list keeps it alive meanwhile.
    if (keep) _away.push_back(seat);
    else RemoveSeatLocked(room, seat);
}

// Goes through the away seats once and packs those still waiting to the front: if B of A, B, C has
// returned, A and C move together and kept is 2. Seats that are gone, without a room or connected
// again just fall out of the list.
void Lobby::Sweep(std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(_mutex);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _away.size(); ++i) {
        auto seat = _away[i].lock();
        if (!seat) continue;
        auto room = seat->room.lock();
        bool expired, back;
        {
            if (!room) continue;
            std::lock_guard roomLock(room->mutex);
            back = seat->session != nullptr;
            // A seat whose backlog overflowed ends at once, without waiting for its deadline,
            // since it cannot be resumed any more.
            expired = !back && (seat->lost || now >= seat->graceDeadline);
        }
        if (back) continue;
        if (expired) {
            {
                // The room mates saw a drop; now the seat is gone for good.
                std::lock_guard roomLock(room->mutex);
                for (const auto& other : room->seats) {
                    if (other == seat || !other->session) continue;
                    EncodePlayerChange(t_frame, ServerOp::PlayerLeft, seat->number, seat->nickname, false);
                    other->session->Enqueue(t_frame, true);
                }
            }
            std::string f;
            ServerLog::Field(f, "room", room->name);
            ServerLog::Field(f, "player", seat->number);
            ServerLog::Field(f, "token", SessionToken::Redact(seat->token));
            ServerLog::Field(f, "reason", seat->lost ? "backlog overflow" : "grace window over");
            ServerLog::Write(ServerLogLevel::Info, "seat_expired", f);
            RemoveSeatLocked(room, seat);
            continue;
        }
        _away[kept++] = _away[i];
    }
    _away.resize(kept);
}

// The flag is set first, so requests that get the mutex later are refused. Seats are detached from
// their sessions here, so OnSessionEnded finds nothing of its own to remove when those sessions
// end afterwards.
void Lobby::Shutdown(std::string_view reason) {
    std::lock_guard lock(_mutex);
    _shuttingDown = true;
    for (auto& [id, weak] : _sessions)
        if (auto s = weak.lock()) s->ShutDown(std::string(reason));
    for (auto& [name, room] : _rooms) {
        std::lock_guard roomLock(room->mutex);
        for (auto& seat : room->seats) seat->session.reset();
        room->seats.clear();
    }
    // Taken off before the table is cleared, while its size is still known.
    _metrics.roomsCurrent -= static_cast<std::int64_t>(_rooms.size());
    _rooms.clear();
    std::fill(_roomsOnThread.begin(), _roomsOnThread.end(), 0u);
    _joinable.clear();
    _seatsByToken.clear();
    _away.clear();
}

std::size_t Lobby::RoomCount() {
    std::lock_guard lock(_mutex);
    return _rooms.size();
}

}  // namespace ob
