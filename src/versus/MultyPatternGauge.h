// The opponent's pattern in the versus view: a row of red and blue images, 300 apart, whose next
// image glides to the left edge; each press that arrives from the opponent hides the next image.
// Pictures come from a pool copied from a template; without a template only the values are kept.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace ob {

class GameObject;
class Image;
class MultyPatternController;

class MultyPatternGauge : public Component {
public:
    // Scene wiring.
    Ref<MultyPatternController> _patternController;
    float speed = 10;
    Ref<GameObject> _patternBaseImageObject;
    SpritePtr _patternRedSprite, _patternBlueSprite;

    int GetNextPattern() const { return _patternList[static_cast<size_t>(_touchCount)]; }
    int PatternListCount() const { return static_cast<int>(_patternList.size()); }
    bool IsTouchEnd() const { return !_patternList.empty() && _touchCount == PatternListCount(); }

    void SetPattern(const std::vector<int>& patternList);
    // One press of the opponent; true when it matched. Ignored (false) when no press remains.
    bool GetInput(int value);
    void ReturnAllToPool();
    void ReturnToPool(Image* patternImage);
    Image* GetUnusedPatternImage();
    Image* CreateNewImage();

    int touchCount() const { return _touchCount; }
    int successCount() const { return _successCount; }
    const std::vector<int>& patternList() const { return _patternList; }
    const std::vector<Ref<Image>>& patternImages() const { return _patternImageList; }

protected:
    void Update() override;

private:
    std::vector<int> _patternList;
    std::vector<Ref<Image>> _patternImageList;
    std::vector<Ref<Image>> _patternImagePoolList;
    int _touchCount = 0;
    int _successCount = 0;
};

}  // namespace ob
