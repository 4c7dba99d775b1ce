// A page that checks the browser's realtime client against the orbit-server that serves it:
// two clients in one page connect, meet in one room, and one sends the other a reliable event;
// then the first drops its socket, rejoins with its token and gets the events it missed. The
// outcome is written to the page title ("PASS ..." or "FAIL ...") for a headless browser to read.
// Built and run by scripts/check-web-client.sh.
#include <emscripten/emscripten.h>

#include <chrono>
#include <string>

#include "platform/services/RealtimeBrowserClient.h"

using namespace ob;

namespace {

struct Probe : RealtimeListener {
    std::string name;
    int connected = 0, joined = 0, entered = 0, disconnected = 0;
    std::vector<std::pair<int, RealtimeValues>> events;
    RealtimeDisconnectCause cause{};
    void OnConnectedToMaster() override { ++connected; }
    void OnJoinedRoom() override { ++joined; }
    void OnPlayerEnteredRoom(const RealtimePlayer&) override { ++entered; }
    void OnEvent(std::uint8_t code, const RealtimeValues& values, int) override { events.push_back({code, values}); }
    void OnDisconnected(RealtimeDisconnectCause c, const std::string&) override {
        ++disconnected;
        cause = c;
    }
};

RealtimeBrowserClient* a = nullptr;
RealtimeBrowserClient* b = nullptr;
Probe pa, pb;
int stage = 0;
bool done = false;
std::chrono::steady_clock::time_point start;

void Report(const std::string& text) {
    if (done) return;
    done = true;
    std::printf("%s\n", text.c_str());
    EM_ASM({ document.title = UTF8ToString($0); }, text.c_str());
}

void Step(void*) {
    if (done) return;
    a->Dispatch();
    b->Dispatch();
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(15))
        return Report("FAIL at step " + std::to_string(stage));
    switch (stage) {
        case 0:
            if (pa.connected && pb.connected) {
                a->JoinRandomOrCreateRoom("probe_Room1", 2);
                stage = 1;
            }
            break;
        case 1:
            if (pa.joined) {
                b->JoinRandomOrCreateRoom("probe_Room2", 2);
                stage = 2;
            }
            break;
        case 2:
            if (pb.joined && pa.entered) {
                a->RaiseEvent(7, {std::string("hello"), 42}, Receivers::Others, true);
                stage = 3;
            }
            break;
        case 3:
            if (!pb.events.empty()) {
                const auto& v = pb.events[0].second;
                if (pb.events[0].first != 7 || v.size() != 2 || std::get<std::string>(v[0]) != "hello")
                    return Report("FAIL: a different event arrived");
                // a loses its socket without a word (the first one made), so its seat is kept.
                EM_ASM({
                    for (const s of Object.values(WS.sockets || {}))
                        if (s) {
                            s.close();
                            break;
                        }
                });
                stage = 4;
            }
            break;
        case 4:
            if (pa.disconnected) {
                b->RaiseEvent(8, {std::string("missed")}, Receivers::Others, true);
                stage = 5;
            }
            break;
        case 5:
            if (a->Reconnect()) stage = 6;
            break;
        case 6:
            for (const auto& e : pa.events)
                if (e.first == 8 && pa.connected == 2 && a->InRoom())
                    return Report("PASS: connected, matched, event delivered, rejoined with the missed event");
            break;
    }
}

}  // namespace

int main() {
    RealtimeSettings s;
    s.host = emscripten_run_script_string("location.hostname");
    s.port = static_cast<std::uint16_t>(emscripten_run_script_int("Number(location.port) || 80"));
    s.appId = emscripten_run_script_string("new URLSearchParams(location.search).get('app') || 'orbit-breaker'");
    s.appVersion = "1.0";
    a = new RealtimeBrowserClient();
    b = new RealtimeBrowserClient();
    a->SetListener(&pa);
    b->SetListener(&pb);
    a->SetNickname("webanna");
    b->SetNickname("webben");
    start = std::chrono::steady_clock::now();
    if (!a->Connect(s) || !b->Connect(s)) Report("FAIL: connect refused");
    emscripten_set_main_loop_arg(Step, nullptr, 0, 0);
    return 0;
}
