/*
 * Runs one WebSocket link at a time to the room server in the browser build and turns what happens
 * on it into queued notices. Socket callbacks carry only a link id; a static map leads from the id
 * to the client, and dropping a link erases its id, so late events are ignored. Frames wait in the
 * link until the socket opens. A redirect, or a failed connect that has a fallback, swaps in a new
 * link without a disconnect notice. Dispatch has to be called regularly: it drives the connect
 * time-out and the delayed acks, deletes closed sockets and applies the notices.
 */
#ifdef __EMSCRIPTEN__

#include "platform/services/RealtimeBrowserClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <cstdint>
#include <map>

#include "platform/core/Log.h"

namespace ob {

namespace {

using Clock = std::chrono::steady_clock;

// Live links by id, so a callback of a socket already let go of finds nothing.
std::map<int, RealtimeBrowserClient*>& Links() {
    static std::map<int, RealtimeBrowserClient*> links;
    return links;
}
int g_nextLinkId = 1;

// The id itself travels as the pointer value and is never dereferenced, so an event that arrives
// late cannot reach a freed link.
void* IdPointer(int id) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(id)); }
int IdOf(void* user) { return static_cast<int>(reinterpret_cast<std::intptr_t>(user)); }

EM_BOOL OpenCallback(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    RealtimeBrowserClient::OnOpen(IdOf(user));
    return EM_TRUE;
}
EM_BOOL MessageCallback(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
    if (!e->isText) RealtimeBrowserClient::OnMessage(IdOf(user), e->data, e->numBytes);
    return EM_TRUE;
}
EM_BOOL ErrorCallback(int, const EmscriptenWebSocketErrorEvent*, void*) {
    return EM_TRUE;  // the close event that follows tells the rest
}
EM_BOOL CloseCallback(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
    // When the close event has no reason text, its code is used: 1006 gives "connection closed
    // (1006)".
    RealtimeBrowserClient::OnClose(
        IdOf(user), e->reason[0] ? std::string(e->reason) : "connection closed (" + std::to_string(e->code) + ")");
    return EM_TRUE;
}

}  // namespace

struct RealtimeBrowserClient::Link {
    Link(RealtimeSessionMemory& memory, const RealtimeSettings& s, bool redirected)
        : settings(s), reader(memory, redirected) {
        reader.SetSettings(s);
    }
    int id = 0;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    RealtimeSettings settings;
    RealtimeLinkReader reader;
    std::deque<RealtimeFrame> out;  // written once the socket is open
    bool open = false, userClose = false;
    // A rejoin at the node a redirect led to: when that node cannot be reached, the same
    // hello goes to the node first connected to, which can tell what became of the seat.
    std::optional<RealtimeSettings> fallback;
    Clock::time_point connectDeadline;
    // True while ackAt holds a deadline that Dispatch still has to look at.
    bool ackArmed = false;
    Clock::time_point ackAt;
};

RealtimeBrowserClient::RealtimeBrowserClient() = default;

RealtimeBrowserClient::~RealtimeBrowserClient() {
    Drop();
    for (int s : _closed) emscripten_websocket_delete(s);
}

std::string RealtimeBrowserClient::UrlOf(const RealtimeSettings& settings, bool secure) {
    const bool v6 = settings.host.find(':') != std::string::npos;
    return std::string(secure ? "wss://" : "ws://") + (v6 ? "[" + settings.host + "]" : settings.host) + ":" +
           std::to_string(settings.port) + "/";
}

// Replaces any current link without a notice for it. The hello is queued first, so it goes out
// ahead of whatever SendFrame adds before the socket opens.
void RealtimeBrowserClient::StartConnection(const RealtimeSettings& settings, const std::string& nickname, bool resume,
                                            const std::optional<RealtimeSettings>& fallback) {
    Drop();
    std::deque<RealtimeFrame> out;
    out.push_back(_memory.Hello(settings, nickname, resume));
    Open(settings, false, fallback, std::move(out));
}

// Expects the previous link to be dropped already: overwriting _link alone would leave the old id
// in the map, and events of the old socket would then act on the new link.
void RealtimeBrowserClient::Open(const RealtimeSettings& settings, bool redirected,
                                 std::optional<RealtimeSettings> fallback, std::deque<RealtimeFrame> out) {
    _link = std::make_unique<Link>(_memory, settings, redirected);
    Link& link = *_link;
    link.id = g_nextLinkId++;
    link.fallback = std::move(fallback);
    link.out = std::move(out);
    link.connectDeadline = Clock::now() + std::chrono::milliseconds(settings.connectTimeoutMs);
    Links()[link.id] = this;
    // An https page may only open wss:// sockets.
    const bool secure = emscripten_run_script_int("location.protocol === 'https:' ? 1 : 0") != 0;
    // The attributes keep only a pointer to this text, so it has to outlive the call that creates
    // the socket.
    const std::string url = UrlOf(settings, secure);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    // Finish drops this link and may open the fallback in its place, so `link` must not be used
    // after it.
    if (socket <= 0) return Finish(RealtimeDisconnectCause::ConnectFailed, "cannot open a WebSocket to " + url);
    link.socket = socket;
    emscripten_websocket_set_onopen_callback(socket, IdPointer(link.id), OpenCallback);
    emscripten_websocket_set_onmessage_callback(socket, IdPointer(link.id), MessageCallback);
    emscripten_websocket_set_onerror_callback(socket, IdPointer(link.id), ErrorCallback);
    emscripten_websocket_set_onclose_callback(socket, IdPointer(link.id), CloseCallback);
}

void RealtimeBrowserClient::Send(Link& link, const RealtimeFrame& frame) {
    emscripten_websocket_send_binary(link.socket, const_cast<std::uint8_t*>(frame.data()),
                                     static_cast<std::uint32_t>(frame.size()));
}

// Before the socket opens, frames queue up behind the hello in the order given. Without a link, or
// once the user has asked to close, they are discarded silently.
void RealtimeBrowserClient::SendFrame(RealtimeFrame frame) {
    if (!_link || _link->userClose) return;
    if (_link->open) Send(*_link, frame);
    else _link->out.push_back(std::move(frame));
}

void RealtimeBrowserClient::OnOpen(int linkId) {
    auto it = Links().find(linkId);
    if (it == Links().end()) return;
    RealtimeBrowserClient& self = *it->second;
    Link& link = *self._link;
    link.open = true;
    // Sends the waiting frames oldest first; from here on SendFrame writes straight to the socket.
    while (!link.out.empty()) {
        self.Send(link, link.out.front());
        link.out.pop_front();
    }
    if (link.userClose) emscripten_websocket_close(link.socket, 1000, "");
}

void RealtimeBrowserClient::OnMessage(int linkId, const std::uint8_t* data, std::size_t size) {
    auto it = Links().find(linkId);
    if (it == Links().end()) return;
    RealtimeBrowserClient& self = *it->second;
    Link& link = *self._link;
    RealtimeNotice notice;
    switch (link.reader.Receive(std::span<const std::uint8_t>(data, size), notice)) {
        case RealtimeLinkReader::Step::Drop: return;
        case RealtimeLinkReader::Step::Redirect: {
            // The address and the frames are taken out of the reader before Drop, which destroys
            // the link and the reader with it. The new link gets no fallback.
            const RealtimeSettings there = link.reader.RedirectTo();
            std::deque<RealtimeFrame> out;
            for (auto& f : link.reader.RedirectFrames()) out.push_back(std::move(f));
            self._queue.push_back(std::move(notice));  // the main thread learns the new address
            self.Drop();                               // this one ends without a disconnect notice
            self.Open(there, true, std::nullopt, std::move(out));
            return;
        }
        case RealtimeLinkReader::Step::Deliver: break;
    }
    if (notice.message.op == ServerOp::Event && notice.message.seq != 0) {
        // Numbered events are acknowledged in groups: at once when the reader says an ack is due,
        // otherwise after a delay. Later events do not move an armed deadline, so a steady stream
        // cannot keep postponing the ack.
        if (link.reader.AckDue()) {
            self.Send(link, link.reader.TakeAck());
        } else if (!link.ackArmed) {
            link.ackArmed = true;
            link.ackAt = Clock::now() + std::chrono::milliseconds(RealtimeLinkReader::kAckDelayMs);
        }
    }
    self._queue.push_back(std::move(notice));
}

void RealtimeBrowserClient::OnClose(int linkId, const std::string& reason) {
    auto it = Links().find(linkId);
    if (it == Links().end()) return;
    RealtimeBrowserClient& self = *it->second;
    Link& link = *self._link;
    // A close before the socket ever opened counts as a failed connect, which lets Finish try the
    // fallback; after opening, the reader works out the cause.
    if (!link.open && !link.userClose) {
        self.Finish(RealtimeDisconnectCause::ConnectFailed, "cannot connect: " + reason);
        return;
    }
    std::string text = reason;
    const auto why = link.reader.CloseCause(link.userClose, false, text);
    self.Finish(why, std::move(text));
}

// The single way a link ends with a disconnect notice. A failed connect with a fallback is retried
// there instead, and since that retry is opened without a fallback, it happens at most once.
void RealtimeBrowserClient::Finish(RealtimeDisconnectCause why, std::string text) {
    if (!_link) return;
    if (why == RealtimeDisconnectCause::ConnectFailed && _link->fallback && !_link->userClose) {
        const RealtimeSettings there = *_link->fallback;
        std::deque<RealtimeFrame> out = std::move(_link->out);  // the hello, never sent here
        Drop();
        Open(there, false, std::nullopt, std::move(out));
        return;
    }
    // Only a disconnect the user asked for clears the session token; after other causes it stays
    // in the session memory.
    if (why == RealtimeDisconnectCause::ClientRequest) _memory.token.clear();
    Drop();
    RealtimeNotice notice;
    notice.disconnected = true;
    notice.cause = why;
    notice.text = std::move(text);
    _queue.push_back(std::move(notice));
}

// Ends the link silently. The id goes first, so the close event of this socket finds no client.
// The socket is only closed here and its deletion left to Dispatch, because this can run inside
// one of that socket's own callbacks.
void RealtimeBrowserClient::Drop() {
    if (!_link) return;
    Links().erase(_link->id);
    if (_link->socket > 0) {
        emscripten_websocket_close(_link->socket, 1000, "");
        _closed.push_back(_link->socket);
    }
    _link.reset();
}

// On an open link the notice comes later, when the close event reaches OnClose, and the link stays
// until then. A link still connecting is finished at once.
void RealtimeBrowserClient::Disconnect() {
    if (!Connecting() && !IsConnected()) return;
    if (!_link) return;
    if (_link->open) {
        RealtimeFrame bye;
        EncodeOp(bye, ClientOp::Bye);
        Send(*_link, bye);
        _link->userClose = true;
        emscripten_websocket_close(_link->socket, 1000, "");  // after what is already queued
    } else {
        _link->userClose = true;
        Finish(RealtimeDisconnectCause::ClientRequest, {});
    }
}

void RealtimeBrowserClient::Dispatch() {
    const auto now = Clock::now();
    // Each link has its own deadline, so a fallback opened from here gets the full connect time
    // again.
    if (_link && !_link->open && !_link->userClose && now >= _link->connectDeadline)
        Finish(RealtimeDisconnectCause::ConnectFailed, "cannot connect: timed out");
    if (_link && _link->open && _link->ackArmed && now >= _link->ackAt) {
        _link->ackArmed = false;
        // An ack may already have gone out from OnMessage while the timer was armed, so the reader
        // is asked whether one is still wanted.
        if (_link->reader.AckWanted()) Send(*_link, _link->reader.TakeAck());
    }
    for (int s : _closed) emscripten_websocket_delete(s);
    _closed.clear();
    std::vector<RealtimeNotice> items;
    // Swapped out before the loop, so a notice queued while these are applied waits for the next
    // Dispatch and cannot disturb the iteration.
    items.swap(_queue);
    for (RealtimeNotice& item : items) Apply(item);
}

}  // namespace ob

#endif
