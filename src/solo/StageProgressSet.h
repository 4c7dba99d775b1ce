// One marker of the home screen's stage strip: a stage picture, its number and, on a boss
// stage, a glow behind it. StageProgress places and fills the five markers.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ob {

class StageProgress;

enum class StageType { Normal = 0, Current = 1, Boss = 2 };

class StageProgressSet : public Copyable<StageProgressSet> {
public:
    Ref<RectTransform> rectTransform;

    void SetParts(StageProgress* owner, Image* stageImage, Text* stageText, Image* bossEffectImage) {
        _stageProgress = owner;
        _stageImage = stageImage;
        _stageText = stageText;
        _bossEffectImage = bossEffectImage;
    }
    Image* stageImage() const { return _stageImage; }
    Text* stageText() const { return _stageText; }
    Image* bossEffectImage() const { return _bossEffectImage; }

    void SetProgressType(StageType type, int stageNum, bool isMiddle);

    std::string TypeName() const override { return "StageProgressSet"; }

private:
    Ref<StageProgress> _stageProgress;
    Ref<Image> _stageImage;
    Ref<Text> _stageText;
    Ref<Image> _bossEffectImage;
};

}  // namespace ob
