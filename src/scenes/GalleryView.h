// GalleryView: the running part of the gallery scene. The scene builder lays out the cards and
// registers them here; each frame the view loads the pictures of the cards near the visible part
// of the list (as small copies, a time budget per frame), hides cards far from it, moves the
// list smoothly to a group when its tab is tapped, marks the tab of the group in view, opens one
// picture at full size on a tap, keeps one music playing at a time and leaves on the back key.
// Positions are reference pixels measured down from the top of the list's content.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteSheet.h"

namespace ob {

class Canvas;
class GallerySoundButton;
class Image;
class RectTransform;
class ScrollRect;
class Text;

class GalleryView : public Copyable<GalleryView> {
public:
    struct Section {
        std::string kind;
        float top = 0;
        Ref<Image> tab;
        Ref<Text> tabLabel;
    };
    struct Card {
        Ref<GameObject> object;
        float top = 0, bottom = 0;
    };
    // One picture to load: a whole file, or one frame of a sheet (`frame` set).
    struct Slot {
        Ref<Image> image;
        std::string resourcePath;
        std::string frame;
        Vec2 box;  // reference pixels it is shown in
        int expectedWidth = 0, expectedHeight = 0;
        Ref<Text> sizeText;  // turns red when the file's size is not the listed one
        Color tint = Color::White();
        bool backdrop = false;  // context behind a key's picture (the home planet behind decorations)
        float top = 0, bottom = 0;
        bool done = false;
        bool failed = false;
        int sourceWidth = 0, sourceHeight = 0;
    };

    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    Ref<RectTransform> tabContent;
    Ref<RectTransform> tabViewport;
    Ref<RectTransform> scrollThumb;
    // The full-size view of one picture, opened by a tap on its card.
    Ref<GameObject> preview;
    Ref<RectTransform> previewBox;  // the area the picture is fitted to
    Ref<Image> previewImage;
    Ref<Text> previewTitle, previewInfo;
    SpritePtr tabSprite, tabSelectedSprite;
    Color tabTextColor = Color::White(), tabSelectedTextColor = Color::Black();
    Color sizeErrorColor = Color::Red();
    // Milliseconds of picture loading per frame (at least one picture loads each frame).
    double loadBudgetMs = 12;
    // How far beyond the view (in view heights) cards stay shown and pictures get loaded.
    float preloadScreens = 0.75f;
    // The back key ends the program (the gallery runs on its own).
    bool quitOnBack = true;

    void AddSection(Section section) { _sections.push_back(std::move(section)); }
    void SetSectionTab(size_t index, Image* tab, Text* label) {
        if (index >= _sections.size()) return;
        _sections[index].tab = tab;
        _sections[index].tabLabel = label;
    }
    void AddCard(Card card) { _cards.push_back(std::move(card)); }
    void AddSlot(Slot slot) { _slots.push_back(std::move(slot)); }
    void AddSound(GallerySoundButton* button);

    const std::vector<Section>& sections() const { return _sections; }
    const std::vector<Slot>& slots() const { return _slots; }
    const std::vector<Ref<GallerySoundButton>>& sounds() const { return _sounds; }

    // Moves the list (smoothly) so the group's header is at the top; false for an unknown kind.
    bool JumpTo(const std::string& kind);
    void JumpToSection(size_t index);
    bool isJumping() const { return _jumping; }
    bool isTabBarMoving() const { return _tabEasing; }
    // The group whose part of the list is at the top of the view.
    size_t currentSection() const { return _current; }
    // How far the list is scrolled (0 at the top).
    float scrollOffset() const;
    float maxScrollOffset() const;
    // Every card near the view has its picture (the loader is idle there).
    bool NearbyLoaded() const;
    // Loads every picture now (tests; the gallery itself loads as the list scrolls).
    void LoadAll();
    void OnSoundTapped(GallerySoundButton* button);
    // Opens the full-size view of a slot's picture (loaded again from its file); false when it
    // cannot be read. The back key or a tap closes it.
    bool ShowPreview(size_t slotIndex);
    void HidePreview();
    bool isPreviewOpen() const;

    std::string TypeName() const override { return "GalleryView"; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    float ViewHeight() const;
    TexturePtr LoadSource(const Slot& slot, Rect& area);
    void LoadSlot(Slot& slot);
    void LoadNearby();
    void Cull();
    void MarkTabs();
    void EaseTabBar(float dt);
    void UpdateThumb();

    std::vector<Section> _sections;
    std::vector<Card> _cards;
    std::vector<Slot> _slots;
    std::vector<Ref<GallerySoundButton>> _sounds;
    bool _jumping = false;
    float _jumpTarget = 0;
    size_t _current = static_cast<size_t>(-1);
    size_t _pinned = static_cast<size_t>(-1);
    float _tabTarget = 0;  // how far the tab bar should be scrolled to the left
    bool _tabEasing = false;
    // The sheet whose frames are being loaded (its frames come one after another).
    std::string _sheetPath;
    std::shared_ptr<SpriteSheet> _sheet;
    // Small copies by path, frame and size: a backdrop shown on many cards is made once.
    std::map<std::string, SpritePtr> _thumbs;
};

}  // namespace ob
