/*
 * Queues the player's best score and board questions, sends them over a connection opened on
 * demand, and matches the replies to the questions. SubmitBest and RequestBoard only fill the
 * waiting queues; SendWaiting moves entries to the in-flight ones when connected, otherwise
 * Connect starts and OnConnectedToMaster sends them. Replies arrive through the listener methods,
 * and the front of _inFlight tells what each one answers, so entries must be added in sending
 * order. Update has to keep running: it dispatches the client and closes the connection once
 * nothing is waiting or in flight.
 */
#include "progression/OnlineRanking.h"

#include <utility>

#include "data/DataController.h"
#include "platform/core/Log.h"
#include "platform/services/RealtimeAppSettings.h"

namespace ob {

OnlineRanking::OnlineRanking() = default;

// The client holds a plain pointer to this object, so it is cleared before the members go.
OnlineRanking::~OnlineRanking() {
    if (_client) _client->SetListener(nullptr);
}

bool OnlineRanking::EnsureClient() {
    if (!_client) {
        _client = RealtimeClient::Create();
        if (_client) _client->SetListener(this);
    }
    return _client != nullptr;
}

// Only the latest waiting best is kept: if 500 still waits when 700 comes, only 700 is sent.
// Negative stages or scores are dropped.
void OnlineRanking::SubmitBest(int stage, int score) {
    if (stage < 0 || score < 0) return;
    _bestToPost = std::make_pair(stage, score);
    if (Connected()) SendWaiting();
    else Connect();
}

// The callback can run before this returns: when no connection can be started, FailAll answers it
// on the spot. An empty callback asks nothing.
void OnlineRanking::RequestBoard(int top, OnBoardDelegate answered) {
    if (!answered) return;
    _boardsToAsk.push_back({top, std::move(answered)});
    if (Connected()) SendWaiting();
    else Connect();
}

void OnlineRanking::Connect() {
    // While our own close is under way the next connection starts once it is confirmed.
    if (_connecting || _closing || Connected()) return;
    if (!EnsureClient()) return FailAll("no realtime client on this platform");
    std::string problem;
    const RealtimeSettings settings = RealtimeSettingsFromApp(&problem);
    if (!problem.empty()) Log::Error("realtime settings: " + problem + "; using the default", "ranking");
    _client->SetNickname(DataController::Instance()->playerData.nickName);
    // A start that fails leaves _connecting false, so the next post or question tries again.
    if (!_client->Connect(settings)) return FailAll("the connection could not be started");
    _connecting = true;
}

void OnlineRanking::SendWaiting() {
    // One best is in flight at a time; a newer one stays in _bestToPost until the reply to the
    // first calls SendWaiting again. If the client does not take it, it also stays there.
    if (_bestToPost && !_bestInFlight) {
        const auto [stage, score] = *_bestToPost;
        if (_client->SubmitBestScore(stage, score)) {
            _inFlight.push_back(Asked::Best);
            _bestInFlight = _bestToPost;
            _bestToPost.reset();
        }
    }
    while (!_boardsToAsk.empty()) {
        // The question leaves the queue before its callback can run, so a callback that asks again
        // finds the queue in order.
        BoardAsk ask = std::move(_boardsToAsk.front());
        _boardsToAsk.pop_front();
        if (!_client->RequestRanking(ask.top)) {
            ask.answered(false, {}, {});
            continue;
        }
        _inFlight.push_back(Asked::Board);
        _boardsInFlight.push_back(std::move(ask.answered));
    }
}

void OnlineRanking::FailAll(const std::string& why) {
    Log::Info("ranking: " + why, "ranking");
    // A best that was sent but not answered waits again; nothing else can be answered now.
    if (_bestInFlight && !_bestToPost) _bestToPost = _bestInFlight;
    _bestInFlight.reset();
    _inFlight.clear();
    // Everything is moved to a local list and the queues are emptied before any callback runs,
    // since a callback may call RequestBoard and add to them. Questions already sent are answered
    // before those still waiting.
    std::deque<OnBoardDelegate> waiting = std::move(_boardsInFlight);
    _boardsInFlight.clear();
    for (auto& ask : _boardsToAsk) waiting.push_back(std::move(ask.answered));
    _boardsToAsk.clear();
    for (auto& answered : waiting) answered(false, {}, {});
}

void OnlineRanking::Update() {
    if (!_client) return;
    _client->Dispatch();
    // Nothing left to say: the connection goes until the next post or question.
    if (Connected() && Idle()) {
        // Set before Disconnect: Connected() turns false at once, so new requests wait, and
        // OnDisconnected can tell this close from a lost connection.
        _closing = true;
        _client->Disconnect();
    }
}

void OnlineRanking::OnConnectedToMaster() {
    _connecting = false;
    SendWaiting();
}

void OnlineRanking::OnDisconnected(RealtimeDisconnectCause cause, const std::string& message) {
    _connecting = false;
    const bool ours = _closing && cause == RealtimeDisconnectCause::ClientRequest;
    _closing = false;
    if (ours) {
        // Something was queued while the close was under way, when Connect refused to start, so
        // the connection is opened again for it.
        if (!Idle()) Connect();
        return;
    }
    FailAll(std::string("connection ended (") + RealtimeDisconnectCauseName(cause) + ") " + message);
}

void OnlineRanking::OnScoreRecorded(const RankingEntry& own, bool improved) {
    if (!_inFlight.empty() && _inFlight.front() == Asked::Best) _inFlight.pop_front();
    _bestInFlight.reset();
    _lastOwn = own;
    // A better score may have come in while this one was being judged; with _bestInFlight empty it
    // can go now.
    if (_bestToPost) SendWaiting();
    Log::Info("ranking: best " + std::to_string(own.score) + (improved ? " recorded" : " kept") + ", rank " +
                  std::to_string(own.rank),
              "ranking");
}

void OnlineRanking::OnRankingReceived(const std::vector<RankingEntry>& top, const RankingEntry& own) {
    if (!_inFlight.empty() && _inFlight.front() == Asked::Board) _inFlight.pop_front();
    _lastOwn = own;
    if (_boardsInFlight.empty()) return;
    // Taken out of the queue before the call, so the callback can ask for another board.
    OnBoardDelegate answered = std::move(_boardsInFlight.front());
    _boardsInFlight.pop_front();
    answered(true, top, own);
}

void OnlineRanking::OnRankingFailed(RealtimeError code, const std::string& message) {
    if (_inFlight.empty()) return;
    // A failure does not say which request it belongs to; the oldest one in flight decides.
    const Asked asked = _inFlight.front();
    _inFlight.pop_front();
    Log::Info("ranking refused (" + std::to_string(static_cast<int>(code)) + "): " + message, "ranking");
    if (asked == Asked::Best) {
        // The server judged this score; sending it again would be judged the same.
        _bestInFlight.reset();
        if (_bestToPost) SendWaiting();
        return;
    }
    if (_boardsInFlight.empty()) return;
    OnBoardDelegate answered = std::move(_boardsInFlight.front());
    _boardsInFlight.pop_front();
    answered(false, {}, {});
}

}  // namespace ob
