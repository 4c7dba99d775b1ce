// Small builders the scene files share: anchored rectangles, images, texts and buttons in the
// canvas's reference pixels (1080 x 1920, y up), and the baked art and sounds by resource path.
// Helpers only: every object they make is owned by its parent as usual.
#pragma once

#include <functional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextGenerator.h"

namespace ob {

class Button;
class CustomText;
class Image;
class RectTransform;
class Text;

namespace ui {

// Anchors as one point (anchorMin = anchorMax). Positions place the rectangle's centre unless a
// pivot is given.
inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1};
inline constexpr Vec2 kBottom{0.5f, 0};
inline constexpr Vec2 kTopLeft{0, 1};
inline constexpr Vec2 kTopRight{1, 1};
inline constexpr Vec2 kBottomLeft{0, 0};
inline constexpr Vec2 kBottomRight{1, 0};

// The game's palette.
inline constexpr Color kInk = Color(0.12f, 0.13f, 0.26f, 1);  // dark text on light panels
inline constexpr Color kCream = Color(1, 0.97f, 0.88f, 1);    // light text on dark
inline constexpr Color kGold = Color(1, 0.82f, 0.25f, 1);
inline constexpr Color kShadow = Color(0.05f, 0.04f, 0.14f, 0.55f);

SpritePtr Art(const std::string& group, const std::string& key);  // "Game", "BlockRed"
AudioClipPtr Sound(const std::string& key);                       // "Sounds/<key>"
AudioClipPtr Music(const std::string& key);                       // "Music/<key>"

RectTransform* Rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size);
RectTransform* Rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
RectTransform* Stretch(GameObject* parent, const std::string& name);

Image* AddImage(RectTransform* rect, SpritePtr sprite, Color color = Color::White(), bool raycast = false);
Image* ImageAt(GameObject* parent, const std::string& name, SpritePtr sprite, Vec2 anchor, Vec2 position, Vec2 size,
               Color color = Color::White());
// A full-screen dim that also takes the touches meant for what lies under a panel.
Image* Dim(GameObject* parent, float alpha = 0.6f);

struct TextStyle {
    float size = 56;
    Color color = kCream;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;
    bool shadow = true;  // a soft drop shadow under light text
};
Text* AddText(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 position,
              Vec2 size, const TextStyle& style = {});
// A text that shows the localized text of `code` (and follows a change of language).
CustomText* AddLocalText(GameObject* parent, const std::string& name, const std::string& code, Vec2 anchor,
                         Vec2 position, Vec2 size, const TextStyle& style = {});

// Lets the text shrink (down to `minSize`) so that it fits its rectangle; its shadow's face follows.
void ShrinkToFit(Text* text, float minSize);

// A button with a sprite swap to its pressed look and an optional label (a text code). A plate
// button that cannot be pressed shows the grey, sunk plate ("ButtonDisabled").
Button* AddButton(GameObject* parent, const std::string& name, const std::string& spriteKey, Vec2 anchor, Vec2 position,
                  Vec2 size, const std::string& labelCode = {}, std::function<void()> onClick = {},
                  const std::string& group = "UI");
// A dimmed full-screen layer named `name` with a framed, nine-sliced panel of `size` in the middle
// (its "Frame"), for the panels that open over the screen.
GameObject* PanelLayer(GameObject* parent, const std::string& name, Vec2 size, float y = 0);
// A ribbon with the localized title `code` at height `y` of a panel layer.
void PanelTitle(GameObject* layer, const std::string& code, float y);

// An icon centred on a button (Sprites/Icons/<key>).
Image* AddIcon(GameObject* button, const std::string& iconKey, Vec2 position, float size);

}  // namespace ui
}  // namespace ob
