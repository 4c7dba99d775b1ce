// The character select panel: every available character on a circular list, owned ones in
// colour and the others as locked silhouettes. The centred character is shown large with its
// name; the select button makes it the player's character (saved, and the home character takes
// its animations at once); the raffle button opens the character draw, and when the draw closes
// the list shows what was won.
#pragma once

#include <string>
#include <vector>

#include "frame/BackClosePanel.h"
#include "frame/PanelHost.h"
#include "progression/HomeCharacter.h"

namespace ob {

class AnimatorStorage;
class Button;
class CharacterData;
class CharacterDrawPanel;
class CircularScrollView;
class DataForm;
class Image;
class ListBank;
class SpriteStorage;
class Text;

class CharacterSelectPanel : public Copyable<CharacterSelectPanel, BackClosePanel> {
public:
    PanelHost* _gameScene = nullptr;
    Ref<CharacterDrawPanel> _characterDrawPanel;
    HomeCharacter* _playerCharacter = nullptr;
    Ref<AnimatorStorage> _animatorStorage;
    Ref<ListBank> _listBank;
    Ref<CircularScrollView> _scrollView;
    Ref<SpriteStorage> _charIconStorage;
    Ref<Image> _characterImage;
    Ref<Text> _characterNameText;
    Ref<Button> _selectButton;

    void CheckOwnCharacter();
    void SetCenterCharacter();
    void SetCenterCharacterData(const DataForm* data);
    void OnTouchSelectButton();
    void OnTouchCharRaffleButton();
    void OnTouchCloseButton();

    bool GetCloseInput() override {
        OnTouchCloseButton();
        return true;
    }
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override { SetCenterCharacter(); }

    const std::vector<const CharacterData*>& allCharacterDataList() const { return _allCharacterDataList; }
    std::string TypeName() const override { return "CharacterSelectPanel"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void SetSelectInteractable(bool on);

    std::vector<const CharacterData*> _allCharacterDataList;
    bool _isStart = false;
};

}  // namespace ob
