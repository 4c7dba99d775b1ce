// The ranking panel: the player's own row (nickname and best score, always the first medal) above
// a list of placeholder rows, since the game has no ranking service.
#pragma once

#include <vector>

#include "frame/BackClosePanel.h"
#include "frame/PanelHost.h"
#include "platform/render/Sprite.h"

namespace ob {

class RankingContent;

class RankingPanel : public Copyable<RankingPanel, BackClosePanel> {
public:
    Ref<Component> _gameScene;  // dynamic type PanelHost
    Ref<RankingContent> _playerContent;
    std::vector<Ref<RankingContent>> _rankingContentList;
    std::vector<SpritePtr> rankSpriteArray;  // medals of ranks 0, 1 and 2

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
};

}  // namespace ob
