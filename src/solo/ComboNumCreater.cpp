/*
 * Shows a number by handing the old digits back to the pool, taking one image per decimal digit
 * and spreading them around the container's centre. An image counts as free while its object is
 * inactive, so the active flag is the pool's only bookkeeping.
 */
#include "solo/ComboNumCreater.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ob {

void ComboNumCreater::SetOff(bool isOff) {
    if (_comboTextObject) _comboTextObject->SetActive(!isOff);
}

Image* ComboNumCreater::GetUnusedNumberImage() {
    for (Image* img : _numImagePool)
        if (!img->gameObject()->activeSelf()) return img;
    if (!_baseImage) return nullptr;
    GameObject* copy = GameObject::Instantiate(*_baseImage->gameObject(), gameObject());
    copy->name = "number";
    copy->SetActive(true);
    copy->transform().localScale = {1, 1, 0};
    Image* img = copy->GetComponent<Image>();
    if (img) _numImagePool.push_back(img);
    return img;
}

void ComboNumCreater::ChangeNumber(int value) {
    // Only hides the container; a later positive value doesn't show it again, so the caller must
    // use SetOff(false).
    if (value < 1) {
        SetOff(true);
        return;
    }
    for (Image* img : _numImageList) {
        img->transform().SetParent(&transform(), true);
        img->gameObject()->SetActive(false);
    }
    _numImageList.clear();

    const std::string digits = std::to_string(value);
    for (char ch : digits) {
        Image* img = GetUnusedNumberImage();
        if (!img) return;
        const size_t d = static_cast<size_t>(ch - '0');
        if (d < _spriteNumList.size()) img->sprite = _spriteNumList[d];
        // Must happen before the next digit is fetched, or the pool would hand out this same image
        // again.
        img->gameObject()->SetActive(true);
        if (_comboTextObject) img->transform().SetParent(&_comboTextObject->transform(), true);
        _numImageList.push_back(img);
    }

    const float a = _numImageList.front()->rectTransform()->rect().width * 0.5f;
    const int n = static_cast<int>(_numImageList.size());
    for (int i = 0; i < n; ++i) {
        // With digits 40 wide, a is 20: three digits sit at -20, 0 and 20, two at -10 and 10.
        const float x = n % 2 == 1 ? a * static_cast<float>(i - n / 2) : a * (static_cast<float>(i) - (n / 2 - 0.5f));
        _numImageList[static_cast<size_t>(i)]->rectTransform()->SetAnchoredPosition({x, 0});
    }
}

}  // namespace ob
