#include "scenes/UiKit.h"

#include "frame/CustomText.h"
#include "frame/LocalizeController.h"
#include "frame/ResourceController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ob::ui {

SpritePtr Art(const std::string& group, const std::string& key) {
    return ResourceController::Instance()->GetSpriteForKey("Sprites/" + group + "/" + key);
}

AudioClipPtr Sound(const std::string& key) { return ResourceController::Instance()->GetAudioClipForKey("Sounds/" + key); }
AudioClipPtr Music(const std::string& key) { return ResourceController::Instance()->GetAudioClipForKey("Music/" + key); }

RectTransform* Rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    return Rect(parent, name, anchor, kCenter, position, size);
}

RectTransform* Rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    RectTransform* r = RectTransform::Create(name, parent);
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->SetAnchoredPosition(position);
    return r;
}

RectTransform* Stretch(GameObject* parent, const std::string& name) {
    RectTransform* r = RectTransform::Create(name, parent);
    r->Stretch();
    return r;
}

Image* AddImage(RectTransform* rect, SpritePtr sprite, Color color, bool raycast) {
    auto* image = rect->gameObject()->AddComponent<Image>(std::move(sprite));
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

Image* ImageAt(GameObject* parent, const std::string& name, SpritePtr sprite, Vec2 anchor, Vec2 position, Vec2 size,
               Color color) {
    return AddImage(Rect(parent, name, anchor, position, size), std::move(sprite), color);
}

Image* Dim(GameObject* parent, float alpha) {
    return AddImage(Stretch(parent, "Dim"), Art("UI", "Dim"), Color(0.02f, 0.02f, 0.08f, alpha), true);
}

namespace {

template <class T>
T* MakeText(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, const TextStyle& style) {
    RectTransform* r = Rect(parent, name, anchor, position, size);
    if (style.shadow) {
        // The shadow is a child drawn first (under the text), offset down and right.
        RectTransform* s = Rect(r->gameObject(), "Shadow", kCenter, {4, -5}, size);
        auto* shadow = s->gameObject()->AddComponent<T>();
        shadow->fontSize = style.size;
        shadow->alignment = style.alignment;
        shadow->bold = style.bold;
        shadow->color = kShadow;
        shadow->horizontalOverflow = HorizontalWrapMode::Overflow;
    }
    auto* text = r->gameObject()->AddComponent<T>();
    text->fontSize = style.size;
    text->color = style.color;
    text->alignment = style.alignment;
    text->bold = style.bold;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    return text;
}

// The shadow shows what the text shows: it copies the text each frame it changes.
class ShadowFollower : public Copyable<ShadowFollower> {
public:
    Text* source = nullptr;
    Text* shadow = nullptr;
    void RemapReferences(const CloneMap& map) override {
        map.Remap(source);
        map.Remap(shadow);
    }

protected:
    void LateUpdate() override {
        if (source && shadow && shadow->text != source->displayedText()) shadow->text = source->displayedText();
    }
};

template <class T>
void FollowShadow(T* text) {
    GameObject* s = text->gameObject()->FindChild("Shadow");
    if (!s) return;
    auto* follower = text->gameObject()->template AddComponent<ShadowFollower>();
    follower->source = text;
    follower->shadow = s->GetComponent<Text>();
    follower->shadow->supportRichText = false;
}

}  // namespace

Text* AddText(GameObject* parent, const std::string& name, const std::string& value, Vec2 anchor, Vec2 position,
              Vec2 size, const TextStyle& style) {
    Text* text = MakeText<Text>(parent, name, anchor, position, size, style);
    text->text = value;
    FollowShadow(text);
    return text;
}

CustomText* AddLocalText(GameObject* parent, const std::string& name, const std::string& code, Vec2 anchor,
                         Vec2 position, Vec2 size, const TextStyle& style) {
    CustomText* text = MakeText<CustomText>(parent, name, anchor, position, size, style);
    text->localizeCode = code;
    text->text = code;
    // Shown right from the first frame, whatever starts first; a change of language re-translates.
    if (LocalizeController::Exists() && LocalizeController::Instance()->IsRead()) text->Translate();
    if (GameObject* s = text->gameObject()->FindChild("Shadow"))
        if (auto* shadow = s->GetComponent<CustomText>()) shadow->autoTranslation = false;
    FollowShadow(text);
    return text;
}

Button* AddButton(GameObject* parent, const std::string& name, const std::string& spriteKey, Vec2 anchor,
                  Vec2 position, Vec2 size, const std::string& labelCode, std::function<void()> onClick,
                  const std::string& group) {
    RectTransform* r = Rect(parent, name, anchor, position, size);
    Image* image = AddImage(r, Art(group, spriteKey), Color::White(), true);
    auto* button = r->gameObject()->AddComponent<Button>();
    button->targetGraphic = image;
    if (SpritePtr pressed = Art(group, spriteKey + "Pressed")) {
        button->transition = Selectable::Transition::SpriteSwap;
        button->spriteState.pressedSprite = pressed;
    }
    if (!labelCode.empty()) {
        TextStyle style;
        style.size = size.y * 0.36f;
        AddLocalText(r->gameObject(), "Label", labelCode, kCenter, {0, 6}, {size.x - 30, size.y}, style);
    }
    if (onClick) button->onClick.Add(std::move(onClick));
    return button;
}

Image* AddIcon(GameObject* button, const std::string& iconKey, Vec2 position, float size) {
    return ImageAt(button, "Icon", Art("Icons", iconKey), kCenter, position, {size, size});
}

}  // namespace ob::ui
