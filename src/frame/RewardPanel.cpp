/*
 * Fills the prize panel from one item: the reward box is activated, the item's type selects
 * picture, text and the box's token flag, and the reveal animation starts last. Scene references
 * are checked before use, so a partly wired panel shows what it can.
 */
#include "frame/RewardPanel.h"

#include "data/CharacterData.h"
#include "data/DataController.h"
#include "frame/LocalizeController.h"
#include "frame/SpriteStorage.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ob {
namespace {

// Continues behind each replacement, so a `to` that contains `from` cannot loop forever. `from`
// must not be empty.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

void RewardPanel::PlayAnimation(const ItemArgs& args) {
    if (drawRewardBox) drawRewardBox->SetActive(true);
    switch (args.type) {
        case ItemType::Token: {
            if (drawRewardBoxIsToken) *drawRewardBoxIsToken = true;
            const std::string text = LocalizeController::Instance()->GetText("13116");
            // The localized sentence carries the placeholder: with a count of 20, "|X|" turns into
            // "20".
            if (rewardText) rewardText->SetText(ReplaceAll(text, "|X|", std::to_string(args.count)));
            if (rewardImage) rewardImage->sprite = tokenIcon;
            break;
        }
        case ItemType::Character: {
            const CharacterData* character = DataController::Instance()->GetCharacterDataForKey(args.number);
            if (!character) {
                Log::Error("RewardPanel: unknown character " + args.number);
                break;
            }
            if (rewardImage && characterSpriteStorage)
                rewardImage->sprite = characterSpriteStorage->GetSpriteForKey(character->key);
            if (rewardText) rewardText->SetText(LocalizeController::Instance()->GetText(character->localizeCode));
            if (drawRewardBoxIsToken) *drawRewardBoxIsToken = false;
            break;
        }
        default: break;
    }
    // The state is checked first, so an animator whose controller has no "Reveal" is left as it
    // is.
    if (revealAnimator && revealAnimator->HasState("Reveal")) revealAnimator->Play("Reveal");
}

// The flag is a raw pointer that cloning cannot redirect to the copied box. Until the copy is
// wired again, PlayAnimation skips the flag.
void RewardPanel::RemapReferences(const CloneMap&) { drawRewardBoxIsToken = nullptr; }

}  // namespace ob
