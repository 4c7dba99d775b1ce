// A real client with a recording listener, connected to a test server.
#pragma once

#include <memory>
#include <string>

#include "RecordingListener.h"
#include "ServerProcess.h"
#include "platform/services/RealtimeWebSocketClient.h"

namespace ob::test {

struct TestPlayer {
    RealtimeWebSocketClient client;
    RecordingListener rec;

    TestPlayer() { client.SetListener(&rec); }

    // Connects with the nickname and waits for the welcome.
    bool Connect(const RealtimeSettings& settings, const std::string& nickname) {
        client.SetNickname(nickname);
        if (!client.Connect(settings)) return false;
        return Pump({&client}, [&] { return rec.connected > 0 || rec.disconnected > 0; }) && rec.connected > 0;
    }
    bool JoinOrCreate(const std::string& room = "") {
        const int before = rec.joined;
        return client.JoinRandomOrCreateRoom(room, 2) && Pump({&client}, [&] { return rec.joined > before; });
    }
};

}  // namespace ob::test
