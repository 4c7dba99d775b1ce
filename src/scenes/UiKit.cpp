/*
 * Makes the interface's building blocks, from sprites by key up to buttons and panel layers. The
 * larger helpers are made from the smaller ones: Rect or Stretch places an object, AddImage or
 * MakeText puts its graphic on it, and AddButton and PanelLayer combine these. Children are
 * created back to front, since later siblings are drawn over earlier ones. ResourceController has
 * to be running first, as pictures and sounds come from it.
 */
#include "scenes/UiKit.h"

#include "frame/CustomText.h"
#include "frame/LocalizeController.h"
#include "frame/ResourceController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/TextShadow.h"

namespace ob::ui {

// Art("UI", "Panel") asks for "Sprites/UI/Panel". AddButton and PanelLayer allow for an empty
// result.
SpritePtr Art(const std::string& group, const std::string& key) {
    return ResourceController::Instance()->GetSpriteForKey("Sprites/" + group + "/" + key);
}

AudioClipPtr Sound(const std::string& key) {
    return ResourceController::Instance()->GetAudioClipForKey("Sounds/" + key);
}
AudioClipPtr Music(const std::string& key) {
    return ResourceController::Instance()->GetAudioClipForKey("Music/" + key);
}

RectTransform* Rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    return Rect(parent, name, anchor, kCenter, position, size);
}

// Both anchors are the same point, so the size delta is the object's real size and the position is
// the distance from that anchor to the pivot.
RectTransform* Rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    RectTransform* r = RectTransform::Create(name, parent);
    r->SetAnchors(anchor, anchor);
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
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

// Takes raycasts, so presses do not reach what lies under it.
Image* Dim(GameObject* parent, float alpha) {
    return AddImage(Stretch(parent, "Dim"), Art("UI", "Dim"), Color(0.02f, 0.02f, 0.08f, alpha), true);
}

namespace {

// With a shadow, the named object's own text is the shadow (drawn first, in the shadow's colour)
// and a child "Face" shows the same text in the style's colour a few pixels up and left: code
// and animations keep talking to the named object's text, and a hidden text hides its face.
template <class T>
T* MakeText(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
            const TextStyle& style) {
    RectTransform* r = Rect(parent, name, anchor, position, size);
    auto* text = r->gameObject()->AddComponent<T>();
    text->fontSize = style.size;
    text->color = style.shadow ? kShadow : style.color;
    text->alignment = style.alignment;
    text->bold = style.bold;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    if (style.shadow) {
        RectTransform* f = Rect(r->gameObject(), "Face", kCenter, {-4, 5}, size);
        auto* face = f->gameObject()->AddComponent<Text>();
        face->fontSize = style.size;
        face->alignment = style.alignment;
        face->bold = style.bold;
        face->color = style.color;
        face->horizontalOverflow = HorizontalWrapMode::Overflow;
        face->supportRichText = false;
        // The face still has no words here: TextShadow copies them in LateUpdate, with the font
        // size and best-fit settings. Alignment and boldness are set only once, so a later change
        // of either has to be made on both texts.
        auto* link = r->gameObject()->AddComponent<TextShadow>();
        link->source = text;
        link->face = face;
    }
    return text;
}

}  // namespace

Text* AddText(GameObject* parent, const std::string& name, const std::string& value, Vec2 anchor, Vec2 position,
              Vec2 size, const TextStyle& style) {
    Text* text = MakeText<Text>(parent, name, anchor, position, size, style);
    text->text = value;
    return text;
}

CustomText* AddLocalText(GameObject* parent, const std::string& name, const std::string& code, Vec2 anchor,
                         Vec2 position, Vec2 size, const TextStyle& style) {
    CustomText* text = MakeText<CustomText>(parent, name, anchor, position, size, style);
    text->localizeCode = code;
    // The code itself stands as the text until a translation replaces it.
    text->text = code;
    // Shown right from the first frame, whatever starts first; a change of language re-translates.
    if (LocalizeController::Exists() && LocalizeController::Instance()->IsRead()) text->Translate();
    return text;
}

// The present font size becomes the upper limit, so set the size first; the text can shrink to
// `minSize` but not grow. A shadowed text's face gets the same limits through TextShadow.
void ShrinkToFit(Text* text, float minSize) {
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = minSize;
    text->resizeTextMaxSize = text->fontSize;
}

Button* AddButton(GameObject* parent, const std::string& name, const std::string& spriteKey, Vec2 anchor, Vec2 position,
                  Vec2 size, const std::string& labelCode, std::function<void()> onClick, const std::string& group) {
    RectTransform* r = Rect(parent, name, anchor, position, size);
    Image* image = AddImage(r, Art(group, spriteKey), Color::White(), true);
    auto* button = r->gameObject()->AddComponent<Button>();
    button->targetGraphic = image;
    // The pressed sprite is found by name: "ButtonGreen" looks for "ButtonGreenPressed". Without
    // one the button keeps its default transition and gets no disabled sprite here either.
    if (SpritePtr pressed = Art(group, spriteKey + "Pressed")) {
        button->transition = Selectable::Transition::SpriteSwap;
        button->spriteState.pressedSprite = pressed;
        if (group == "UI" && spriteKey != "ButtonRound")
            button->spriteState.disabledSprite = Art(group, "ButtonDisabled");
    }
    if (!labelCode.empty()) {
        TextStyle style;
        // The label's size follows the button's height: 140 gives 50.4. Its box is 30 narrower
        // than the button, 15 on either side.
        style.size = size.y * 0.36f;
        AddLocalText(r->gameObject(), "Label", labelCode, kCenter, {0, 6}, {size.x - 30, size.y}, style);
    }
    if (onClick) button->onClick.Add(std::move(onClick));
    return button;
}

// The layer fills its parent, and `y` moves only the frame: things placed on the layer afterwards
// count from the layer's centre, not the frame's.
GameObject* PanelLayer(GameObject* parent, const std::string& name, Vec2 size, float y) {
    GameObject* layer = Stretch(parent, name)->gameObject();
    Dim(layer);
    SpritePtr frame = Art("UI", "Panel");
    // The border goes on the sprite itself, not on this image, and only when it has none yet.
    // Sliced drawing then keeps the corners unstretched when the panel's size changes.
    if (frame && frame->border.IsZero()) frame->border = SpriteBorder{72, 72, 72, 72};
    Image* box = ImageAt(layer, "Frame", frame, kCenter, {0, y}, size);
    box->type = Image::Type::Sliced;
    return layer;
}

// The title is added after the ribbon to lie over it, 14 above the ribbon's centre.
void PanelTitle(GameObject* layer, const std::string& code, float y) {
    ImageAt(layer, "Ribbon", Art("UI", "Ribbon"), kCenter, {0, y}, {760, 196});
    TextStyle style;
    style.size = 66;
    AddLocalText(layer, "Title", code, kCenter, {0, y + 14}, {620, 110}, style);
}

Image* AddIcon(GameObject* button, const std::string& iconKey, Vec2 position, float size) {
    return ImageAt(button, "Icon", Art("Icons", iconKey), kCenter, position, {size, size});
}

}  // namespace ob::ui
