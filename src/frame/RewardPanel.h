// The message panel that shows a character-draw prize: a character's picture and name, or the
// token icon and the number of tokens. The draw panel wires it: it hands over its token icon and
// the reward box's `isToken` flag, which this panel sets for the box to read.
#pragma once

#include <string>

#include "data/ItemArgs.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/render/Sprite.h"

namespace ob {

class Animator;
class GameObject;
class Image;
class SpriteStorage;
class Text;

class RewardPanel : public Copyable<RewardPanel, SimpleBackClosablePanel> {
public:
    // Set by the draw panel: its token icon, and the reward box with its prize-kind flag (the
    // flag lives in the box, a child of this panel, so it outlives neither).
    SpritePtr tokenIcon;
    Ref<GameObject> drawRewardBox;
    bool* drawRewardBoxIsToken = nullptr;

    Ref<SpriteStorage> characterSpriteStorage;
    Ref<Image> rewardImage;
    Ref<Text> rewardText;
    Ref<GameObject> adButton;
    // Plays "Reveal" on every prize; the clip's reveal event lights the reward box.
    Ref<Animator> revealAnimator;

    void PlayAnimation(const ItemArgs& args);

    // A copy's flag pointer would still reach the original's box: it is not carried over.
    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "RewardPanel"; }
};

}  // namespace ob
