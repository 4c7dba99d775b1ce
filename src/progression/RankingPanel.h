// The ranking panel: the player's own row (nickname and best score, always the first medal) above
// the list rows. The rows show placeholder players at first; when the room server's ranking
// answers within a second of the panel's first opening they show its board instead, and the
// player's row shows the player's real rank beside the medal.
#pragma once

#include <string>
#include <vector>

#include "frame/BackClosePanel.h"
#include "frame/PanelHost.h"
#include "platform/render/Sprite.h"

namespace ob {

class RankingContent;
class Text;
struct RankingEntry;

class RankingPanel : public Copyable<RankingPanel, BackClosePanel> {
public:
    Ref<Component> _gameScene;  // dynamic type PanelHost
    Ref<RankingContent> _playerContent;
    std::vector<Ref<RankingContent>> _rankingContentList;
    std::vector<SpritePtr> rankSpriteArray;  // medals of ranks 0, 1 and 2
    Ref<Text> _onlineRankText;               // the player's rank on the server's board, "#12"
    float onlineAnswerSeconds = 1.0f;        // how long the server's board is waited for

    // True once the list shows the server's board.
    bool ShowsOnlineBoard() const { return _showsOnlineBoard; }

    void OnTouchCloseButton();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override { SetPlayerRow(); }

    std::string TypeName() const override { return "RankingPanel"; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void SetPlayerRow();
    PanelHost* Host() const { return dynamic_cast<PanelHost*>(_gameScene.get()); }
    void FillPlaceholderRows();
    void AskOnlineBoard();
    void OnOnlineBoard(bool ok, const std::vector<RankingEntry>& top, const RankingEntry& own);

    double _askedAt = 0;
    bool _showsOnlineBoard = false;
};

}  // namespace ob
