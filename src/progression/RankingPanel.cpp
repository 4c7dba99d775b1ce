#include "progression/RankingPanel.h"

#include <cstdio>
#include <string>

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/RankingContent.h"

namespace ob {

void RankingContent::SetRankingInfo(const std::string& name, const std::string& score, int rank) {
    if (Text* t = _playerNameText.get()) t->SetText(name);
    if (Text* t = _playerScoreText.get()) t->SetText(score);
    RankingPanel* panel = _rankingPanel.get();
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
    const int n = static_cast<int>(_rankingContentList.size());
    for (int i = 0; i < n; ++i) {
        RankingContent* row = _rankingContentList[static_cast<size_t>(i)].get();
        if (!row) continue;
        char name[64];
        std::snprintf(name, sizeof name, "유저 이름_%02d", i);
        row->SetRankingInfo(name, std::to_string(static_cast<long long>(n - i) * 987654LL), i);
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
