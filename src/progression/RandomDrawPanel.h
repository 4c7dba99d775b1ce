// The draw chooser: the player's gold and token sets, and the way into the character draw and
// the decoration draw. The scene shows the decoration button only once it sets
// `_decoItemDrawPanel`, so the chooser never leads to a dead end.
#pragma once

#include <string>

#include "frame/BackClosePanel.h"

namespace ob {

class CharacterDrawPanel;
class GameObject;
class SimpleBackClosablePanel;
class Text;

class RandomDrawPanel : public Copyable<RandomDrawPanel, BackClosePanel> {
public:
    Ref<SimpleBackClosablePanel> _itemNotEnoughMessagePanel;
    Ref<CharacterDrawPanel> _characterDrawPanel;
    Ref<GameObject> _decoItemDrawPanel;
    Ref<Text> _currentGoldText;
    Ref<Text> _currentTokenSetText;
    Ref<GameObject> charSetObject;
    Ref<GameObject> decoSetObject;

    void SetTexts(int idx);
    void OnTouchCharButton();
    void OnTouchDecoButton();
    void OnTouchCloseButton();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override { SetTexts(-1); }

    std::string TypeName() const override { return "RandomDrawPanel"; }

protected:
    void OnEnable() override;
};

}  // namespace ob
