/*
 * Builds a scrolling asset browser out of UI objects: BuildGalleryScene makes the camera and
 * canvas, loads the catalog and hands both catalog and canvas to a short-lived Builder, or shows
 * an error message when loading fails. Builder walks the groups from top to bottom with a running
 * y that every group step takes and returns increased, and picks a card layout by kind. What has
 * to work after the build (picture slots, card ranges, sections, tabs, sounds, preview parts) is
 * registered with the GalleryView on the canvas. Sections and tabs are matched by index, so both
 * must be added in group order.
 */
#include "scenes/GalleryScene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/ResourceController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/GalleryCatalog.h"
#include "scenes/GalleryItem.h"
#include "scenes/GallerySoundButton.h"
#include "scenes/GalleryView.h"
#include "scenes/UiKit.h"

namespace ob {

namespace {

// Layout in reference pixels (1080 x 1920 portrait).
constexpr float kWidth = 1080;
constexpr float kMargin = 30;
// 1080 - 2 * 30 = 1020: the width that section bars, sheet cards and rows of cards have to fit in.
constexpr float kInner = kWidth - 2 * kMargin;
constexpr float kGutter = 20;
constexpr float kHeaderHeight = 330;
// Measured down from the top of the header; the bar ends at 178 + 116 = 294, so it must stay
// inside kHeaderHeight (330).
constexpr float kTabBarTop = 178;
constexpr float kTabBarHeight = 116;
constexpr float kSectionGap = 44;
constexpr float kSectionHeight = 104;
// Room under the well of a picture card. It holds the size line (12 to 44 above the card's bottom
// edge) and the key (42 to 84).
constexpr float kCaptionHeight = 92;
constexpr float kWellInset = 12;

// Palette: a dark night sky with light text.
constexpr Color kBackground = Color(0.045f, 0.047f, 0.095f, 1);
constexpr Color kHeaderColor = Color(0.075f, 0.075f, 0.15f, 1);
constexpr Color kCardColor = Color(0.19f, 0.19f, 0.33f, 1);
constexpr Color kWellColor = Color(0.085f, 0.085f, 0.165f, 1);
constexpr Color kSectionColor = Color(0.78f, 0.74f, 1.0f, 1);
constexpr Color kCream = Color(1, 0.97f, 0.9f, 1);
constexpr Color kMuted = Color(0.66f, 0.66f, 0.82f, 1);
constexpr Color kInk = Color(0.12f, 0.1f, 0.26f, 1);
constexpr Color kError = Color(1, 0.42f, 0.4f, 1);
constexpr Color kDiscIdle = Color(0.36f, 0.62f, 1, 1);
constexpr Color kDiscPlaying = Color(0.4f, 0.86f, 0.42f, 1);

const char* const kTimes = "\xC3\x97";  // ×
const char* const kDot = " \xC2\xB7 ";  // ·

// Sizes in whole pairs of reference pixels: on the default 540 x 960 window every edge then falls
// on a whole screen pixel, and sliced panels and thin letters stay crisp.
float Even(float v) { return std::floor(v * 0.5f) * 2; }

std::string SizeText(int w, int h) { return std::to_string(w) + " " + kTimes + " " + std::to_string(h); }

SpritePtr Picture(const std::string& path) { return ResourceController::Instance()->GetSpriteForKey(path); }

// A nine-sliced copy of a baked interface picture (the shared one stays as it is).
SpritePtr Sliced(const std::string& key, float border) {
    SpritePtr s = Picture("Sprites/UI/" + key);
    // A missing picture gives null, which Fill accepts: the rectangle is then painted in its plain
    // colour.
    if (!s) return nullptr;
    SpritePtr copy = Sprite::Create(s->texture, s->rect, s->pivot, s->pixelsPerUnit, s->name);
    // The same border on all four sides; being non-zero, it is also what makes Fill switch the
    // image to Sliced.
    copy->border = SpriteBorder{border, border, border, border};
    return copy;
}

// Makes a rect hung on a single anchor point. Callers that want it to stretch set the anchor min
// and max afterwards; on a stretched axis the size is then added to the parent's, so 0 means
// exactly as wide or high as the parent.
RectTransform* Place(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    return ui::Rect(parent, name, anchor, pivot, position, size);
}

// Adds the image that paints the rect. Touches pass through unless raycast is set, so that labels,
// wells and icons do not take taps meant for the card or list behind them.
Image* Fill(RectTransform* r, SpritePtr sprite, Color color, bool raycast = false) {
    auto* image = r->gameObject()->AddComponent<Image>(std::move(sprite));
    image->color = color;
    image->raycastTarget = raycast;
    // Looks at image->sprite because the parameter has already been moved from.
    if (image->sprite && !image->sprite->border.IsZero()) image->type = Image::Type::Sliced;
    return image;
}

// Adds one line of text. Rich text is off so that keys and names show letter for letter. With fit,
// the rect must hang on a single anchor point, because its sizeDelta is read as the available
// width.
Text* Label(RectTransform* r, const std::string& value, float size, Color color, TextAnchor alignment, bool bold = true,
            bool fit = false) {
    auto* text = r->gameObject()->AddComponent<Text>();
    text->text = value;
    text->fontSize = size;
    text->color = color;
    text->alignment = alignment;
    text->bold = bold;
    text->supportRichText = false;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    // One line always: a long key gets smaller letters rather than a second line.
    if (fit) {
        // Measured only now, after text, size and weight are set, since all of them change the
        // width. For example, size 29 with a text 400 wide in a room of 278 gives floor(29 * 278 /
        // 400) = 20. The letters never go below 55% of the asked size, so a very long text can
        // still run past its rect.
        const float width = text->preferredWidth();
        const float room = r->sizeDelta().x;
        if (width > room && width > 0) text->fontSize = std::max(size * 0.55f, std::floor(size * room / width));
    }
    return text;
}

// Sprites shared by the cards and tabs, looked up once per build. A member is null when its
// picture is missing.
struct Art {
    SpritePtr card, well, section, tab, tabSelected, disc, play, pause, soundIcon, musicIcon, barFrame, barFill;
};

Art LoadArt() {
    Art a;
    a.card = Sliced("PanelInner", 40);
    a.well = Sliced("PanelInner", 40);
    a.section = Sliced("NameTag", 44);
    a.tab = Sliced("Tab", 34);
    a.tabSelected = Sliced("TabSelected", 34);
    a.disc = Picture("Sprites/UI/ButtonRound");
    a.play = Picture("Sprites/Icons/Play");
    a.pause = Picture("Sprites/Icons/Pause");
    a.soundIcon = Picture("Sprites/Icons/Sound");
    a.musicIcon = Picture("Sprites/Icons/Music");
    a.barFrame = Sliced("ProgressFrame", 20);
    a.barFill = Picture("Sprites/UI/ProgressFill");
    return a;
}

// Frames of a sheet as its description lists them (names and sizes), read without the picture.
struct SheetInfo {
    std::vector<std::string> frames;
    size_t clips = 0;
    bool ok = false;
};

// Reads the frame names and the clip count from the sheet's JSON. On a missing file, broken JSON
// or no "frames" array it returns with ok false and no frames; an empty array still counts as ok.
SheetInfo ReadSheet(const std::string& resourcePath) {
    SheetInfo info;
    std::string text;
    if (!Resources::ReadText(resourcePath, {".json"}, text)) return info;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("frames") || !doc["frames"].is_array()) return info;
    // A frame without a string name is skipped, so the frame count on the card covers the named
    // ones only.
    for (const auto& f : doc["frames"])
        if (f.is_object() && f.contains("name") && f["name"].is_string()) info.frames.push_back(f["name"]);
    if (doc.contains("clips") && doc["clips"].is_object()) info.clips = doc["clips"].size();
    info.ok = true;
    return info;
}

// Lives only for the duration of Build. Button callbacks therefore capture the view pointer by
// value and never `this`, which would dangle by the time of the first tap.
class Builder {
public:
    Builder(const GalleryCatalog& catalog, GameObject* canvas, GalleryView* view)
        : _catalog(catalog), _canvas(canvas), _view(view), _art(LoadArt()) {}

    // The order matters. BuildScrollView makes _content, which the groups are placed in, and
    // BuildHeader makes _tabContent, which LayoutTabs fills from the _tabs list the groups leave
    // behind. Later siblings draw on top, so the header comes after the list and the preview comes
    // last.
    void Build() {
        BuildScrollView();
        BuildHeader();
        float y = 0;
        for (size_t i = 0; i < _catalog.groups().size(); ++i) y = BuildGroup(_catalog.groups()[i], y);
        // The content is as high as the groups turned out to be, plus 60 of free space under the
        // last row.
        _content->SetSizeDelta({0, y + 60});
        LayoutTabs();
        BuildPreview();
    }

private:
    void BuildHeader() {
        RectTransform* header = Place(_canvas, "Header", {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, kHeaderHeight});
        // Stretches the header across the canvas; with a size of 0 in x it follows the canvas
        // width, whatever that is.
        header->SetAnchorMin({0, 1});
        header->SetAnchorMax({1, 1});
        Fill(header, nullptr, kHeaderColor, true);  // takes the touches meant for the list under it
        GameObject* h = header->gameObject();
        Label(Place(h, "Title", {0, 1}, {0, 1}, {44, -34}, {900, 76}),
              "Asset gallery  \xC2\xB7  \xEC\x97\x90\xEC\x85\x8B \xEA\xB0\xA4\xEB\x9F\xAC\xEB\xA6\xAC", 60, kCream,
              TextAnchor::MiddleLeft);
        Label(Place(h, "Summary", {0, 1}, {0, 1}, {46, -112}, {990, 48}),
              std::to_string(_catalog.keyCount()) + " keys" + kDot + std::to_string(_catalog.pictureCount()) +
                  " pictures" + kDot + std::to_string(_catalog.soundCount()) + " sounds" + kDot +
                  "tap a sound to play it",
              30, kMuted, TextAnchor::MiddleLeft, false);

        RectTransform* bar = Place(h, "Tabs", {0.5f, 1}, {0.5f, 1}, {0, -kTabBarTop}, {0, kTabBarHeight});
        bar->SetAnchorMin({0, 1});
        bar->SetAnchorMax({1, 1});
        Fill(bar, nullptr, Color(0, 0, 0, 0), true);  // the drag surface between the tabs
        bar->gameObject()->AddComponent<RectMask2D>();
        auto* barScroll = bar->gameObject()->AddComponent<ScrollRect>();
        barScroll->vertical = false;
        barScroll->movementType = ScrollRect::MovementType::Elastic;
        // The width of 100 is a placeholder; LayoutTabs sets the real one once the tabs have been
        // measured.
        RectTransform* barContent = Place(bar->gameObject(), "Content", {0, 0.5f}, {0, 0.5f}, {0, 0}, {100, 0});
        barContent->SetAnchorMin({0, 0});
        barContent->SetAnchorMax({0, 1});
        barScroll->content = barContent;
        _tabContent = barContent;
        _view->tabContent = barContent;
        _view->tabViewport = bar;
        _view->tabSprite = _art.tab;
        _view->tabSelectedSprite = _art.tabSelected;
        _view->tabTextColor = kCream;
        _view->tabSelectedTextColor = kInk;

        // A thin rule under the header, where the list starts.
        RectTransform* rule = Place(h, "Rule", {0.5f, 0}, {0.5f, 0}, {0, 0}, {kInner, 3});
        Fill(rule, nullptr, Color(0.5f, 0.46f, 0.9f, 0.45f));
    }

    // Over everything: the dimmed screen with one picture at full size; a tap anywhere closes it.
    void BuildPreview() {
        // The preview is built once, empty, and the view is given its parts to fill in. The whole
        // screen is one button whose target is the dim layer; the panel, wells and picture on it
        // are made without raycastTarget, so they do not block that tap.
        RectTransform* root = RectTransform::Create("Preview", _canvas);
        root->Stretch();
        Image* dim = Fill(root, nullptr, Color(0.02f, 0.02f, 0.06f, 0.9f), true);
        auto* close = root->gameObject()->AddComponent<Button>();
        close->targetGraphic = dim;
        // Without this the button would tint the dim layer on hover and press.
        close->transition = Selectable::Transition::None;
        GalleryView* view = _view;
        close->onClick.Add([view] { view->HidePreview(); });
        GameObject* r = root->gameObject();

        RectTransform* panel = Place(r, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1420});
        Fill(panel, _art.card, kCardColor);
        GameObject* p = panel->gameObject();
        RectTransform* box = Place(p, "Box", {0.5f, 1}, {0.5f, 1}, {0, -30}, {940, 1100});
        Fill(box, _art.well, kWellColor);
        // The well less 20 on each side, (940 - 40) x (1100 - 40); the picture has to stay within
        // this area.
        RectTransform* inner = Place(box->gameObject(), "Area", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1060});
        // An image without a sprite paints its plain colour, so it starts fully transparent
        // instead of as a white block.
        Image* picture = Fill(Place(inner->gameObject(), "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1060}),
                              nullptr, Color(1, 1, 1, 0));
        picture->preserveAspect = true;
        Text* title = Label(Place(p, "Title", {0.5f, 0}, {0.5f, 0}, {0, 190}, {940, 70}), "", 52, kCream,
                            TextAnchor::MiddleCenter);
        Text* info = Label(Place(p, "Info", {0.5f, 0}, {0.5f, 0}, {0, 128}, {940, 50}), "", 28, kMuted,
                           TextAnchor::MiddleCenter, false, true);
        Label(Place(p, "Hint", {0.5f, 0}, {0.5f, 0}, {0, 50}, {940, 50}),
              "tap anywhere to close  \xC2\xB7  \xED\x83\xAD\xED\x95\x98\xEB\xA9\xB4 "
              "\xEB\x8B\xAB\xED\x98\x80\xEC\x9A\x94",
              28, kSectionColor, TextAnchor::MiddleCenter, false);
        _view->preview = r;
        _view->previewBox = inner;
        _view->previewImage = picture;
        _view->previewTitle = title;
        _view->previewInfo = info;
        // Hidden last, after all its children exist, so the gallery opens with the list in sight.
        r->SetActive(false);
    }

    void BuildScrollView() {
        RectTransform* view = RectTransform::Create("Scroll", _canvas);
        // Leaves the header's height free at the top, so the mask below cuts the cards off at the
        // header's lower edge.
        view->Stretch(0, 0, 0, kHeaderHeight);
        // Invisible, but it takes raycasts: drags that begin in the gaps between cards need a
        // graphic to hit.
        Fill(view, nullptr, Color(0, 0, 0, 0), true);
        view->gameObject()->AddComponent<RectMask2D>();
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = ScrollRect::MovementType::Elastic;
        scroll->scrollSensitivity = 60;
        // Hung from the top edge so that it grows downwards; the height of 100 stands only until
        // Build knows the real one.
        _content = Place(view->gameObject(), "Content", {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 100});
        _content->SetAnchorMin({0, 1});
        _content->SetAnchorMax({1, 1});
        scroll->content = _content;
        _view->scroll = scroll;
        _view->content = _content;

        RectTransform* thumb = Place(view->gameObject(), "ScrollThumb", {1, 1}, {1, 1}, {-6, 0}, {8, 200});
        Fill(thumb, nullptr, Color(0.75f, 0.72f, 1, 0.45f));
        _view->scrollThumb = thumb;
    }

    // Lays out one group from y, the distance down from the top of the content, and returns the y
    // where the next one starts. Children are placed at -y because UI coordinates grow upwards.
    // The first group, from y = 0, has its bar at 44 and its cards from 44 + 104 + 24 = 172.
    float BuildGroup(const GalleryGroup& group, float y) {
        y += kSectionGap;
        BuildSectionHeader(group, y);
        // Pushed together with the AddSection below: LayoutTabs uses the index in _tabs as the
        // section index, so adding one without the other would send tabs to the wrong section.
        _tabs.push_back({group.kind, group.title});
        GalleryView::Section section;
        section.kind = group.kind;
        // Half a gap above the bar (22 for the first group), so a jump to the section leaves some
        // air over it.
        section.top = y - kSectionGap * 0.5f;
        _view->AddSection(section);
        y += kSectionHeight + 24;
        if (group.kind == "charsheet") return BuildSheets(group, y);
        // The first entry decides for the whole group, which works because entries are grouped by
        // kind. The group must not be empty, as front() needs an entry.
        if (group.entries.front().IsSound()) return BuildSounds(group, y);
        return BuildPictures(group, y);
    }

    void BuildSectionHeader(const GalleryGroup& group, float top) {
        RectTransform* r = Place(_content->gameObject(), "Section" + group.kind, {0, 1}, {0, 1}, {kMargin, -top},
                                 {kInner, kSectionHeight});
        Fill(r, _art.section, Color::White());
        GameObject* o = r->gameObject();
        Text* title = Label(Place(o, "Title", {0, 0.5f}, {0, 0.5f}, {40, 4}, {640, 70}),
                            group.title + "   " + group.koTitle, 44, kCream, TextAnchor::MiddleLeft, true, true);
        // The folder and count take what the title leaves of the bar.
        const float room = kInner - 80 - std::min(640.0f, title->preferredWidth()) - 36;
        Label(Place(o, "Info", {1, 0.5f}, {1, 0.5f}, {-40, 2}, {room, 60}),
              group.folder + kDot + std::to_string(group.entries.size()), 28, kSectionColor, TextAnchor::MiddleRight,
              false, true);
        _view->AddCard({o, top, top + kSectionHeight});
    }

    // Makes the card of a key, at x and top inside the content. The object is named after the key
    // because GalleryPaths::Card builds its path from that name. With cull, the vertical range
    // goes to the view so that the card can be switched off while out of sight; sounds pass false.
    GameObject* MakeCard(const GalleryEntry& e, float x, float top, Vec2 size, bool raycast = false, bool cull = true) {
        RectTransform* r = Place(_content->gameObject(), e.key, {0, 1}, {0, 1}, {x, -top}, size);
        Fill(r, _art.card, kCardColor, raycast);
        auto* item = r->gameObject()->AddComponent<GalleryItem>();
        item->key = e.key;
        item->kind = e.kind;
        item->resourcePath = e.resourcePath;
        if (cull) _view->AddCard({r->gameObject(), top, top + size.y});
        return r->gameObject();
    }

    // A picture in a dark well; its slot loads it when the card comes near the view.
    // Returns the index of the picture's slot.
    size_t Well(GameObject* parent, Vec2 position, Vec2 size, float inset, float top, float bottom,
                const std::string& path, const std::string& frame, int w, int h, Text* sizeText,
                const std::string& backdropPath = {}) {
        RectTransform* well = Place(parent, "Well", {0.5f, 1}, {0.5f, 1}, position, size);
        Fill(well, _art.well, kWellColor);
        // The picture keeps clear of the well's edge: a 302 x 302 well with an inset of 8 leaves a
        // box of 286 x 286.
        const Vec2 box{size.x - 2 * inset, size.y - 2 * inset};
        // The backdrop must come before the picture, for two reasons: the earlier sibling is drawn
        // underneath, and the index returned at the end is that of the last slot added, which has
        // to be the picture's. Both use the same box, so two pictures of equal proportions line
        // up.
        if (!backdropPath.empty()) {
            RectTransform* back = Place(well->gameObject(), "Backdrop", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, box);
            Image* image = Fill(back, nullptr, Color(1, 1, 1, 0));
            image->preserveAspect = true;
            GalleryView::Slot slot;
            slot.image = image;
            slot.resourcePath = backdropPath;
            slot.box = box;
            slot.tint = Color(0.55f, 0.55f, 0.7f, 0.35f);
            slot.backdrop = true;
            // top and bottom are distances in the scrolled content, unlike position, which is
            // relative to the parent.
            slot.top = top;
            slot.bottom = bottom;
            _view->AddSlot(std::move(slot));
        }
        RectTransform* pic = Place(well->gameObject(), "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, box);
        Image* image = Fill(pic, nullptr, Color(1, 1, 1, 0));
        image->preserveAspect = true;
        GalleryView::Slot slot;
        slot.image = image;
        slot.resourcePath = path;
        slot.frame = frame;
        slot.box = box;
        slot.expectedWidth = w;
        slot.expectedHeight = h;
        slot.sizeText = sizeText;
        slot.top = top;
        slot.bottom = bottom;
        _view->AddSlot(std::move(slot));
        return _view->slots().size() - 1;
    }

    // A tap on the graphic opens the picture of the slot at full size.
    void OpensPreview(GameObject* o, size_t slotIndex) {
        Image* graphic = o->GetComponent<Image>();
        graphic->raycastTarget = true;
        auto* button = o->AddComponent<Button>();
        button->targetGraphic = graphic;
        GalleryView* view = _view;
        button->onClick.Add([view, slotIndex] { view->ShowPreview(slotIndex); });
    }

    float BuildPictures(const GalleryGroup& group, float y) {
        // The largest side in the group sets the grid: up to 256 pixels gives 4 columns of 240,
        // anything larger gives 3 of 326 (326.67 made even).
        int maxDim = 0;
        for (const GalleryEntry& e : group.entries) maxDim = std::max({maxDim, e.width, e.height});
        const int columns = maxDim <= 256 ? 4 : 3;
        const float colW = Even((kInner - (columns - 1) * kGutter) / columns);

        struct Placed {
            const GalleryEntry* entry;
            int column, span;
            float boxH;
        };
        std::vector<Placed> row;
        int used = 0;
        // Places the collected row and starts a new one. Cards wait in `row` because their common
        // height is that of the tallest box, known only when the row is complete. An empty row
        // adds no height.
        auto flush = [&] {
            if (row.empty()) return;
            float boxH = 0;
            for (const Placed& p : row) boxH = std::max(boxH, p.boxH);
            // One inset above the well and the caption area under it: 12 + boxH + 92, so a box of
            // 248 makes a card of 352.
            const float cardH = boxH + 2 * kWellInset + kCaptionHeight - kWellInset;
            for (const Placed& p : row) {
                // A wide card also covers the gutters between the columns it spans.
                const float w = colW * p.span + kGutter * (p.span - 1);
                const float x = kMargin + p.column * (colW + kGutter);
                BuildPictureCard(*p.entry, x, y, {w, cardH}, boxH);
            }
            y += cardH + kGutter;
            row.clear();
            used = 0;
        };
        for (const GalleryEntry& e : group.entries) {
            // An unknown size counts as square, which also keeps the division away from zero.
            const float aspect = e.width > 0 && e.height > 0 ? static_cast<float>(e.width) / e.height : 1;
            // Long bars take the whole row so they are not shrunk to a sliver.
            const int span = aspect >= 4 ? columns : aspect >= 2.9f ? std::min(2, columns) : 1;
            // Entries keep their list order: one that does not fit closes the row, even if that
            // leaves columns empty.
            if (used + span > columns) flush();
            const float boxW = colW * span + kGutter * (span - 1) - 2 * kWellInset;
            // Follows the picture's proportions within limits. With 3 columns, 1024 x 256 has
            // aspect 4, spans all three, and gets 994 / 4 = 248.5, made even as 248; 600 x 200 has
            // aspect 3, spans two, and gets 648 / 3 = 216. The clamp keeps flat pictures at 110 or
            // more and tall ones from stretching the row past 1.45 column widths.
            const float boxH = Even(std::clamp(boxW / aspect, 110.0f, colW * 1.45f));
            row.push_back({&e, used, span, boxH});
            used += span;
        }
        // The last row is rarely closed inside the loop, so it has to be placed here.
        flush();
        return y;
    }

    void BuildPictureCard(const GalleryEntry& e, float x, float top, Vec2 size, float boxH) {
        GameObject* card = MakeCard(e, x, top, size);
        Label(Place(card, "Key", {0.5f, 0}, {0.5f, 0}, {0, 42}, {size.x - 24, 42}), e.key, 29, kCream,
              TextAnchor::MiddleCenter, true, true);
        Text* sizeText = Label(Place(card, "Size", {0.5f, 0}, {0.5f, 0}, {0, 12}, {size.x - 24, 32}),
                               SizeText(e.width, e.height), 24, kMuted, TextAnchor::MiddleCenter, false);
        // Decorations are drawn where they sit on the home planet: a faint planet shows where that is.
        const size_t slot = Well(card, {0, -kWellInset}, {size.x - 2 * kWellInset, boxH}, 8, top, top + size.y,
                                 e.resourcePath, {}, e.width, e.height, sizeText,
                                 e.kind == "deco" ? std::string("Sprites/Home/HomePlanet") : std::string());
        OpensPreview(card, slot);
    }

    float BuildSheets(const GalleryGroup& group, float y) {
        constexpr int kColumns = 6;
        constexpr float kPad = 16, kTileGap = 12, kNameH = 32, kHead = 76;
        // (1020 - 32 - 60) / 6 = 154.67, made even as 154. A row of tiles with names and gap then
        // takes 154 + 32 + 12 = 198.
        const float tileW = Even((kInner - 2 * kPad - (kColumns - 1) * kTileGap) / kColumns);
        for (const GalleryEntry& e : group.entries) {
            const SheetInfo info = ReadSheet(e.resourcePath);
            // Rounded up: 13 frames need (13 + 5) / 6 = 3 rows. A sheet without frames keeps one
            // empty row, so its card still has a body.
            const int rows = info.frames.empty() ? 1 : static_cast<int>((info.frames.size() + kColumns - 1) / kColumns);
            // The gap after the last row is swapped for the padding; 3 rows give 76 + 3 * 198 + 16
            // - 12 = 674.
            const float cardH = kHead + rows * (tileW + kNameH + kTileGap) + kPad - kTileGap;
            GameObject* card = MakeCard(e, kMargin, y, {kInner, cardH});
            Label(Place(card, "Key", {0, 1}, {0, 1}, {kPad + 8, -12}, {420, 56}), e.key, 36, kCream,
                  TextAnchor::MiddleLeft);
            std::string about = SizeText(e.width, e.height);
            if (info.ok)
                about += kDot + std::to_string(info.frames.size()) + " frames" + kDot + std::to_string(info.clips) +
                         " clips";
            Text* sizeText =
                Label(Place(card, "Size", {1, 1}, {1, 1}, {-kPad - 8, -14}, {560, 52}), info.ok ? about : "missing", 26,
                      info.ok ? kMuted : kError, TextAnchor::MiddleRight, false);
            for (size_t i = 0; i < info.frames.size(); ++i) {
                const int col = static_cast<int>(i % kColumns), rowIndex = static_cast<int>(i / kColumns);
                // Relative to the card. Frame 7 (counted from 0) is in column 1 of row 1: x = 16 +
                // 166 = 182, y = 76 + 198 = 274.
                const float tx = kPad + col * (tileW + kTileGap);
                const float ty = kHead + rowIndex * (tileW + kNameH + kTileGap);
                RectTransform* tile = Place(card, info.frames[i], {0, 1}, {0, 1}, {tx, -ty}, {tileW, tileW + kNameH});
                GameObject* t = tile->gameObject();
                // The slot's range is in content coordinates, so the card's y is added. The
                // expected size is 0 x 0 because the listed size belongs to the whole sheet, not
                // to one frame; all tiles share the card's size label.
                const size_t slot = Well(t, {0, 0}, {tileW, tileW}, 6, y + ty, y + ty + tileW, e.resourcePath,
                                         info.frames[i], 0, 0, sizeText);
                // Well returns only the slot index, so the object is found by its name; renaming
                // "Well" there would break this lookup.
                OpensPreview(t->FindChild("Well"), slot);
                Label(Place(t, "Name", {0.5f, 0}, {0.5f, 0}, {0, 0}, {tileW, kNameH - 4}), info.frames[i], 23, kMuted,
                      TextAnchor::MiddleCenter, false);
            }
            y += cardH + kGutter;
        }
        return y;
    }

    float BuildSounds(const GalleryGroup& group, float y) {
        constexpr int kColumns = 2;
        constexpr float kCardH = 176;
        const float w = (kInner - kGutter) / kColumns;
        for (size_t i = 0; i < group.entries.size(); ++i) {
            const GalleryEntry& e = group.entries[i];
            const int col = static_cast<int>(i % kColumns);
            // Integer division gives the row. Each row takes 176 + 20 = 196, so entry 4 sits in
            // column 0, 392 below the start.
            const float top = y + static_cast<float>(i / kColumns) * (kCardH + kGutter);
            // Sound cards stay active out of view: hiding one would silence what it plays.
            GameObject* card = MakeCard(e, kMargin + col * (w + kGutter), top, {w, kCardH}, true, false);
            auto* button = card->AddComponent<Button>();
            button->targetGraphic = card->GetComponent<Image>();

            RectTransform* discRect = Place(card, "Disc", {0, 0.5f}, {0, 0.5f}, {22, 2}, {124, 124});
            Image* disc = Fill(discRect, _art.disc, kDiscIdle);
            Image* icon = Fill(Place(discRect->gameObject(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {4, 2}, {60, 60}),
                               _art.play, Color::White());
            Fill(Place(card, "Kind", {1, 1}, {1, 1}, {-18, -16}, {52, 52}),
                 e.IsMusic() ? _art.musicIcon : _art.soundIcon, Color(1, 1, 1, 0.9f));
            Label(Place(card, "Key", {0, 1}, {0, 1}, {166, -20}, {w - 250, 50}), e.key, 34, kCream,
                  TextAnchor::MiddleLeft, true, true);
            Text* status = Label(Place(card, "Status", {0, 1}, {0, 1}, {166, -74}, {w - 190, 40}), "", 25, kMuted,
                                 TextAnchor::MiddleLeft, false);
            RectTransform* frame = Place(card, "Bar", {0, 0}, {0, 0}, {166, 28}, {w - 196, 26});
            Fill(frame, _art.barFrame, Color::White());
            RectTransform* fillRect = RectTransform::Create("Fill", frame->gameObject());
            fillRect->Stretch(5, 5, 5, 5);
            Image* fill = Fill(fillRect, _art.barFill, Color::White());
            // fillAmount only has an effect on a Filled image; GallerySoundButton drives it from 0
            // to 1 as the clip plays.
            fill->type = Image::Type::Filled;
            fill->fillMethod = Image::FillMethod::Horizontal;
            fill->fillOrigin = static_cast<int>(Image::OriginHorizontal::Left);
            fill->fillAmount = 0;

            auto* sound = card->AddComponent<GallerySoundButton>();
            sound->key = e.key;
            sound->isMusic = e.IsMusic();
            sound->clip = ResourceController::Instance()->GetAudioClipForKey(e.resourcePath);
            sound->source = card->AddComponent<AudioSource>();
            sound->disc = disc;
            sound->icon = icon;
            sound->progressFill = fill;
            sound->status = status;
            sound->playSprite = _art.play;
            sound->stopSprite = _art.pause;
            sound->idleColor = kDiscIdle;
            sound->playingColor = kDiscPlaying;
            // Only after the clip is set, because Description reads it; without a clip it says
            // "missing", in the error colour.
            status->text = sound->Description();
            if (!sound->clip) status->color = kError;
            GalleryView* view = _view;
            // The tap goes through the view, which is given every sound button by AddSound,
            // instead of straight to this one's Toggle.
            button->onClick.Add([view, sound] { view->OnSoundTapped(sound); });
            _view->AddSound(sound);
        }
        // Rounded up, so that an odd last card still takes a full row: 5 sounds take 3 rows, 588
        // in all.
        const size_t rows = (group.entries.size() + kColumns - 1) / kColumns;
        return y + static_cast<float>(rows) * (kCardH + kGutter);
    }

    // Runs after the groups, which fill _tabs. Each tab is made at a provisional size, its label
    // measured, and then both are resized. A title 120.3 wide gives 121 + 65 = 186, so the tab
    // after the first starts at 24 + 186 + 14 = 224. Short titles still get 150.
    void LayoutTabs() {
        float x = 24;
        for (size_t i = 0; i < _tabs.size(); ++i) {
            // Named after the kind, which is how GalleryPaths::Tab finds it.
            RectTransform* r =
                Place(_tabContent->gameObject(), _tabs[i].kind, {0, 0.5f}, {0, 0.5f}, {x, 0}, {200, 100});
            Image* image = Fill(r, _art.tab, Color::White(), true);
            Text* label = Label(Place(r->gameObject(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 3}, {600, 80}),
                                _tabs[i].title, 34, kCream, TextAnchor::MiddleCenter);
            const float width = Even(std::max(150.0f, std::ceil(label->preferredWidth()) + 65));
            r->SetSizeDelta({width, 100});
            label->rectTransform()->SetSizeDelta({width - 20, 80});
            auto* button = r->gameObject()->AddComponent<Button>();
            button->targetGraphic = image;
            GalleryView* view = _view;
            button->onClick.Add([view, i] { view->JumpToSection(i); });
            _view->SetSectionTab(i, image, label);
            x += width + 14;
        }
        // x already includes the 14 gap after the last tab; 10 more makes the right margin 24, the
        // same as the left.
        _tabContent->SetSizeDelta({x + 10, 0});
    }

    struct TabInfo {
        std::string kind, title;
    };

    // Held by reference: the catalog has to outlive Build. The cards copy the strings they need,
    // so it may go afterwards.
    const GalleryCatalog& _catalog;
    GameObject* _canvas;
    GalleryView* _view;
    Art _art;
    RectTransform* _content = nullptr;
    RectTransform* _tabContent = nullptr;
    std::vector<TabInfo> _tabs;
};

}  // namespace

void BuildGalleryScene(Scene&) {
    GameObject* cameraObject = GameObject::Create("GalleryCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = kBackground;

    GameObject* canvasObject = GameObject::Create(GalleryPaths::kCanvas);
    canvasObject->AddComponent<Canvas>();
    // The first child of the canvas, so everything added later is drawn over it.
    RectTransform* backdrop = RectTransform::Create("Backdrop", canvasObject);
    backdrop->Stretch();
    Fill(backdrop, nullptr, kBackground);

    std::string error;
    const std::optional<GalleryCatalog> catalog = GalleryCatalog::LoadFromAssets(&error);
    auto* view = canvasObject->AddComponent<GalleryView>();
    if (!catalog) {
        Log::Error("gallery: " + error);
        RectTransform* r = RectTransform::Create("Message", canvasObject);
        r->Stretch(80, 0, 80, 0);
        Text* text = Label(r, "The gallery has nothing to show:\n" + error, 40, kError, TextAnchor::MiddleCenter, true);
        // Label sets one-line overflow; an error text can be long, so here it may wrap.
        text->horizontalOverflow = HorizontalWrapMode::Wrap;
        return;
    }
    Builder(*catalog, canvasObject, view).Build();
    Log::Info("gallery: " + std::to_string(catalog->keyCount()) + " keys in " +
              std::to_string(catalog->groups().size()) + " groups");
}

void RegisterGalleryScene(Engine& engine) {
    engine.RegisterScene(kGallerySceneIndex, "GalleryScene", BuildGalleryScene);
}

}  // namespace ob
