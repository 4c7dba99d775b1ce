// Dropdown: shows the chosen option in its caption; a tap opens a list made from `listTemplate`
// (an inactive object holding one item with a Toggle, whose label is `itemText`), one item per
// option, over a full-screen blocker on top of every canvas. Tapping an item chooses it (value,
// caption, onValueChanged(index)) and closes the list; tapping outside closes it unchanged.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Selectable.h"

namespace ob {

class Text;
class Image;
class RectTransform;
class Toggle;

class Dropdown : public Copyable<Dropdown, Selectable>, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        SpritePtr image;
    };

    Ref<RectTransform> listTemplate;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<Text> itemText;    // inside the template's item
    Ref<Image> itemImage;  // inside the template's item (optional)
    std::vector<OptionData> options;
    Event<int> onValueChanged;

    int value() const { return _value; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(_list); }
    GameObject* listObject() const { return _list.get(); }

    void OnPointerClick(PointerEventData& data) override;
    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "Dropdown"; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    void OnSelectItem(int index);

    int _value = 0;
    WeakRef<GameObject> _list;
    WeakRef<GameObject> _blocker;
};

}  // namespace ob
