/*
 * Keeps the pattern's values and its row of pictures side by side: SetPattern fills both, GetInput
 * uses up one entry of each, and Update slides the row left. The values alone decide matches and
 * the end of the pattern, so the gauge also works when no pictures can be made.
 */
#include "versus/MultyPatternGauge.h"

#include <algorithm>

#include "frame/Function.h"
#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ob {

namespace {
RectTransform* RectOf(Image* image) { return image->gameObject()->GetComponent<RectTransform>(); }
}  // namespace

// The old pictures go back first so that this pattern can reuse them. Entry i starts at 300 * i,
// so three entries stand at 0, 300 and 600.
void MultyPatternGauge::SetPattern(const std::vector<int>& patternList) {
    ReturnAllToPool();
    _touchCount = 0;
    _successCount = 0;
    _patternList = patternList;
    for (size_t i = 0; i < _patternList.size(); ++i) {
        Image* image = GetUnusedPatternImage();
        if (!image) continue;
        image->sprite = _patternList[i] == 0 ? _patternRedSprite : _patternBlueSprite;
        if (RectTransform* rect = RectOf(image)) rect->SetAnchoredPosition({300.0f * static_cast<float>(i), 0});
        _patternImageList.push_back(image);
    }
}

// A wrong press uses up its entry too. Example: for the pattern 0, 1, 0 the presses 0, 0, 0 give
// _touchCount 3 and _successCount 2, and IsTouchEnd is then true.
bool MultyPatternGauge::GetInput(int value) {
    if (_patternList.empty() || IsTouchEnd()) return false;
    const bool match = value == GetNextPattern();
    // The shown images follow the pattern; the next one is the first still shown.
    if (!_patternImageList.empty()) ReturnToPool(_patternImageList.front());
    ++_touchCount;
    if (match) ++_successCount;
    return match;
}

void MultyPatternGauge::ReturnAllToPool() {
    for (Image* image : _patternImageList) image->gameObject()->SetActive(false);
    _patternImageList.clear();
}

void MultyPatternGauge::ReturnToPool(Image* patternImage) {
    patternImage->gameObject()->SetActive(false);
    auto it = std::find(_patternImageList.begin(), _patternImageList.end(), patternImage);
    if (it != _patternImageList.end()) _patternImageList.erase(it);
}

// An inactive object marks a free picture. It is activated before it is returned, or the next call
// would hand out the same one again.
Image* MultyPatternGauge::GetUnusedPatternImage() {
    for (Image* image : _patternImagePoolList) {
        if (!image->gameObject()->activeSelf()) {
            image->gameObject()->SetActive(true);
            return image;
        }
    }
    Image* image = CreateNewImage();
    if (image) image->gameObject()->SetActive(true);
    return image;
}

Image* MultyPatternGauge::CreateNewImage() {
    if (!_patternBaseImageObject) return nullptr;
    Image* image = Function::CreateCopiedObject<Image>("pattern", *_patternBaseImageObject,
                                                       _patternBaseImageObject->parent(), false, true);
    if (image) _patternImagePoolList.push_back(image);
    return image;
}

void MultyPatternGauge::Update() {
    if (IsTouchEnd() || _patternImageList.empty()) return;
    RectTransform* next = RectOf(_patternImageList.front());
    if (!next) return;
    const float x = next->anchoredPosition().x;
    if (x < 0) return;
    // The step shrinks with the distance: at speed 10 and a 0.02 s frame, 300 moves by 60, then
    // 240 by 48. Taking the smaller value stops a long frame from carrying the picture past 0. The
    // whole row moves by this step, which keeps the spacing.
    const float step = std::min(x, x * speed * TimeController::Instance()->UIDeltaTime());
    for (Image* image : _patternImageList) {
        RectTransform* rect = RectOf(image);
        if (!rect) continue;
        Vec2 p = rect->anchoredPosition();
        p.x -= step;
        rect->SetAnchoredPosition(p);
    }
}

}  // namespace ob
