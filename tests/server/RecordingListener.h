// Test listener: keeps every callback of one RealtimeClient for the test to inspect, and a
// Pump helper that dispatches several clients until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/RealtimeClient.h"

namespace ob::test {

// One event as it was delivered, with the content held by value because the callback only passes a
// reference.
struct ReceivedEvent {
    std::uint8_t code;
    RealtimeValues content;
    int sender;
};

// Counters and lists only grow during a test and nothing resets them. A test that waits for
// something new has to remember the count before its request and wait for a larger one, as Post in
// the ranking tests does.
struct RecordingListener : RealtimeListener {
    int connected = 0, created = 0, joined = 0, leftRoom = 0, leftLobby = 0, disconnected = 0;
    std::vector<RealtimeError> joinRandomFailed, createFailed, errors;
    // Four callbacks share this list, in order of arrival, so its positions do not match those of
    // the code lists. After a failed create and then a failed ranking request, the ranking's code
    // is `rankingFailed[0]` but its text is `errorTexts[1]`.
    std::vector<std::string> errorTexts;
    std::vector<RealtimePlayer> entered, left;
    // Filled together with `left`: `leftDropped[i]` belongs to `left[i]`.
    std::vector<bool> leftDropped;
    std::vector<bool> openChanges;
    std::vector<ReceivedEvent> events;
    std::vector<std::pair<RankingEntry, bool>> scoresRecorded;
    // Each answer is the top rows followed by the asking player's own row, which may lie outside
    // the top.
    std::vector<std::pair<std::vector<RankingEntry>, RankingEntry>> rankings;
    std::vector<RealtimeError> rankingFailed;
    // Cause and text are those of the latest disconnect and mean something only once
    // `disconnected` is above zero.
    RealtimeDisconnectCause cause{};
    std::string disconnectText;

    void OnConnectedToMaster() override { ++connected; }
    void OnJoinRandomFailed(RealtimeError c, const std::string& m) override {
        joinRandomFailed.push_back(c);
        errorTexts.push_back(m);
    }
    void OnCreatedRoom() override { ++created; }
    void OnCreateRoomFailed(RealtimeError c, const std::string& m) override {
        createFailed.push_back(c);
        errorTexts.push_back(m);
    }
    void OnJoinedRoom() override { ++joined; }
    void OnPlayerEnteredRoom(const RealtimePlayer& p) override { entered.push_back(p); }
    void OnPlayerLeftRoom(const RealtimePlayer& p, bool dropped) override {
        left.push_back(p);
        leftDropped.push_back(dropped);
    }
    void OnRoomOpenChanged(bool open) override { openChanges.push_back(open); }
    void OnLeftRoom() override { ++leftRoom; }
    void OnLeftLobby() override { ++leftLobby; }
    void OnError(RealtimeError c, const std::string& m) override {
        errors.push_back(c);
        errorTexts.push_back(m);
    }
    void OnDisconnected(RealtimeDisconnectCause c, const std::string& m) override {
        ++disconnected;
        cause = c;
        disconnectText = m;
    }
    void OnEvent(std::uint8_t code, const RealtimeValues& content, int sender) override {
        events.push_back({code, content, sender});
    }
    void OnScoreRecorded(const RankingEntry& own, bool improved) override { scoresRecorded.push_back({own, improved}); }
    void OnRankingReceived(const std::vector<RankingEntry>& top, const RankingEntry& own) override {
        rankings.push_back({top, own});
    }
    void OnRankingFailed(RealtimeError c, const std::string& m) override {
        rankingFailed.push_back(c);
        errorTexts.push_back(m);
    }
};

// Dispatches the clients every 2 ms until `done` holds or the time-out passes.
inline bool Pump(std::initializer_list<RealtimeClient*> clients, const std::function<bool()>& done,
                 int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Callbacks of the listed clients run here, on the calling thread, so a client left out of
        // the list does not get its callbacks during the wait.
        for (RealtimeClient* c : clients) c->Dispatch();
        // The condition is checked after dispatching and before the deadline, so even a time-out
        // of 0 gives one full round, and an answer that arrives in the last round still counts.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace ob::test
