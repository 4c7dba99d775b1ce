// The prize's presentation inside the draw's reward panel: lights, the buttons, the reward text
// and the picture. The reward panel's reveal animation calls TurnOnLight at the moment the prize
// shows; hiding the box puts every part away for the next reveal.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace ob {

class CharacterDrawPanel;
class GameObject;
class Image;
class Text;

class DrawRewardBox : public Copyable<DrawRewardBox> {
public:
    Ref<CharacterDrawPanel> _drawPanel;
    Ref<GameObject> _powderLightObject;
    Ref<GameObject> _backLightObject;
    Ref<GameObject> _buttonGroup;
    Ref<GameObject> _adsButton;
    Ref<Text> _rewardText;
    Ref<Image> _rewardCharacterImage;
    Ref<Image> _rewardTokenImage;
    bool isToken = true;

    void TurnOnLight();

    std::string TypeName() const override { return "DrawRewardBox"; }

protected:
    void OnDisable() override;
};

}  // namespace ob
