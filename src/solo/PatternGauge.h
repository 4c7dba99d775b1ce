// The column of red and blue blocks that shows which button to press next. The lowest unpressed
// block is the current one and sits at the foot; a press drops it below the foot, and when a
// correctly pressed block has fallen out of view the round plays a burst in its colour. The round
// (GameController) owns the rules around it and decides when input counts.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace ob {

class GameController;
class GameObject;
class Image;

class PatternGauge : public Component {
public:
    // Scene wiring.
    GameController* _gameController = nullptr;
    GameObject* _patternBaseImageObject = nullptr;
    SpritePtr patternRedSprite;
    SpritePtr patternBlueSprite;
    float _speed = 8;
    float _patternInterval = 180;

    std::vector<int> SetPattern(int count);
    bool GetInput(int value);
    bool IsTouchEnd() const { return !_patternList.empty() && _touchCount == static_cast<int>(_patternList.size()); }

    Image* GetUnusedPatternImage();
    Image* CreateNewImage();
    void ReturnToPool(Image* patternImage);
    void ReturnAllToPool();
    void ClearBreakList();

    // For the round and tests.
    const std::vector<int>& patternList() const { return _patternList; }
    const std::vector<Image*>& patternImages() const { return _patternImageList; }
    const std::vector<Image*>& breakImages() const { return _patternImageBreakList; }
    size_t PoolSize() const { return _patternImagePoolList.size(); }
    int touchCount() const { return _touchCount; }
    int successCount() const { return _successCount; }

protected:
    void Update() override;

private:
    void ShowPattern();

    int _touchCount = 0;
    int _successCount = 0;
    std::vector<Image*> _patternImageList;
    std::vector<Image*> _patternImagePoolList;
    std::vector<Image*> _patternImageBreakList;
    std::vector<int> _patternList;
    std::vector<bool> _patternSuccessList;
};

}  // namespace ob
