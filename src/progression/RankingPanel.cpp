/*
 * Fills the ranking rows and swaps in the online board if it comes in time. Start, which runs
 * once, writes the player's row and the placeholders and then sends the request; OnEnable runs on
 * each opening and only joins the back stack and plays the animation. The answer comes back
 * through a weak reference to OnOnlineBoard, which drops it when it failed or came late. Ranks
 * given to SetRankingInfo count from 0, those of the board from 1.
 */
#include "progression/RankingPanel.h"

#include <cstdio>
#include <string>

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/OnlineRanking.h"
#include "progression/RankingContent.h"

namespace ob {

void RankingContent::SetRankingInfo(const std::string& name, const std::string& score, int rank) {
    if (Text* t = _playerNameText.get()) t->SetText(name);
    if (Text* t = _playerScoreText.get()) t->SetText(score);
    RankingPanel* panel = _rankingPanel.get();
    // A medal needs both a rank of 0 to 2 and a sprite for it: with only two sprites in the array,
    // rank 2 shows the number 3 instead.
    const bool medal = rank >= 0 && rank <= 2 && panel && static_cast<size_t>(rank) < panel->rankSpriteArray.size();
    if (Text* t = _playerRankText.get()) {
        t->gameObject()->SetActive(!medal);
        t->SetText(std::to_string(rank + 1));
    }
    if (Image* image = _rankImage.get()) {
        image->gameObject()->SetActive(medal);
        if (medal) image->sprite = panel->rankSpriteArray[static_cast<size_t>(rank)];
    }
}

void RankingPanel::OnEnable() {
    BackClosableStack::Current().PushBackCloseStack(this, true);
    if (PanelHost* host = Host()) host->PlayOnOffPanelAnimation(true);
}

void RankingPanel::Start() {
    SetPlayerRow();
    FillPlaceholderRows();
    AskOnlineBoard();
}

void RankingPanel::FillPlaceholderRows() {
    const int n = static_cast<int>(_rankingContentList.size());
    for (int i = 0; i < n; ++i) {
        RankingContent* row = _rankingContentList[static_cast<size_t>(i)].get();
        if (!row) continue;
        char name[64];
        std::snprintf(name, sizeof name, "유저 이름_%02d", i);
        // Scores fall row by row, so the list looks sorted: three rows get 2962962, 1975308 and
        // 987654. The product is a long long because an int would overflow from 2175 rows on.
        row->SetRankingInfo(name, std::to_string(static_cast<long long>(n - i) * 987654LL), i);
    }
}

void RankingPanel::AskOnlineBoard() {
    if (_rankingContentList.empty()) return;
    _askedAt = Engine::Get().clock().realtimeSinceStartup();
    // The answer may come after the panel is destroyed; the weak reference then yields null and
    // the callback does nothing.
    WeakRef<RankingPanel> self(this);
    OnlineRanking::Instance()->RequestBoard(
        static_cast<int>(_rankingContentList.size()),
        [self](bool ok, const std::vector<RankingEntry>& top, const RankingEntry& own) {
            if (RankingPanel* panel = self.get()) panel->OnOnlineBoard(ok, top, own);
        });
}

void RankingPanel::OnOnlineBoard(bool ok, const std::vector<RankingEntry>& top, const RankingEntry& own) {
    if (!ok) return;  // the placeholder rows stay
    const double waited = Engine::Get().clock().realtimeSinceStartup() - _askedAt;
    if (waited > onlineAnswerSeconds) {
        Log::Info("ranking: the board came after " + std::to_string(waited) + " s; the list stays as it is", "ranking");
        return;
    }
    _showsOnlineBoard = true;
    for (size_t i = 0; i < _rankingContentList.size(); ++i) {
        RankingContent* row = _rankingContentList[i].get();
        if (!row) continue;
        // Rows past the end of the board are hidden: with ten rows and four entries, rows 4 to 9
        // go off.
        row->gameObject()->SetActive(i < top.size());
        if (i >= top.size()) continue;
        const RankingEntry& e = top[i];
        // A board rank of 5 is passed as 4 and shown as 5 again; an entry with rank 0 takes its
        // place in the list instead.
        row->SetRankingInfo(e.nickname, std::to_string(e.score),
                            e.rank > 0 ? static_cast<int>(e.rank) - 1 : static_cast<int>(i));
    }
    if (Text* t = _onlineRankText.get()) {
        t->gameObject()->SetActive(own.rank > 0);
        if (own.rank > 0) t->SetText("#" + std::to_string(own.rank));
    }
}

void RankingPanel::SetPlayerRow() {
    if (RankingContent* row = _playerContent.get()) {
        DataController* data = DataController::Instance();
        row->SetRankingInfo(data->playerData.nickName, std::to_string(data->MaximumScore()), 0);
    }
}

void RankingPanel::OnTouchCloseButton() {
    gameObject()->SetActive(false);
    PanelHost* host = Host();
    if (!host) return;
    host->PlayUIButtonSound();
    host->TraceStackForPanelClose();
}

bool RankingPanel::GetCloseInput() {
    OnTouchCloseButton();
    return true;
}

bool RankingPanel::IsOpened() { return gameObject()->activeSelf(); }

}  // namespace ob
