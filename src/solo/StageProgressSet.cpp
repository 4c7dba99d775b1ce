/*
 * Fills one marker from its type, number and place; the type's enum value indexes the owner's
 * `stageSpriteArray`, so that array must keep the order Normal, Current, Boss.
 */
#include "solo/StageProgressSet.h"

#include "platform/core/GameObject.h"
#include "solo/StageProgress.h"

namespace ob {

void StageProgressSet::SetProgressType(StageType type, int stageNum, bool isMiddle) {
    StageProgress* owner = _stageProgress.get();
    if (_stageImage && owner) _stageImage->sprite = owner->stageSpriteArray[static_cast<size_t>(type)];
    if (_bossEffectImage) _bossEffectImage->gameObject()->SetActive(type == StageType::Boss);
    if (_stageText) {
        _stageText->text = std::to_string(stageNum);
        _stageText->fontSize = isMiddle ? 55 : 43;
    }
}

}  // namespace ob
