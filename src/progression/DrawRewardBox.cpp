/*
 * Switches the parts of the prize display on together in TurnOnLight and off again in OnDisable;
 * isToken has to be set before TurnOnLight, which reads it to choose the picture.
 */
#include "progression/DrawRewardBox.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/CharacterDrawPanel.h"
#include "services/AdsManager.h"

namespace ob {

void DrawRewardBox::TurnOnLight() {
    for (GameObject* o : {_powderLightObject, _backLightObject, _buttonGroup})
        if (o) o->SetActive(true);
    if (_rewardText) _rewardText->gameObject()->SetActive(true);
    if (_drawPanel) _drawPanel->TurnOnBox();
    // Offered just when an ad is ready and lottoCount is exactly 1; without a draw panel the
    // button stays hidden.
    if (_adsButton)
        _adsButton->SetActive(AdsManager::Instance()->IsReady() && _drawPanel && _drawPanel->lottoCount == 1);
    // Setting both pictures from one flag leaves exactly one visible.
    if (_rewardCharacterImage) _rewardCharacterImage->gameObject()->SetActive(!isToken);
    if (_rewardTokenImage) _rewardTokenImage->gameObject()->SetActive(isToken);
}

void DrawRewardBox::OnDisable() {
    for (GameObject* o : {_powderLightObject, _backLightObject, _buttonGroup})
        if (o) o->SetActive(false);
    if (_rewardText) _rewardText->gameObject()->SetActive(false);
    if (_rewardCharacterImage) _rewardCharacterImage->gameObject()->SetActive(false);
    if (_rewardTokenImage) _rewardTokenImage->gameObject()->SetActive(false);
}

}  // namespace ob
