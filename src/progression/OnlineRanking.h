// OnlineRanking: the game's side of the room server's ranking board. It posts a new best solo
// score under the player's nickname and fetches the best rows for the ranking panel, over a short
// realtime connection of its own that opens when there is something to post or ask and closes
// when every answer is in. A Singleton (kept across scene loads, so a post made as a game ends
// survives the reload home); callbacks run on the main thread from its Update.
// Without a server nothing is lost but the answer: a best that could not be posted waits and
// goes with the next connection (the next best or the next look at the panel).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/Singleton.h"
#include "platform/services/RealtimeClient.h"
#include "platform/services/RealtimeListener.h"

namespace ob {

class OnlineRanking : public Singleton<OnlineRanking>, private RealtimeListener {
public:
    // `ok` false: no answer (no server, refused, failed); the rows are empty then.
    using OnBoardDelegate = std::function<void(bool ok, const std::vector<RankingEntry>& top, const RankingEntry& own)>;

    OnlineRanking();
    ~OnlineRanking() override;
    OnlineRanking(const OnlineRanking&) = delete;
    OnlineRanking& operator=(const OnlineRanking&) = delete;

    // A new best solo score made on `stage`; a later best replaces one still waiting.
    void SubmitBest(int stage, int score);
    // The best `top` rows and the player's own row; `answered` runs exactly once.
    void RequestBoard(int top, OnBoardDelegate answered);

    // The player's row as the server last told it (rank 0: not on the board, or not known).
    const RankingEntry& LastOwn() const { return _lastOwn; }
    bool HasWaitingBest() const { return _bestToPost.has_value(); }
    bool Connected() const { return _client && _client->IsConnected() && !_closing; }

protected:
    void Update() override;

private:
    enum class Asked { Best, Board };

    bool EnsureClient();
    void Connect();
    void SendWaiting();
    void FailAll(const std::string& why);
    bool Idle() const { return !_bestToPost && _boardsToAsk.empty() && _inFlight.empty(); }

    void OnConnectedToMaster() override;
    void OnDisconnected(RealtimeDisconnectCause cause, const std::string& message) override;
    void OnScoreRecorded(const RankingEntry& own, bool improved) override;
    void OnRankingReceived(const std::vector<RankingEntry>& top, const RankingEntry& own) override;
    void OnRankingFailed(RealtimeError code, const std::string& message) override;

    struct BoardAsk {
        int top = 0;
        OnBoardDelegate answered;
    };

    std::unique_ptr<RealtimeClient> _client;
    bool _connecting = false;
    bool _closing = false;                           // our own Disconnect, not yet confirmed
    std::optional<std::pair<int, int>> _bestToPost;  // stage, score
    std::deque<BoardAsk> _boardsToAsk;               // waiting for the connection
    std::deque<Asked> _inFlight;                     // sent, in the order the answers come
    std::deque<OnBoardDelegate> _boardsInFlight;
    std::optional<std::pair<int, int>> _bestInFlight;
    RankingEntry _lastOwn;
};

}  // namespace ob
