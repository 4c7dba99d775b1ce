/*
 * Builds and animates a short full-screen ad whose picture is driven by a clock passed in from
 * outside. Build loads the art and creates a hidden canvas with a world, an end card and a HUD;
 * Open resets the run and shows it; Pose then lays out one moment of the clip, and Hide puts it
 * away. Nearly everything in Pose is computed afresh from the time t. The exceptions are the star
 * scroll, which adds up dt, and the few fields that remember the countdown text and the reward
 * state.
 */
#include "services/HouseAdClip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteAssets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ob {
namespace {

// The story beats, in seconds from the start (the clip is 5 s long).
constexpr float kFadeIn = 0.3f;
// kTargetStop equals kRise below, so the wind-up starts the moment the planet comes to rest.
constexpr float kTargetIn = 1.3f, kTargetStop = 2.3f;  // the big planet comes down
constexpr float kRise = 2.3f, kImpact = 2.7f;          // the character winds up and strikes
constexpr float kSplit = 3.05f;                        // the planet breaks in two
constexpr float kCardIn = 3.45f;                       // logo and call to play

constexpr float kTargetY = 430, kTargetSize = 640;
constexpr float kHeroSize = 300, kHeroFlightY = -430;
// Gives 430 - 288 - 120 = 22. The character's picture then reaches up to 172 and the planet's down
// to 110, so the two overlap at the strike.
constexpr float kImpactY = kTargetY - kTargetSize * 0.45f - kHeroSize * 0.4f;

// Progress through a time window, held at 0 before it and at 1 after it: Phase(2.5, 2.3, 2.7) is
// 0.5. The two bounds must differ.
float Phase(float t, float from, float to) { return Clamp01((t - from) / (to - from)); }
// Starts fast and settles gently: half the time gives 0.875 of the way. EaseIn is the reverse,
// with 0.125.
float EaseOut(float p) { return 1 - (1 - p) * (1 - p) * (1 - p); }
float EaseIn(float p) { return p * p * p; }
// Runs past 1 and comes back, which gives the pop: 0 at p = 0, about 1.09 at p = 0.5, and 1 at p =
// 1.
float EaseOutBack(float p) {
    const float c1 = 1.70158f, c3 = c1 + 1, q = p - 1;
    return 1 + c3 * q * q * q + c1 * q * q;
}

RectTransform* MakeRect(GameObject* parent, const char* name, Vec2 size, Vec2 position = {}) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* MakeImage(GameObject* parent, const char* name, SpritePtr sprite, Vec2 size, Vec2 position = {},
                 Color color = Color::White()) {
    Image* image = MakeRect(parent, name, size, position)->gameObject()->AddComponent<Image>(std::move(sprite));
    image->color = color;
    // Pictures ignore touches by default, so decoration cannot cover the close button. Blocker
    // turns this on again for itself.
    image->raycastTarget = false;
    return image;
}

Text* MakeText(GameObject* parent, const char* name, Vec2 size, Vec2 position, float fontSize, Color color) {
    Text* text = MakeRect(parent, name, size, position)->gameObject()->AddComponent<Text>();
    text->fontSize = fontSize;
    text->bold = true;
    text->color = color;
    text->alignment = TextAnchor::MiddleCenter;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    return text;
}

void Place(Component* c, Vec2 position) { c->GetComponent<RectTransform>()->SetAnchoredPosition(position); }
void Scale(Component* c, float s) { c->gameObject()->transform().localScale = Vec3(s, s, 1); }
void Turn(Component* c, float degrees) { c->gameObject()->transform().localEulerAngles = Vec3(0, 0, degrees); }
void Alpha(Graphic* g, float a) { g->color.a = a; }
void Show(Component* c, bool on) {
    // Skips the call when the state is unchanged, because Pose asks for the same state on nearly
    // every frame.
    if (c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}

// A picture the clip cannot do without; the first missing one is reported.
SpritePtr Need(const char* path, std::string* missing) {
    // After the first failure the remaining calls return null without loading, so the reported
    // path is the first missing one in Build's order.
    if (!missing->empty()) return nullptr;
    SpritePtr s = SpriteAssets::LoadSprite(path);
    if (!s && missing->empty()) *missing = path;
    return s;
}

}  // namespace

// Returns null and fills error, if given, when a picture is missing. That test comes before the
// first scene object is created, so a failed build leaves nothing under parent.
std::unique_ptr<HouseAdClip> HouseAdClip::Build(GameObject* parent, std::string* error) {
    std::unique_ptr<HouseAdClip> clip(new HouseAdClip());
    Art& a = clip->_art;
    std::string missing;
    a.background = Need("Sprites/Background/SpaceBackground", &missing);
    a.starsBig = Need("Sprites/Background/StarTileBig", &missing);
    a.starsSmall = Need("Sprites/Background/StarTileSmall", &missing);
    a.logo = Need("Sprites/UI/TitleLogo", &missing);
    a.round = Need("Sprites/UI/ButtonRound", &missing);
    a.button = Need("Sprites/UI/ButtonGreen", &missing);
    a.close = Need("Sprites/Icons/Close", &missing);
    a.check = Need("Sprites/Icons/Check", &missing);
    a.trail = Need("Sprites/Effects/TrailFast", &missing);
    a.crash = Need("Sprites/Effects/CrashEffect", &missing);
    a.explosion = Need("Sprites/Effects/ExplosionEffect", &missing);
    a.backLight = Need("Sprites/Effects/BackLight", &missing);
    a.passing[0] = Need("Sprites/Planets/Planet05", &missing);
    a.passing[1] = Need("Sprites/Planets/Planet17", &missing);
    a.passing[2] = Need("Sprites/Planets/Planet09", &missing);
    a.target = Need("Sprites/Planets/Planet26", &missing);
    a.crackMain = Need("Sprites/Cracks/Crack900_1Main", &missing);
    a.crackLeft = Need("Sprites/Cracks/Crack900_1Left", &missing);
    a.crackRight = Need("Sprites/Cracks/Crack900_1Right", &missing);
    a.maskLeft = Need("Sprites/Cracks/Crack900_1MaskLeft", &missing);
    a.maskRight = Need("Sprites/Cracks/Crack900_1MaskRight", &missing);
    a.crackStage[0] = Need("Sprites/Cracks/CrackStage900_1", &missing);
    a.crackStage[1] = Need("Sprites/Cracks/CrackStage900_2", &missing);
    if (missing.empty()) a.sheet = SpriteAssets::LoadSheet("Sprites/Characters/CatSheet");
    if (!a.sheet && missing.empty()) missing = "Sprites/Characters/CatSheet";
    if (!missing.empty()) {
        if (error) *error = "missing picture " + missing;
        return nullptr;
    }

    // Sounds are a bonus: a clip without them still plays.
    const struct {
        // Seconds on the same clock as Pose's t. The second crack sound at kImpact + 0.14 falls on
        // the change of crack picture in Pose, so the two have to move together.
        float at;
        const char* path;
    } cues[] = {{0.05f, "Sounds/SfxFly"},     {kRise + 0.1f, "Sounds/SfxSpin"},
                {kImpact, "Sounds/SfxCrash"}, {kImpact + 0.14f, "Sounds/SfxCrack2"},
                {kSplit, "Sounds/SfxSplit"},  {kCardIn + 0.1f, "Sounds/SfxWhoosh"}};
    for (const auto& c : cues)
        if (AudioClipPtr sound = AudioClip::Load(c.path)) clip->_cues.push_back({c.at, std::move(sound)});
    clip->_rewardSound = AudioClip::Load("Sounds/SfxReward");

    RectTransform* canvasRect = RectTransform::Create(kCanvasName, parent);
    clip->_canvasObject = canvasRect->gameObject();
    clip->_canvasObject->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    // Creation order is drawing order here: the blocker at the bottom, then world, end card and
    // HUD. The countdown and close button therefore stay above the card.
    RectTransform* root = RectTransform::Create("Clip", clip->_canvasObject);
    root->Stretch();
    clip->_fade = root->gameObject()->AddComponent<CanvasGroup>();
    // Black under everything: the clip is opaque and takes every touch meant for the game below.
    Image* blocker = MakeImage(root->gameObject(), "Blocker", nullptr, {}, {}, Color::Black());
    blocker->raycastTarget = true;
    blocker->rectTransform()->Stretch();

    RectTransform* world = RectTransform::Create("World", root->gameObject());
    world->Stretch();
    clip->_world = world;
    clip->BuildWorld(world->gameObject());
    RectTransform* card = RectTransform::Create("EndCard", root->gameObject());
    card->Stretch();
    clip->_card = card->gameObject()->AddComponent<CanvasGroup>();
    // The card's play button is a picture without a Button component. Letting touches through
    // leaves them to the blocker underneath.
    clip->_card->blocksRaycasts = false;
    clip->BuildEndCard(card->gameObject());
    RectTransform* hud = RectTransform::Create("Hud", root->gameObject());
    hud->Stretch();
    clip->BuildHud(hud->gameObject());
    clip->_canvasObject->SetActive(false);
    return clip;
}

HouseAdClip::~HouseAdClip() = default;

void HouseAdClip::BuildWorld(GameObject* world) {
    // A starting size only; Pose fits the background and the star tiles to the window on each
    // call.
    _background = MakeImage(world, "Background", _art.background, {1080 * 1.25f, 1920 * 1.25f});
    // Four tiles per layer are stacked vertically by ScrollTiles, which relies on the vectors not
    // being empty and on one size throughout a layer.
    for (int k = 0; k < 4; ++k)
        _farStars.push_back(
            {MakeImage(world, "FarStars", _art.starsSmall, {1100, 1100}, {}, Color(1, 1, 1, 0.7f)), 1100});
    for (int k = 0; k < 4; ++k)
        _nearStars.push_back({MakeImage(world, "NearStars", _art.starsBig, {1300, 1300}), 1300});
    const float sizes[3] = {230, 420, 280};
    for (int i = 0; i < 3; ++i) _passing[i] = MakeImage(world, "PassingPlanet", _art.passing[i], {sizes[i], sizes[i]});

    // The whole planet and its two halves share this parent, so Pose moves one object and the
    // halves start exactly where the whole one stood.
    _target = MakeRect(world, "Target", {kTargetSize, kTargetSize});
    Image* whole = MakeImage(_target->gameObject(), "Whole", _art.target, {kTargetSize, kTargetSize});
    _targetWhole = whole->gameObject();
    // Crack networks grow from an impact at the top of the picture; the strike comes from below.
    _targetCrack = MakeImage(_targetWhole, "Crack", _art.crackStage[0], {kTargetSize, kTargetSize});
    const SpritePtr masks[2] = {_art.maskLeft, _art.maskRight};
    const SpritePtr faces[2] = {_art.crackLeft, _art.crackRight};
    for (int i = 0; i < 2; ++i) {
        Image* half =
            MakeImage(_target->gameObject(), i == 0 ? "HalfLeft" : "HalfRight", masks[i], {kTargetSize, kTargetSize});
        // The mask picture only cuts the shape. Body and Face are its children and show the planet
        // and the broken edge inside that outline.
        half->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
        // Lets Pose fade a half together with its children through one alpha.
        half->gameObject()->AddComponent<CanvasGroup>();
        MakeImage(half->gameObject(), "Body", _art.target, {kTargetSize, kTargetSize});
        MakeImage(half->gameObject(), "Face", faces[i], {kTargetSize, kTargetSize});
        _halves[i] = half->rectTransform();
    }

    _trail = MakeImage(world, "Trail", _art.trail, {230, 460}, {}, Color(1, 1, 1, 0.9f));
    _crash = MakeImage(world, "Crash", _art.crash, {360, 360});
    // Has no sprite yet; Pose assigns a frame from the sheet. The hero on the end card works the
    // same way.
    _heroImage = MakeImage(world, "Hero", nullptr, {kHeroSize, kHeroSize});
    _explosion = MakeImage(world, "Explosion", _art.explosion, {560, 560});
}

void HouseAdClip::BuildEndCard(GameObject* card) {
    _cardDim = MakeImage(card, "Dim", nullptr, {}, {}, Color(0.03f, 0.02f, 0.08f, 0.55f));
    _cardDim->rectTransform()->Stretch();
    _logo = MakeImage(card, "Logo", _art.logo, {900, 400}, {0, 500})->rectTransform();
    _callText = MakeText(card, "CallToPlay", {1000, 100}, {0, 225}, 62, Color::FromBytes(255, 236, 160));
    _cardGlow = MakeImage(card, "Glow", _art.backLight, {760, 760}, {0, -170}, Color(1, 0.9f, 0.6f, 0.55f));
    _cardHero = MakeImage(card, "Hero", nullptr, {400, 400}, {0, -170});
    Image* play = MakeImage(card, "PlayButton", _art.button, {560, 190}, {0, -560});
    _playButton = play->rectTransform();
    // A child of the button picture, so it follows the button's pop and pulse.
    _playText = MakeText(play->gameObject(), "Label", {560, 190}, {0, 8}, 84, Color::White());
}

void HouseAdClip::BuildHud(GameObject* hud) {
    RectTransform* countdown = MakeRect(hud, "Countdown", {140, 140});
    countdown->SetAnchors({0, 1}, {0, 1});
    countdown->SetAnchoredPosition({110, -110});
    _countdown = countdown->gameObject();
    MakeImage(_countdown, "Back", _art.round, {140, 140}, {}, Color(0.05f, 0.04f, 0.12f, 0.55f));
    _countdownRing = MakeImage(_countdown, "Ring", _art.round, {140, 140}, {}, Color::FromBytes(255, 206, 84));
    // fillAmount takes effect only with the Filled type; Pose uses it to drain the ring.
    _countdownRing->type = Image::Type::Filled;
    _countdownRing->fillMethod = Image::FillMethod::Radial360;
    _countdownRing->fillOrigin = static_cast<int>(Image::Origin360::Top);
    _countdownRing->fillClockwise = false;
    // Covers the middle of the 140-unit ring with a 108-unit disc, leaving a rim 16 units wide.
    MakeImage(_countdown, "Disc", _art.round, {108, 108}, {}, Color(0.10f, 0.07f, 0.22f, 1));
    _countdownText = MakeText(_countdown, "Seconds", {108, 108}, {0, 2}, 58, Color::White());

    RectTransform* label = MakeRect(hud, "Label", {640, 80});
    _labelRect = label;
    label->SetAnchors({0.5f, 1}, {0.5f, 1});
    label->SetAnchoredPosition({0, -110});
    // Created before the text it belongs to, so it lies underneath. Both must be given the same
    // string and alignment.
    _labelShadow = MakeText(label->gameObject(), "Shadow", {640, 80}, {3, -3}, 44, Color(0, 0, 0, 0.6f));
    _label = MakeText(label->gameObject(), "Text", {640, 80}, {}, 44, Color::White());

    RectTransform* close = MakeRect(hud, "CloseButton", {120, 120});
    close->SetAnchorMin({1, 1});
    close->SetAnchorMax({1, 1});
    // With the pivot in the top right corner, the button grows left and down when ShowReward
    // widens it from 120 to 380 units.
    close->SetPivot({1, 1});
    close->SetAnchoredPosition({-40, -50});
    _closeImage = close->gameObject()->AddComponent<Image>(_art.round);
    _closeImage->color = Color(1, 1, 1, 0.85f);
    _closeButton = close->gameObject()->AddComponent<Button>();
    _closeButton->targetGraphic = _closeImage;
    _closeIcon = MakeImage(close->gameObject(), "Icon", _art.close, {64, 64}, {0, 4});
    _closeText = MakeText(close->gameObject(), "Text", {240, 100}, {46, 6}, 54, Color::White());
}

SpritePtr HouseAdClip::HeroFrame(const char* name) const {
    // Falls back to the built-in sheet both when no character sheet was given and when that sheet
    // lacks the frame. Build guarantees that the built-in one exists.
    if (_hero)
        if (SpritePtr s = _hero->Get(name)) return s;
    return _art.sheet->Get(name);
}

// May be called again for another run on the same objects, so it resets the scroll, the shown
// second and the button layout. hero may be null.
void HouseAdClip::Open(std::shared_ptr<SpriteSheet> hero, bool korean) {
    _hero = std::move(hero);
    _korean = korean;
    _farScroll = _nearScroll = 0;
    // No countdown value is -1, so the first Pose writes the text.
    _shownSeconds = -1;
    _callText->SetText(korean ? "지금 Orbit Breaker를 플레이하세요!" : "Play Orbit Breaker now!");
    _playText->SetText(korean ? "플레이" : "PLAY");
    _closeText->SetText(korean ? "닫기" : "Close");
    _showsReward = true;  // forces the first ShowReward(false) to lay the button out
    ShowReward(false);
    _canvasObject->SetActive(true);
    // Lays out the first moment at once, fully transparent, so nothing from an earlier run is
    // seen. With dt 0 no cue can fire.
    Pose(0, 0, 5);
}

void HouseAdClip::Hide() { _canvasObject->SetActive(false); }

void HouseAdClip::Play(const AudioClipPtr& sound) {
    if (!sound) return;
    if (SoundController* controller = SoundController::Instance()) controller->PlayUISFXSound(sound);
}

void HouseAdClip::ScrollTiles(std::vector<Tile>& tiles, float& scroll, float speed, float dt) {
    scroll += speed * dt;
    const float size = tiles.front().tileSize;
    // Wraps the offset at one tile. For size 1100 and scroll 1200 the base is 100 and the centres
    // are -1200, -100, 1000 and 2100. At the wrap each tile jumps up by exactly one tile height,
    // onto the place its neighbour held, so no seam shows.
    const float base = std::fmod(scroll, size);
    for (size_t k = 0; k < tiles.size(); ++k) Place(tiles[k].image, {0, (static_cast<float>(k) - 1) * size - base});
}

void HouseAdClip::ShowReward(bool earned) {
    // Lays the button out only on a change of state. Pose calls this each frame and depends on it
    // being cheap.
    if (earned == _showsReward) return;
    _showsReward = earned;
    RectTransform* rt = _closeImage->rectTransform();
    if (earned) {
        _closeImage->sprite = _art.button;
        _closeImage->color = Color::White();
        rt->SetSizeDelta({380, 130});
        _closeIcon->sprite = _art.check;
        _closeIcon->rectTransform()->SetSizeDelta({80, 80});
        Place(_closeIcon, {-100, 6});
    } else {
        _closeImage->sprite = _art.round;
        _closeImage->color = Color(1, 1, 1, 0.85f);
        rt->SetSizeDelta({120, 120});
        _closeIcon->sprite = _art.close;
        _closeIcon->rectTransform()->SetSizeDelta({64, 64});
        Place(_closeIcon, {0, 4});
    }
    // The wide reward button takes the top right; the line moves to the left to make room.
    RectTransform* label = _labelRect;
    const Vec2 labelAnchor = earned ? Vec2{0, 1} : Vec2{0.5f, 1};
    label->SetAnchors(labelAnchor, labelAnchor);
    label->SetPivot(earned ? Vec2{0, 0.5f} : Vec2{0.5f, 0.5f});
    label->SetAnchoredPosition(earned ? Vec2{50, -115} : Vec2{0, -110});
    // The shadow has to be aligned like the text, or the two would drift apart.
    for (Text* line : {_label, _labelShadow})
        line->alignment = earned ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter;
    Show(_closeText, earned);
    Show(_countdownText, !earned);
    _countdown->SetActive(!earned);
}

// t is the time since the start, dt the step since the previous call, and secondsLeft the wait
// until the reward, with zero or less meaning earned.
void HouseAdClip::Pose(float t, float dt, float secondsLeft) {
    for (const Cue& cue : _cues)
        if (t - dt < cue.at && cue.at <= t) Play(cue.clip);
    _fade->alpha = Clamp01(t / kFadeIn);

    // The camera flies up: the backdrop zooms slowly, the star layers stream down at two speeds.
    // Both cover whatever shape the window has.
    const Vec2 area = _world->size();
    // Takes the larger ratio so that no side is left bare. A 1080 by 2400 window gives 1.25, and
    // with the extra tenth a background of 1485 by 2640. The margin also hides the edges during
    // the shake.
    const float cover = std::max(area.x / 1080, area.y / 1920);
    _background->rectTransform()->SetSizeDelta(Vec2{1080, 1920} * (cover * 1.1f));
    Scale(_background, 1 + 0.06f * Clamp01(t / 5));
    for (auto* layer : {&_farStars, &_nearStars}) {
        // Wide windows get larger tiles: a width of 1600 gives 1680 instead of 1100 or 1300.
        const float side = std::max(layer == &_farStars ? 1100.0f : 1300.0f, area.x * 1.05f);
        for (Tile& tile : *layer) {
            tile.tileSize = side;
            tile.image->rectTransform()->SetSizeDelta({side, side});
        }
    }
    // Slows the flight from the wind-up at 2.3 s until 3.45 s, when the end card starts. The speed
    // changes over time, which is why the scroll is summed step by step.
    const float cruise = Phase(t, kRise, kSplit + 0.4f);
    ScrollTiles(_farStars, _farScroll, Lerp(220, 30, cruise), dt);
    ScrollTiles(_nearStars, _nearScroll, Lerp(640, 80, cruise), dt);

    struct Pass {
        float x, start, speed, spin;
    };
    const Pass passes[3] = {{-330, 0.0f, 950, 14}, {300, 0.45f, 1050, -9}, {-250, 1.05f, 1000, 20}};
    for (int i = 0; i < 3; ++i) {
        // Falls from 1250 to -1250 at constant speed. The first planet needs about 2.6 s for that
        // and is hidden outside the range.
        const float y = 1250 - passes[i].speed * (t - passes[i].start);
        const bool on = t >= passes[i].start && y > -1250;
        Show(_passing[i], on);
        if (on) {
            Place(_passing[i], {passes[i].x, y});
            Turn(_passing[i], passes[i].spin * t);
        }
    }

    // The big planet comes down and stops; the strike cracks it in three steps, then it splits.
    Place(_target, {0, Lerp(1400, kTargetY, EaseOut(Phase(t, kTargetIn, kTargetStop)))});
    // Stays active slightly longer than the halves take to fade, which is over at kSplit + 0.85.
    Show(_target, t >= kTargetIn && t < kSplit + 0.9f);
    _targetWhole->SetActive(t < kSplit);
    // No crack until 2.72 s, then the first picture, the second from 2.84 s and the splitting line
    // from 2.96 s.
    const int stage = t < kImpact + 0.02f ? -1 : (t < kImpact + 0.14f ? 0 : (t < kImpact + 0.26f ? 1 : 2));
    Show(_targetCrack, stage >= 0);
    if (stage >= 0) {
        // Two growing networks, then the crack along the line the planet splits on.
        _targetCrack->sprite = stage < 2 ? _art.crackStage[stage] : _art.crackMain;
        // The two growing networks start at the top of their picture, so they are turned upside
        // down to start at the strike. The last picture stays upright to match the halves.
        Turn(_targetCrack, stage < 2 ? 180 : 0);
    }
    const float apart = Phase(t, kSplit, kSplit + 0.85f);
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        Show(_halves[i], t >= kSplit);
        // The halves move 300 units apart, quickly at first, while the drop of 260 gathers speed
        // like a fall.
        Place(_halves[i], {side * 300 * EaseOut(apart), -260 * apart * apart});
        Turn(_halves[i], -side * 28 * apart);
        _halves[i]->GetComponent<CanvasGroup>()->alpha = 1 - Phase(t, kSplit + 0.45f, kSplit + 0.85f);
    }

    // The character: flight with a sway, wind-up and spin into the planet, the strike, a happy
    // pose, and off to the next planet.
    Vec2 hero{70 * std::sin(2.4f * t), kHeroFlightY + 25 * std::sin(5 * t)};
    // The cosine follows the speed of the sideways sway: the lean is strongest in the middle and
    // zero where the sway turns back.
    float heroTurn = -8 * std::cos(2.4f * t);
    const char* frame = static_cast<int>(t / 0.12f) % 2 == 0 ? "Fly0" : "Fly1";
    if (t >= kRise && t < kImpact) {
        // The sway's position at the moment of the wind-up, so the charge starts without a jump.
        const Vec2 from{70 * std::sin(2.4f * kRise), kHeroFlightY + 25 * std::sin(5 * kRise)};
        const float p = Phase(t, kRise, kImpact);
        hero = Lerp(from, Vec2{0, kImpactY}, EaseIn(p));
        frame = p < 0.35f ? "Attack0" : "Attack1";
        // Upright for the first 35 percent, when EaseIn has covered only about 4 percent of the
        // way. Then come two whole turns, ending upright for the strike pose.
        heroTurn = p < 0.35f ? 0 : 720 * Phase(p, 0.35f, 1);
    } else if (t >= kImpact && t < kSplit + 0.1f) {
        // Sinks 40 units by the split; the next branch starts from that same height.
        hero = {0, kImpactY - 40 * Phase(t, kImpact, kSplit)};
        frame = "Attack2";
        heroTurn = 0;
    } else if (t >= kSplit + 0.1f) {
        // p stays 0 until 3.3 s, which holds the happy pose in place before the character shoots
        // up out of view.
        const float p = Phase(t, kSplit + 0.25f, kSplit + 0.7f);
        hero = {0, kImpactY - 40 + 1400 * EaseIn(p)};
        frame = p <= 0 ? (static_cast<int>(t / 0.2f) % 2 == 0 ? "Win0" : "Win1") : "Fly0";
        heroTurn = 0;
    }
    Show(_heroImage, hero.y < 1200);
    Place(_heroImage, hero);
    Turn(_heroImage, heroTurn);
    _heroImage->sprite = HeroFrame(frame);
    // False from the strike until the departure, apart from which the trail only lingers for the
    // 0.2 s in which it fades.
    const bool flying = t < kImpact || (t >= kSplit + 0.25f && hero.y < 1200);
    Show(_trail, flying || t < kImpact + 0.2f);
    Place(_trail, hero + Vec2{0, -kHeroSize * 0.85f});
    Turn(_trail, t < kRise ? heroTurn * 0.3f : 0);
    Alpha(_trail, flying ? 0.9f : 0.9f * (1 - Phase(t, kImpact, kImpact + 0.2f)));

    const float crash = Phase(t, kImpact, kImpact + 0.45f);
    Show(_crash, t >= kImpact && crash < 1);
    Place(_crash, {0, kImpactY + kHeroSize * 0.4f});
    Scale(_crash, 0.6f + 0.9f * EaseOut(crash));
    Alpha(_crash, 1 - crash);
    const float boom = Phase(t, kSplit, kSplit + 0.45f);
    Show(_explosion, t >= kSplit && boom < 1);
    Place(_explosion, {0, kTargetY});
    Scale(_explosion, 0.4f + 1.4f * EaseOut(boom));
    Alpha(_explosion, 1 - boom * boom);

    // A short shake of the whole world at the strike and the split.
    const float shake = std::max(1 - Phase(t, kImpact, kImpact + 0.3f), 0.7f * (1 - Phase(t, kSplit, kSplit + 0.3f))) *
                        (t >= kImpact ? 1.0f : 0.0f);
    // Moves only the world, so the end card and the HUD stay steady. The unlike frequencies keep
    // the path irregular.
    _world->SetAnchoredPosition({shake * 22 * std::sin(t * 83), shake * 16 * std::cos(t * 67)});

    // End card: the logo pops in, the call to play, the character in a glow, the play button.
    Show(_card, t >= kCardIn);
    _card->alpha = Phase(t, kCardIn, kCardIn + 0.35f);
    // The card's parts start one after another and have all settled by 4.3 s. A scale of 0 hides
    // each until its turn; the sine then keeps a slight pulse going.
    Scale(_logo, EaseOutBack(Phase(t, kCardIn + 0.05f, kCardIn + 0.5f)) * (1 + 0.02f * std::sin(3 * t)));
    Alpha(_callText, Phase(t, kCardIn + 0.35f, kCardIn + 0.65f));
    Scale(_cardHero, EaseOutBack(Phase(t, kCardIn + 0.25f, kCardIn + 0.65f)));
    Place(_cardHero, {0, -170 + 14 * std::sin(4 * t)});
    _cardHero->sprite = HeroFrame(static_cast<int>(t / 0.25f) % 2 == 0 ? "Win0" : "Win1");
    Turn(_cardGlow, 30 * t);
    Scale(_cardGlow, EaseOut(Phase(t, kCardIn + 0.2f, kCardIn + 0.6f)));
    Scale(_playButton, EaseOutBack(Phase(t, kCardIn + 0.5f, kCardIn + 0.85f)) * (1 + 0.05f * std::sin(6 * t)));

    // The ad's own countdown, then the close that collects the reward.
    const bool earned = secondsLeft <= 0;
    // Has to run before ShowReward, which updates _showsReward. This way the start time is taken
    // and the sound played once, on the change.
    if (earned && !_showsReward) {
        _rewardSince = t;
        Play(_rewardSound);
    }
    ShowReward(earned);
    if (!earned) {
        // Empties over the last five seconds; a longer wait leaves the ring full.
        _countdownRing->fillAmount = Clamp01(secondsLeft / 5);
        // Rounds up, so 4.2 shows 5 and the last second shows 1 until the reward arrives.
        const int seconds = static_cast<int>(std::ceil(secondsLeft));
        if (seconds != _shownSeconds) {
            _shownSeconds = seconds;
            _countdownText->SetText(std::to_string(seconds));
            const std::string label =
                _korean ? "보상까지 " + std::to_string(seconds) + "초" : "Reward in " + std::to_string(seconds) + " s";
            _label->SetText(label);
            _labelShadow->SetText(label);
        }
        Scale(_closeImage, 1);
    } else {
        const char* label = _korean ? "보상 획득!" : "Reward earned!";
        if (_label->text != label) {
            _label->SetText(label);
            _labelShadow->SetText(label);
            _label->color = Color::FromBytes(255, 214, 92);
        }
        // Starts from scale 0 at the moment of the reward and pops to full size in 0.3 s.
        Scale(_closeImage, EaseOutBack(Phase(t, _rewardSince, _rewardSince + 0.3f)));
    }
    // Undoes the gold colour of an earlier run, since the label object is used again.
    if (!earned) _label->color = Color::White();
}

}  // namespace ob
