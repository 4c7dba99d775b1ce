/*
 * Turns game requests into protocol frames, and server frames into the state and callbacks the
 * game sees. An incoming frame first passes RealtimeLinkReader::Receive, which updates the session
 * memory and fills a RealtimeNotice; the transport queues the notice, and Apply later changes the
 * game-side state and calls the listener. Requests go the other way, through Send to the
 * transport's SendFrame. The two halves share no fields: each keeps its own token and nickname,
 * and notices carry the changes across.
 */
#include "platform/services/RealtimeProtocolClient.h"

#include "platform/core/Log.h"

namespace ob {

const char* RealtimeDisconnectCauseName(RealtimeDisconnectCause cause) {
    switch (cause) {
        case RealtimeDisconnectCause::ClientRequest: return "ClientRequest";
        case RealtimeDisconnectCause::ConnectFailed: return "ConnectFailed";
        case RealtimeDisconnectCause::Refused: return "Refused";
        case RealtimeDisconnectCause::ServerShutdown: return "ServerShutdown";
        case RealtimeDisconnectCause::Timeout: return "Timeout";
        case RealtimeDisconnectCause::ConnectionLost: return "ConnectionLost";
    }
    return "Unknown";
}

// The last colon separates the port, so earlier colons stay in the host: "[::1]:7350" gives the
// host "[::1]" and port 7350. Both outputs are written only on success.
bool SplitRealtimeAddress(const std::string& address, std::string& host, std::uint16_t& port) {
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    unsigned long p = 0;
    for (std::size_t i = colon + 1; i < address.size(); ++i) {
        if (address[i] < '0' || address[i] > '9') return false;
        p = p * 10 + static_cast<unsigned long>(address[i] - '0');
        // Checked after each digit, so p never grows past 655359 and a long run of digits cannot
        // overflow. "70000" fails at its fifth digit.
        if (p > 65535) return false;
    }
    // Catches port 0 and also an empty port as in "host:", where the loop never runs.
    if (p == 0) return false;
    host = address.substr(0, colon);
    port = static_cast<std::uint16_t>(p);
    return true;
}

RealtimeFrame RealtimeSessionMemory::Hello(const RealtimeSettings& settings, const std::string& nick, bool resume) {
    // A fresh connect must not present the previous session, so its hello carries an empty token
    // and sequence number 0.
    if (!resume) {
        token.clear();
        lastSeq = 0;
    }
    nickname = nick;
    RealtimeFrame hello;
    EncodeHello(hello, settings.appId, settings.appVersion, nick, token, lastSeq);
    return hello;
}

// Decodes into the caller's notice and updates the session memory at once, before the main thread
// sees anything. The returned step tells the transport whether to queue the notice, discard it or
// change nodes.
RealtimeLinkReader::Step RealtimeLinkReader::Receive(std::span<const std::uint8_t> frame, RealtimeNotice& notice) {
    if (!DecodeServerMessage(frame, notice.message)) {
        Log::Error("realtime: dropped a malformed server frame of " + std::to_string(frame.size()) + " bytes",
                   "network");
        return Step::Drop;
    }
    ServerMessage& m = notice.message;
    switch (m.op) {
        case ServerOp::Welcome:
            // Kept on the connection side too, because the next Hello is built from this memory
            // and not from the game-side copy.
            _memory.token = m.token;
            _resumedSeat = m.resumed;
            // Apply still takes the token from a quiet welcome but does not call
            // OnConnectedToMaster.
            notice.quiet = _redirected;
            break;
        case ServerOp::Redirect:
            // The room is on another node: go there with the seat ticket, unseen by the game
            // except for the room it joins (the notice tells the main thread the new address).
            _redirectTo = _settings;
            if (!SplitRealtimeAddress(m.address, _redirectTo.host, _redirectTo.port)) {
                Log::Error("realtime: a redirect to a bad address \"" + m.address + "\"", "network");
                return Step::Drop;
            }
            _ticket = m.ticket;
            return Step::Redirect;
        case ServerOp::NicknameSet: _memory.nickname = m.text; break;
        case ServerOp::JoinedRoom:
            // Sequence numbers count per seat: only the room of a taken-back seat goes on from
            // the last one seen; a new room starts again from 1.
            if (!_resumedSeat) _memory.lastSeq = 0;
            // The taken-back seat covers one room only. A later join on the same connection resets
            // lastSeq.
            _resumedSeat = false;
            break;
        case ServerOp::Event:
            // An event with sequence 0 is outside the acknowledged stream: it is delivered without
            // a duplicate check and is not counted.
            if (m.seq != 0) {
                // With lastSeq at 7, a repeated 6 or 7 is dropped, while 8 is delivered and
                // becomes the new lastSeq.
                if (m.seq <= _memory.lastSeq) return Step::Drop;  // already delivered before a rejoin
                _memory.lastSeq = m.seq;
                ++_unacked;
            }
            break;
        case ServerOp::Error:
            // An error with requestOp 0 concerns the connection itself and not a request. It is
            // remembered here so that CloseCause can give it as the reason when the socket closes.
            if (m.requestOp == 0) {
                _cause = m.error == RealtimeError::ShuttingDown ? RealtimeDisconnectCause::ServerShutdown
                                                                : RealtimeDisconnectCause::Refused;
                _causeText = std::string(RealtimeErrorName(m.error)) + ": " + m.text;
            }
            break;
        case ServerOp::Shutdown:
            _cause = RealtimeDisconnectCause::ServerShutdown;
            _causeText = m.text;
            break;
        default: break;
    }
    return Step::Deliver;
}

// The hello must come first and presents no earlier session (empty token, sequence 0); the claim
// after it carries the ticket that the redirect brought.
std::vector<RealtimeFrame> RealtimeLinkReader::RedirectFrames() const {
    std::vector<RealtimeFrame> frames(2);
    EncodeHello(frames[0], _redirectTo.appId, _redirectTo.appVersion, _memory.nickname, "", 0);
    EncodeClaimSeat(frames[1], _ticket);
    return frames;
}

// One frame covers all events counted so far, because it names the last sequence number seen:
// after events 5, 6 and 7 it carries 7 and the count returns to 0.
RealtimeFrame RealtimeLinkReader::TakeAck() {
    _unacked = 0;
    RealtimeFrame frame;
    EncodeAck(frame, _memory.lastSeq);
    return frame;
}

// The order of the checks decides when several reasons hold: the user's own close, then what the
// server said, then the time-out. For a plain ConnectionLost the text keeps what the caller put in
// it.
RealtimeDisconnectCause RealtimeLinkReader::CloseCause(bool userClose, bool timedOut, std::string& text) const {
    if (userClose) {
        text.clear();
        return RealtimeDisconnectCause::ClientRequest;
    }
    // ConnectionLost is the initial value, so here it means that the server gave no reason.
    if (_cause != RealtimeDisconnectCause::ConnectionLost) {
        text = _causeText;
        return _cause;
    }
    if (timedOut) {
        text = "no data from the server in time";
        return RealtimeDisconnectCause::Timeout;
    }
    return RealtimeDisconnectCause::ConnectionLost;
}

bool RealtimeProtocolClient::Connect(const RealtimeSettings& settings) {
    if (_connecting || _connected || settings.host.empty() || settings.appId.empty()) return false;
    _settings = settings;
    // A redirect later moves _settings but not this copy, which is how StartConnect notices that
    // the two differ.
    _entry = settings;
    return StartConnect(false);
}

bool RealtimeProtocolClient::Reconnect() {
    if (_connecting || _connected || _token.empty()) return false;
    return StartConnect(true);
}

bool RealtimeProtocolClient::StartConnect(bool resume) {
    // Set before the transport starts, so another Connect or Reconnect is refused until Apply
    // handles a welcome or a disconnect.
    _connecting = true;
    std::optional<RealtimeSettings> fallback;
    // Only a rejoin after a redirect gets a fallback. After Connect to node A and a redirect to
    // node B, a rejoin tries B first and has A in reserve.
    if (resume && (_entry.host != _settings.host || _entry.port != _settings.port)) fallback = _entry;
    StartConnection(_settings, _nickname, resume, fallback);
    return true;
}

// True means only that the frame was handed to the transport. The server's answer comes later
// through Apply.
bool RealtimeProtocolClient::Send(RealtimeFrame frame) {
    if (!_connected) return false;
    SendFrame(std::move(frame));
    return true;
}

void RealtimeProtocolClient::SetNickname(const std::string& nickname) {
    // Stored even while offline, since StartConnect passes it on to the next connection's hello.
    _nickname = nickname;
    if (!_connected) return;
    RealtimeFrame frame;
    EncodeSetNickname(frame, nickname);
    Send(std::move(frame));
}

bool RealtimeProtocolClient::JoinRandomRoom() {
    RealtimeFrame frame;
    EncodeOp(frame, ClientOp::JoinRandom);
    return Send(std::move(frame));
}

bool RealtimeProtocolClient::CreateRoom(const std::string& name, int maxPlayers) {
    // The count travels as one byte. Without this check 256 would become 0 in the cast.
    if (maxPlayers < 1 || maxPlayers > 255) return false;
    RealtimeFrame frame;
    EncodeRoomRequest(frame, ClientOp::CreateRoom, name, static_cast<std::uint8_t>(maxPlayers));
    return Send(std::move(frame));
}

bool RealtimeProtocolClient::JoinRandomOrCreateRoom(const std::string& name, int maxPlayers) {
    if (maxPlayers < 1 || maxPlayers > 255) return false;
    RealtimeFrame frame;
    EncodeRoomRequest(frame, ClientOp::JoinRandomOrCreate, name, static_cast<std::uint8_t>(maxPlayers));
    return Send(std::move(frame));
}

bool RealtimeProtocolClient::SetRoomOpen(bool open) {
    if (!_inRoom) return false;
    RealtimeFrame frame;
    EncodeSetRoomOpen(frame, open);
    return Send(std::move(frame));
}

bool RealtimeProtocolClient::LeaveRoom() {
    if (!_inRoom) return false;
    RealtimeFrame frame;
    EncodeOp(frame, ClientOp::LeaveRoom);
    return Send(std::move(frame));
}

bool RealtimeProtocolClient::LeaveLobby() {
    RealtimeFrame frame;
    EncodeOp(frame, ClientOp::LeaveLobby);
    return Send(std::move(frame));
}

std::vector<RealtimePlayer> RealtimeProtocolClient::OtherPlayers() const {
    std::vector<RealtimePlayer> others;
    for (const auto& p : _players)
        if (p.number != _localNumber) others.push_back(p);
    return others;
}

bool RealtimeProtocolClient::RaiseEvent(std::uint8_t code, const RealtimeValues& content, Receivers receivers,
                                        bool reliable) {
    // An event takes at most 255 values and 65535 bytes per string. Checking before encoding
    // refuses an oversized event whole, with nothing sent.
    if (!_inRoom || content.size() > 255) return false;
    for (const auto& v : content)
        if (const auto* s = std::get_if<std::string>(&v); s && s->size() > 0xFFFF) return false;
    RealtimeFrame frame;
    EncodeRaiseEvent(frame, code, receivers, reliable, content);
    return Send(std::move(frame));
}

bool RealtimeProtocolClient::SubmitBestScore(int stage, int score) {
    if (!_connected || stage < 0 || score < 0) return false;
    RealtimeFrame frame;
    EncodeSubmitScore(frame, static_cast<std::uint32_t>(stage), static_cast<std::int32_t>(score));
    return Send(std::move(frame));
}

bool RealtimeProtocolClient::RequestRanking(int top) {
    // The upper bound keeps the 16-bit cast exact; 65536 would turn into a request for 0 rows.
    if (!_connected || top < 1 || top > 0xFFFF) return false;
    RealtimeFrame frame;
    EncodeGetRanking(frame, static_cast<std::uint16_t>(top));
    return Send(std::move(frame));
}

void RealtimeProtocolClient::Apply(RealtimeNotice& item) {
    if (item.disconnected) {
        _connecting = false;
        _connected = false;
        _inRoom = false;
        _players.clear();
        _roomName.clear();
        // Every other cause keeps the token, so Reconnect can still ask for the seat after a lost
        // link but is refused after a requested disconnect.
        if (item.cause == RealtimeDisconnectCause::ClientRequest) _token.clear();
        if (_listener) _listener->OnDisconnected(item.cause, item.text);
        return;
    }
    ServerMessage& m = item.message;
    switch (m.op) {
        case ServerOp::Welcome:
            _connecting = false;
            _connected = true;
            _token = m.token;
            if (_listener && !item.quiet) _listener->OnConnectedToMaster();
            break;
        case ServerOp::Redirect: {
            // Later rejoins go to the node that has the room.
            std::string host;
            std::uint16_t port = 0;
            if (SplitRealtimeAddress(m.address, host, port)) {
                _settings.host = host;
                _settings.port = port;
            }
            break;
        }
        case ServerOp::Error:
            if (!_listener) break;
            // Refusals are sorted by the request that caused them. A seat claim is sent by the
            // redirect and not by the game, and its failure is reported as a failed random join.
            if (m.requestOp == static_cast<std::uint8_t>(ClientOp::JoinRandom) ||
                m.requestOp == static_cast<std::uint8_t>(ClientOp::ClaimSeat))
                _listener->OnJoinRandomFailed(m.error, m.text);
            else if (m.requestOp == static_cast<std::uint8_t>(ClientOp::SubmitScore) ||
                     m.requestOp == static_cast<std::uint8_t>(ClientOp::GetRanking))
                _listener->OnRankingFailed(m.error, m.text);
            else if (m.requestOp == static_cast<std::uint8_t>(ClientOp::CreateRoom) ||
                     m.requestOp == static_cast<std::uint8_t>(ClientOp::JoinRandomOrCreate))
                _listener->OnCreateRoomFailed(m.error, m.text);
            else if (m.requestOp != 0) _listener->OnError(m.error, m.text);
            break;  // connection-level refusals arrive with the disconnect that follows
        case ServerOp::JoinedRoom:
            _inRoom = true;
            _roomName = m.roomName;
            _roomOpen = m.open;
            _localNumber = m.yourNumber;
            _players = std::move(m.players);
            if (_listener) {
                // Creating a room also enters it, so a creator gets both callbacks, OnCreatedRoom
                // first, with the room state above already filled in.
                if (m.created) _listener->OnCreatedRoom();
                _listener->OnJoinedRoom();
            }
            break;
        case ServerOp::PlayerEntered: {
            // A number already in the list is the same seat, so its nickname is refreshed instead
            // of listing the player twice.
            bool found = false;
            for (auto& p : _players) {
                if (p.number == m.player.number) {
                    p.nickname = m.player.nickname;
                    found = true;
                }
            }
            if (!found) _players.push_back(m.player);
            if (_listener) _listener->OnPlayerEnteredRoom(m.player);
            break;
        }
        // A dropped player is removed just like one that left; if it comes back, PlayerEntered
        // adds it again.
        case ServerOp::PlayerLeft:
            for (std::size_t i = 0; i < _players.size(); ++i) {
                if (_players[i].number == m.player.number) {
                    _players.erase(_players.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
            if (_listener) _listener->OnPlayerLeftRoom(m.player, m.dropped);
            break;
        case ServerOp::Event:
            if (_listener) _listener->OnEvent(m.code, m.values, m.sender);
            break;
        case ServerOp::ScoreRecorded:
            if (_listener) _listener->OnScoreRecorded(m.own, m.improved);
            break;
        case ServerOp::Ranking:
            if (_listener) _listener->OnRankingReceived(m.ranking, m.own);
            break;
        case ServerOp::LeftRoom:
            _inRoom = false;
            _players.clear();
            _roomName.clear();
            _localNumber = 0;
            if (_listener) _listener->OnLeftRoom();
            break;
        case ServerOp::LeftLobby:
            if (_listener) _listener->OnLeftLobby();
            break;
        case ServerOp::RoomOpenChanged:
            _roomOpen = m.open;
            if (_listener) _listener->OnRoomOpenChanged(m.open);
            break;
        // The name the server confirms replaces the one set locally.
        case ServerOp::NicknameSet: _nickname = m.text; break;
        case ServerOp::Shutdown: break;  // the disconnect that follows carries the reason
    }
}

}  // namespace ob
