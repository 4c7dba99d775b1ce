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
    WeakRef<RankingPanel> _rankingPanel;
    WeakRef<Image> _characterIconImage;
    WeakRef<Text> _playerNameText;
    WeakRef<Text> _playerScoreText;
    WeakRef<Text> _playerRankText;
    WeakRef<Image> _rankImage;

    void SetRankingInfo(const std::string& name, const std::string& score, int rank);

    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "RankingContent"; }
};

}  // namespace ob
