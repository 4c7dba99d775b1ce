/*
 * Shows a round's pattern as a column of pooled images and judges presses against it. SetPattern
 * fills the column, GetInput judges the current block and moves it to the falling list, and Update
 * slides the column down and drops the pressed blocks. The touch count links them: it indexes both
 * the pattern and the column, so pressed blocks keep their place in the column while they fall.
 */
#include "solo/PatternGauge.h"

#include <algorithm>

#include "frame/Function.h"
#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "solo/GameController.h"

namespace ob {
namespace {
Vec2 Pos(Image* img) { return img->rectTransform()->anchoredPosition(); }
void SetPos(Image* img, Vec2 p) { img->rectTransform()->SetAnchoredPosition(p); }
}  // namespace

std::vector<int> PatternGauge::SetPattern(int count) {
    _touchCount = 0;
    _successCount = 0;
    _patternList = _gameController ? _gameController->CreatePattern(count) : std::vector<int>{};
    ShowPattern();
    return _patternList;
}

void PatternGauge::ShowPattern() {
    _patternImageList.clear();
    for (size_t i = 0; i < _patternList.size(); ++i) {
        Image* img = GetUnusedPatternImage();
        if (!img) continue;
        img->sprite = _patternList[i] == 0 ? patternRedSprite : patternBlueSprite;
        SetPos(img, {0, 180.0f * static_cast<float>(i)});
        _patternImageList.push_back(img);
    }
}

// An inactive object marks a free image, so taking one activates it at once; otherwise the next
// call would hand out the same image.
Image* PatternGauge::GetUnusedPatternImage() {
    for (Image* img : _patternImagePoolList) {
        if (!img->gameObject()->activeSelf()) {
            img->gameObject()->SetActive(true);
            return img;
        }
    }
    Image* img = CreateNewImage();
    if (img) img->gameObject()->SetActive(true);
    return img;
}

Image* PatternGauge::CreateNewImage() {
    if (!_patternBaseImageObject) return nullptr;
    Image* img = Function::CreateCopiedObject<Image>("pattern", *_patternBaseImageObject,
                                                     _patternBaseImageObject->parent(), false, true);
    if (img) _patternImagePoolList.push_back(img);
    return img;
}

// Also takes the image out of the column, which moves later blocks down one index. The pool and
// the falling list stay untouched, so callers can loop over those two while calling this.
void PatternGauge::ReturnToPool(Image* patternImage) {
    patternImage->gameObject()->SetActive(false);
    auto it = std::find(_patternImageList.begin(), _patternImageList.end(), patternImage);
    if (it != _patternImageList.end()) _patternImageList.erase(it);
}

void PatternGauge::ReturnAllToPool() {
    for (Image* img : _patternImagePoolList) ReturnToPool(img);
    _patternImageList.clear();
}

void PatternGauge::ClearBreakList() {
    for (Image* img : _patternImageBreakList) ReturnToPool(img);
    _patternImageBreakList.clear();
    _patternSuccessList.clear();
}

// False means either a wrong press or one that was not counted. A wrong press still uses up its
// block: for pattern 0, 1 the presses 1, 1 give false, then true, with two touches and one
// success.
bool PatternGauge::GetInput(int value) {
    if (!_gameController || !_gameController->isPatternPlay || _patternList.empty() || IsTouchEnd()) return false;
    const bool match = value == _patternList[static_cast<size_t>(_touchCount)];
    if (static_cast<size_t>(_touchCount) < _patternImageList.size())
        _patternImageBreakList.push_back(_patternImageList[static_cast<size_t>(_touchCount)]);
    // Kept in step with the falling list, so entry k tells whether falling block k was pressed
    // correctly.
    _patternSuccessList.push_back(match);
    ++_touchCount;
    if (match) ++_successCount;
    return match;
}

void PatternGauge::Update() {
    const float dt = TimeController::Instance()->ObjectDeltaTime();

    // The column follows its current block, which closes in on the foot.
    if (!_patternList.empty() && !IsTouchEnd() && static_cast<size_t>(_touchCount) < _patternImageList.size()) {
        Image* current = _patternImageList[static_cast<size_t>(_touchCount)];
        Vec2 p = Pos(current);
        if (p.y >= -_patternInterval) {
            // Covers a share of the remaining distance to 0, so the block slows as it nears the
            // foot: at speed 8 and a 0.02 s frame, 180 becomes 151.2.
            p.y -= p.y * _speed * dt;
            for (size_t i = static_cast<size_t>(_touchCount); i < _patternImageList.size(); ++i)
                SetPos(_patternImageList[i],
                       p + Vec2{0, static_cast<float>(i - static_cast<size_t>(_touchCount)) * _patternInterval});
        }
    }

    // Pressed blocks fall below the foot; more falling blocks fall faster.
    for (size_t k = 0; k < _patternImageBreakList.size();) {
        const float y = k < _patternImageList.size() ? Pos(_patternImageList[k]).y : 0.0f;
        Image* falling = _patternImageBreakList[k];
        Vec2 p = Pos(falling);
        // With interval 180, speed 8, a 0.02 s frame and y at 0, one falling block drops 28.8 in
        // the frame; with two falling, each such step is 43.2.
        p.y += (y - _patternInterval) * static_cast<float>(_patternImageBreakList.size() + 1) * _speed * 0.5f * dt;
        SetPos(falling, p);
        if (p.y <= -_patternInterval) {
            falling->gameObject()->SetActive(false);
            // Only a correct press earns a burst, and only once its block has dropped a full
            // interval below the foot.
            if (_patternSuccessList[k] && _gameController) {
                // The block's place in the pattern tells its colour.
                auto at = std::find(_patternImageList.begin(), _patternImageList.end(), falling);
                const size_t index =
                    at == _patternImageList.end() ? k : static_cast<size_t>(at - _patternImageList.begin());
                const bool isRed = index < _patternList.size() && _patternList[index] == 0;
                _gameController->PlayParticle(isRed);
            }
            // Both lists lose entry k together, and k stays put because the next block has moved
            // into its slot.
            _patternImageBreakList.erase(_patternImageBreakList.begin() + static_cast<long>(k));
            _patternSuccessList.erase(_patternSuccessList.begin() + static_cast<long>(k));
            continue;
        }
        ++k;
    }
}

}  // namespace ob
