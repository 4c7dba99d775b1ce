/*
 * Draws one album slot for a planet and opens its card on a press. SetContent stores the record
 * and ShowCollectedState draws it as collected or hidden; the header's OnEnable repeats that
 * second step for a filled slot, so a planet collected while the album was closed appears when it
 * is next shown.
 */
#include "progression/PlanetCollectContent.h"

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "frame/LocalizeController.h"
#include "frame/PanelHost.h"
#include "frame/SpriteStorage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/PlanetCollectPanel.h"

namespace ob {

std::string PlanetCollectContent::PlanetName(const PlanetData& data) {
    std::string name = LocalizeController::Instance()->GetText(data.localizeCode);
    // One character replaces another, so "Red|Giant" becomes two lines of unchanged total length.
    // In UTF-8 the byte of '|' never occurs inside a longer character.
    for (char& c : name)
        if (c == '|') c = '\n';
    return name;
}

void PlanetCollectContent::SetContent(const PlanetData& data) {
    _isSet = true;
    // Must be stored before ShowCollectedState, which reads the number, name and tier from here.
    contentData = data;
    if (_contentImage && _planetIconStorage) {
        _contentImage->sprite = _planetIconStorage->GetSpriteForKey(data.spriteKey);
    }
    if (_button) _button->SetInteractable(DataController::Instance()->IsCollectedPlanet(data.number));
    if (_nameText) _nameText->SetText(PlanetName(data));
    ShowCollectedState();
}

void PlanetCollectContent::ShowCollectedState() {
    // All stars go off first, so none stays lit from an earlier state.
    for (GameObject* star : _starImageObjectArray)
        if (star) star->SetActive(false);
    const bool collected = DataController::Instance()->IsCollectedPlanet(contentData.number);
    if (_button) _button->SetInteractable(collected);
    if (collected) {
        if (_nameText) _nameText->SetText(PlanetName(contentData));
        if (_contentLockImageObject) _contentLockImageObject->SetActive(false);
        if (_contentImage) _contentImage->color = Color::White();
        // Limited by the stars the scene provides: tier 3 lights the first three, tier 7 with five
        // stars lights five, and tier 0 none.
        for (int i = 0; i < contentData.tier && static_cast<size_t>(i) < _starImageObjectArray.size(); ++i)
            if (GameObject* star = _starImageObjectArray[static_cast<size_t>(i)]) star->SetActive(true);
    } else {
        if (_nameText) _nameText->SetText("???");
        if (_contentLockImageObject) _contentLockImageObject->SetActive(true);
        if (_contentImage) _contentImage->color = Color::Black();
    }
}

void PlanetCollectContent::ShowPlanetInfo() {
    if (PanelHost* host = PanelHost::Current()) host->PlayUIButtonSound();
    if (_planetCollectPanel) _planetCollectPanel->OpenPlanetInfoPanel(contentData);
}

}  // namespace ob
