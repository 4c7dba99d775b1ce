/*
 * Runs a scrolling list of picture and sound cards whose parts all work from the list's scroll
 * offset. Update handles keys and advances a jump; LateUpdate then loads, culls, marks the tab and
 * moves the tab bar and scroll thumb for the resulting offset. A jump only records a target and a
 * pinned group, which Update and MarkTabs act on over the next frames. Cards and the preview both
 * read pictures through LoadSource, which holds one sheet at a time, and both show a reduced copy
 * made by GalleryThumbnail.
 */
#include "scenes/GalleryView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/GallerySoundButton.h"
#include "scenes/GalleryThumbnail.h"

namespace ob {

void GalleryView::AddSound(GallerySoundButton* button) { _sounds.push_back(button); }

// Without a viewport the scroll object's own rect is used. A result of 0 means there is no usable
// view yet, and LoadNearby, Cull and UpdateThumb then do nothing.
float GalleryView::ViewHeight() const {
    const ScrollRect* s = scroll.get();
    if (!s) return 0;
    const RectTransform* view = s->viewport ? s->viewport.get() : s->GetComponent<RectTransform>();
    return view ? view->rect().height : 0;
}

float GalleryView::scrollOffset() const {
    RectTransform* c = content.get();
    return c ? c->anchoredPosition().y : 0;
}

// A list shorter than the view gives 0 rather than a negative limit, which keeps the clamp in
// JumpToSection valid.
float GalleryView::maxScrollOffset() const {
    const RectTransform* c = content.get();
    return c ? std::max(0.0f, c->rect().height - ViewHeight()) : 0;
}

// If two groups share a kind, the first one added is taken.
bool GalleryView::JumpTo(const std::string& kind) {
    for (size_t i = 0; i < _sections.size(); ++i)
        if (_sections[i].kind == kind) {
            JumpToSection(i);
            return true;
        }
    return false;
}

void GalleryView::JumpToSection(size_t index) {
    if (index >= _sections.size()) return;
    // The last groups cannot reach the top: with 5000 of content and a view of 1800, a group at
    // 4500 gets the target 3200.
    _jumpTarget = std::clamp(_sections[index].top, 0.0f, maxScrollOffset());
    _jumping = true;
    _pinned = index;
    // Leftover scroll speed would otherwise pull against the jump.
    if (ScrollRect* s = scroll.get()) s->StopMovement();
}

void GalleryView::OnSoundTapped(GallerySoundButton* button) {
    if (!button) return;
    // One music at a time: two loops over each other tell nothing about either.
    if (button->isMusic && !button->isPlaying())
        for (GallerySoundButton* other : _sounds)
            if (other != button && other->isMusic && other->isPlaying()) other->Stop();
    button->Toggle();
}

// The back key closes an open preview before it can end the program, and it uses up the frame: no
// arrow key or jump step is handled after it.
void GalleryView::Update() {
    Engine& engine = Engine::Get();
    if (engine.input().GetKeyDown(KeyCode::Escape)) {
        if (isPreviewOpen()) HidePreview();
        else if (quitOnBack) engine.app().quitRequested = true;
        return;
    }
    // On a desktop the arrow keys step through the groups.
    const Input& input = engine.input();
    // _current is the largest size_t until MarkTabs has run once, so the arrows wait for that.
    // During a jump it is the pinned group, so quick presses step on from the group being headed
    // for.
    if (!_sections.empty() && _current < _sections.size()) {
        if ((input.GetKeyDown(KeyCode::Down) || input.GetKeyDown(KeyCode::Right)) && _current + 1 < _sections.size())
            JumpToSection(_current + 1);
        else if ((input.GetKeyDown(KeyCode::Up) || input.GetKeyDown(KeyCode::Left)) && _current > 0)
            JumpToSection(_current - 1);
    }

    ScrollRect* s = scroll.get();
    RectTransform* c = content.get();
    if (!_jumping || !s || !c) return;
    if (s->isDragging()) {  // the finger wins over a jump under way
        // The pin is left in place here; MarkTabs drops it once the list is 2 or more pixels away
        // from the target.
        _jumping = false;
        return;
    }
    const float y = c->anchoredPosition().y;
    const float dt = engine.clock().unscaledDeltaTime();
    // The exponential makes the speed independent of the frame rate: two half-length frames cover
    // the same distance as one whole frame. At 60 frames a second each step covers about 21% of
    // what is left.
    float next = Lerp(y, _jumpTarget, 1 - std::exp(-dt * 14));
    // Easing alone only creeps closer, so the last pixel is snapped; this is what ends the jump.
    if (std::abs(next - _jumpTarget) < 1) {
        next = _jumpTarget;
        _jumping = false;
    }
    c->SetAnchoredPosition({c->anchoredPosition().x, next});
    s->StopMovement();
}

// MarkTabs must come before EaseTabBar, since it sets the target the bar starts easing to in the
// same frame.
void GalleryView::LateUpdate() {
    LoadNearby();
    Cull();
    MarkTabs();
    EaseTabBar(Engine::Get().clock().unscaledDeltaTime());
    UpdateThumb();
}

// Returns the picture that holds the slot's image and sets area to the part to use, in that
// picture's pixels. On null, area is left untouched. A whole file is read again at each call,
// while a sheet is kept for the next frame.
TexturePtr GalleryView::LoadSource(const Slot& slot, Rect& area) {
    if (slot.frame.empty()) {
        auto file = Resources::Find(slot.resourcePath, {".png"});
        std::string error;
        TexturePtr source = file ? Texture::LoadPng(*file, &error) : nullptr;
        if (!source) Log::Error("gallery: picture " + slot.resourcePath + " " + (file ? error : "not found"));
        if (source) area = {0, 0, static_cast<float>(source->width()), static_cast<float>(source->height())};
        return source;
    }
    if (_sheetPath != slot.resourcePath) {
        // The path is stored before the load is tried, so a sheet that fails is logged once and
        // its other frames return null without another read, until a different sheet is asked for.
        _sheetPath = slot.resourcePath;
        _sheet.reset();
        auto file = Resources::Find(slot.resourcePath, {".json"});
        std::string error;
        if (file) _sheet = SpriteSheet::Load(*file, &error);
        if (!_sheet) Log::Error("gallery: sheet " + slot.resourcePath + " " + (file ? error : "not found"));
    }
    SpritePtr frame = _sheet ? _sheet->Get(slot.frame) : nullptr;
    if (!frame || !frame->texture) return nullptr;
    area = frame->rect;
    return frame->texture;
}

void GalleryView::LoadSlot(Slot& slot) {
    // Set before anything can fail, so a missing picture is not tried again every frame.
    slot.done = true;
    Image* image = slot.image.get();
    if (!image) return;
    // Small copies at the screen's own resolution: what the card can show, nothing more.
    const Canvas* canvas = image->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1;
    // The box is in reference pixels and the copy in screen pixels: a width of 150 at scale 1.5
    // gives 225. The floor of 16 keeps a tiny or empty box usable.
    const int maxW = std::max(16, static_cast<int>(std::ceil(slot.box.x * scale)));
    const int maxH = std::max(16, static_cast<int>(std::ceil(slot.box.y * scale)));
    const std::string cacheKey =
        slot.resourcePath + "#" + slot.frame + "@" + std::to_string(maxW) + "x" + std::to_string(maxH);
    // A reused backdrop returns before the source is read, so its slot keeps a source size of 0
    // and skips the size check below.
    if (slot.backdrop) {
        if (auto it = _thumbs.find(cacheKey); it != _thumbs.end()) {
            image->sprite = it->second;
            image->color = slot.tint;
            return;
        }
    }
    Rect area;
    const TexturePtr source = LoadSource(slot, area);
    if (!source) {
        slot.failed = true;
        // Zero alpha hides the image, which has no picture to show.
        image->color = Color(1, 1, 1, 0);
        if (Text* t = slot.sizeText.get()) {
            t->text = "missing";
            t->color = sizeErrorColor;
        }
        return;
    }
    slot.sourceWidth = static_cast<int>(area.width);
    slot.sourceHeight = static_cast<int>(area.height);
    TexturePtr thumb = GalleryThumbnail::Make(*source, area, maxW, maxH);
    image->sprite = Sprite::FromTexture(thumb, slot.frame.empty() ? source->name : slot.frame);
    image->color = slot.tint;
    if (slot.backdrop) _thumbs[cacheKey] = image->sprite;
    // Sheet frames and files without a listed width are not checked. A mismatch reads like "512 ×
    // 500 (listed 512 × 512)".
    if (slot.frame.empty() && slot.expectedWidth > 0 &&
        (slot.sourceWidth != slot.expectedWidth || slot.sourceHeight != slot.expectedHeight)) {
        if (Text* t = slot.sizeText.get()) {
            t->text = std::to_string(slot.sourceWidth) + " \xC3\x97 " + std::to_string(slot.sourceHeight) +
                      " (listed " + std::to_string(slot.expectedWidth) + " \xC3\x97 " +
                      std::to_string(slot.expectedHeight) + ")";
            t->color = sizeErrorColor;
        }
    }
}

// Every check comes before the first change to the panel, so a false result leaves the preview as
// it was. The slot itself is only read, so its card and loading state are unaffected.
bool GalleryView::ShowPreview(size_t slotIndex) {
    GameObject* panel = preview.get();
    Image* image = previewImage.get();
    if (!panel || !image || slotIndex >= _slots.size()) return false;
    const Slot& slot = _slots[slotIndex];
    Rect area;
    const TexturePtr source = LoadSource(slot, area);
    if (!source) return false;
    const RectTransform* box = previewBox.get();
    if (!box) return false;
    const Canvas* canvas = image->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1;
    // As sharp as the screen allows, and never blown up past the picture's own pixels.
    const int maxW = std::max(16, static_cast<int>(std::ceil(box->rect().width * scale)));
    const int maxH = std::max(16, static_cast<int>(std::ceil(box->rect().height * scale)));
    const TexturePtr shown = GalleryThumbnail::Make(*source, area, maxW, maxH);
    image->sprite = Sprite::FromTexture(shown, slot.frame.empty() ? source->name : slot.frame);
    image->color = Color::White();
    // Fitted to the box; small pictures are enlarged (up to four times) so their detail shows.
    const float fit = std::min({box->rect().width / area.width, box->rect().height / area.height, 4.0f});
    image->rectTransform()->SetSizeDelta({std::max(area.width * fit, 1.0f), std::max(area.height * fit, 1.0f)});
    const std::string name =
        slot.frame.empty() ? slot.resourcePath.substr(slot.resourcePath.rfind('/') + 1) : slot.frame;
    if (Text* t = previewTitle.get()) t->text = name;
    if (Text* t = previewInfo.get()) {
        std::string info = std::to_string(static_cast<int>(area.width)) + " \xC3\x97 " +
                           std::to_string(static_cast<int>(area.height)) + " \xC2\xB7 " + slot.resourcePath +
                           (slot.frame.empty() ? ".png" : ".json \xE2\x86\x92 " + slot.frame);
        t->text = info;
    }
    panel->SetActive(true);
    return true;
}

void GalleryView::HidePreview() {
    GameObject* panel = preview.get();
    if (!panel || !panel->activeSelf()) return;
    panel->SetActive(false);
    // The full-size copy goes with the panel.
    if (Image* image = previewImage.get()) image->sprite.reset();
}

bool GalleryView::isPreviewOpen() const {
    const GameObject* panel = preview.get();
    return panel && panel->activeSelf();
}

// The budget is checked between pictures, not during one, so a frame can overrun by the last load.
// With 12 ms and pictures of 5 ms each, three load: the third starts at 10 ms and the fourth is
// refused at 15.
void GalleryView::LoadNearby() {
    const float view = ViewHeight();
    if (view <= 0 || _slots.empty()) return;
    const float y = scrollOffset();
    const float margin = view * preloadScreens;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool loadedOne = false;
    // What is on screen first, then what is about to scroll in.
    for (int pass = 0; pass < 2; ++pass) {
        // With a view of 1800 at offset 3600 and 0.75 screens of preload, the first pass covers
        // 3600 to 5400 and the second 2250 to 6750. The second crosses the visible part again,
        // where finished slots are skipped.
        const float lo = pass == 0 ? y : y - margin;
        const float hi = pass == 0 ? y + view : y + view + margin;
        for (Slot& slot : _slots) {
            if (slot.done || slot.bottom < lo || slot.top > hi) continue;
            if (loadedOne && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= loadBudgetMs)
                return;
            LoadSlot(slot);
            loadedOne = true;
        }
    }
    // Frames of a sheet share one picture; once they are all in, the big picture can go.
    if (_sheet) {
        bool pending = false;
        // The whole list is searched, not just the nearby part, so a sheet stays in memory while
        // any of its frames further down is still to load.
        for (const Slot& slot : _slots) pending = pending || (!slot.done && slot.resourcePath == _sheetPath);
        if (!pending) {
            _sheet.reset();
            // The path has to go with the sheet. If it stayed, LoadSource would take the sheet as
            // already tried, and a later preview of one of its frames would fail.
            _sheetPath.clear();
        }
    }
}

// Uses the same range as the second pass of LoadNearby. Failed pictures count as loaded because
// they are marked done too, so a missing file cannot hold this at false.
bool GalleryView::NearbyLoaded() const {
    const float view = ViewHeight();
    const float y = scrollOffset();
    const float margin = view * preloadScreens;
    for (const Slot& slot : _slots)
        if (!slot.done && slot.bottom >= y - margin && slot.top <= y + view + margin) return false;
    return true;
}

// Ignores both the time budget and the distance from the view, so it blocks until the last slot
// has been tried.
void GalleryView::LoadAll() {
    for (Slot& slot : _slots)
        if (!slot.done) LoadSlot(slot);
    _sheet.reset();
    _sheetPath.clear();
}

void GalleryView::Cull() {
    const float view = ViewHeight();
    if (view <= 0) return;
    const float y = scrollOffset();
    const float margin = view * preloadScreens;
    for (Card& card : _cards) {
        GameObject* o = card.object.get();
        if (!o) continue;
        // The margin matches the one in LoadNearby, so the cards kept active are those whose
        // pictures are being loaded.
        const bool near = card.bottom >= y - margin && card.top <= y + view + margin;
        if (o->activeSelf() != near) o->SetActive(near);
    }
}

// Repaints the tabs and picks a new bar position only when the marked group changes, so a bar the
// player has dragged stays put until then.
void GalleryView::MarkTabs() {
    if (_sections.empty()) return;
    // The last group whose header has reached the top (a little slack for the end of a jump).
    const float y = scrollOffset() + 2;
    size_t current = 0;
    // Relies on sections being added from top to bottom, since the last match wins. With tops 0,
    // 900 and 2000, an offset of 1999 already marks the third; above all tops the first is marked.
    for (size_t i = 0; i < _sections.size(); ++i)
        if (_sections[i].top <= y) current = i;
    // A group picked by its tab stays marked while the list rests where the jump put it (the
    // last groups can never reach the top).
    if (_pinned < _sections.size()) {
        if (_jumping || std::abs(scrollOffset() - _jumpTarget) < 2) current = _pinned;
        else _pinned = static_cast<size_t>(-1);
    }
    if (current == _current) return;
    _current = current;
    for (size_t i = 0; i < _sections.size(); ++i) {
        const bool on = i == current;
        if (Image* tab = _sections[i].tab.get()) tab->sprite = on ? tabSelectedSprite : tabSprite;
        if (Text* label = _sections[i].tabLabel.get()) label->color = on ? tabSelectedTextColor : tabTextColor;
    }
    // Keep the marked tab inside the tab bar.
    RectTransform* bar = tabContent.get();
    RectTransform* barView = tabViewport.get();
    Image* tab = _sections[current].tab.get();
    if (!bar || !barView || !tab) return;
    RectTransform* tr = tab->rectTransform();
    const float viewW = barView->rect().width;
    const float barW = bar->rect().width;
    // Turns the pivot-based position into edges: a tab at 300, 200 wide with its pivot at 0.5,
    // spans 200 to 400.
    const float left = tr->anchoredPosition().x - tr->rect().width * tr->pivot().x;
    const float right = left + tr->rect().width;
    float x = -bar->anchoredPosition().x;  // bar scrolled this far to the left
    // Out of sight (or nearly): centre it, so its neighbours show too.
    if (left - 20 < x || right + 20 > x + viewW) x = (left + right) * 0.5f - viewW * 0.5f;
    // The clamp keeps empty space from showing past either end, and gives 0 when all tabs fit.
    _tabTarget = std::clamp(x, 0.0f, std::max(0.0f, barW - viewW));
    // On whole screen pixels, so the tabs' slices meet without a seam.
    const Canvas* canvas = tab->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1;
    if (scale > 0) _tabTarget = std::round(_tabTarget * scale) / scale;
    _tabEasing = true;
}

// Eases like the list's jump, a little slower. The bar's position is the negative of how far it is
// scrolled, hence the sign changes on reading and writing. A drag drops the move for good; the
// next change of group starts a new one.
void GalleryView::EaseTabBar(float dt) {
    RectTransform* bar = tabContent.get();
    RectTransform* barView = tabViewport.get();
    if (!_tabEasing || !bar || !barView) return;
    ScrollRect* barScroll = barView->GetComponent<ScrollRect>();
    if (barScroll && barScroll->isDragging()) {  // the finger wins
        _tabEasing = false;
        return;
    }
    const float x = -bar->anchoredPosition().x;
    float next = Lerp(x, _tabTarget, 1 - std::exp(-dt * 12));
    if (std::abs(next - _tabTarget) < 1) {
        next = _tabTarget;
        _tabEasing = false;
    }
    bar->SetAnchoredPosition({-next, bar->anchoredPosition().y});
    if (barScroll) barScroll->StopMovement();
}

void GalleryView::UpdateThumb() {
    RectTransform* thumb = scrollThumb.get();
    RectTransform* c = content.get();
    const float view = ViewHeight();
    if (!thumb || !c || view <= 0) return;
    const float total = c->rect().height;
    if (total <= view) {
        if (thumb->gameObject()->activeSelf()) thumb->gameObject()->SetActive(false);
        return;
    }
    // The thumb's share of the track equals the view's share of the list, but never under 60. A
    // view of 1800 over 7200 gives 450, and half way down the thumb sits at -0.5 * 1350 = -675.
    const float h = std::max(60.0f, view * view / total);
    // The list is taller than the view here, so the divisor is above 0. The clamp keeps the thumb
    // on its track if the list is pulled past an end.
    const float t = std::clamp(scrollOffset() / maxScrollOffset(), 0.0f, 1.0f);
    thumb->SetSizeDelta({thumb->sizeDelta().x, h});
    thumb->SetAnchoredPosition({thumb->anchoredPosition().x, -t * (view - h)});
}

}  // namespace ob
