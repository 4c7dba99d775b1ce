// One row of the ranking list: name, score, and the rank as a medal (the first three) or a number.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace ob {

class Image;
class RankingPanel;
class Text;

class RankingContent : public Copyable<RankingContent> {
public:
    Ref<RankingPanel> _rankingPanel;
    Ref<Image> _characterIconImage;
    Ref<Text> _playerNameText;
    Ref<Text> _playerScoreText;
    Ref<Text> _playerRankText;
    Ref<Image> _rankImage;

    void SetRankingInfo(const std::string& name, const std::string& score, int rank);

    std::string TypeName() const override { return "RankingContent"; }
};

}  // namespace ob
