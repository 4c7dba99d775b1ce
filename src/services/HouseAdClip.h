// HouseAdClip: the picture side of the house ad, a five-second trailer of the game drawn from
// the baked art (the character flying past planets and breaking one, then the logo and a call to
// play), with the ad's countdown and close button over it. HouseAdService owns one, builds it
// under its own object on a canvas above every other, and drives it with real seconds; the clip
// itself knows nothing of results or listeners.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteSheet.h"

namespace ob {

class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;

class HouseAdClip {
public:
    static constexpr int kSortingOrder = 32767;
    static constexpr const char* kCanvasName = "HouseAdCanvas";

    // Loads the pictures and builds the clip, hidden, under `parent`. Null when a picture is
    // missing; `error` then names it.
    static std::unique_ptr<HouseAdClip> Build(GameObject* parent, std::string* error);
    ~HouseAdClip();
    HouseAdClip(const HouseAdClip&) = delete;
    HouseAdClip& operator=(const HouseAdClip&) = delete;

    // Shows the clip from its first frame. `hero` is the sheet of the character to star (the
    // built-in one when null); `korean` picks the language of its few lines.
    void Open(std::shared_ptr<SpriteSheet> hero, bool korean);
    void Hide();
    // Poses every element for `elapsed` seconds into the clip (`dt` since the last pose).
    // `secondsLeft` is the countdown shown; at 0 the close button shows the earned reward.
    void Pose(float elapsed, float dt, float secondsLeft);

    Button* closeButton() const { return _closeButton; }
    GameObject* canvasObject() const { return _canvasObject; }

private:
    HouseAdClip() = default;
    struct Tile {
        Image* image;
        float tileSize;
    };
    void BuildWorld(GameObject* world);
    void BuildEndCard(GameObject* card);
    void BuildHud(GameObject* hud);
    void ShowReward(bool earned);
    SpritePtr HeroFrame(const char* name) const;
    void ScrollTiles(std::vector<Tile>& tiles, float& scroll, float speed, float dt);
    static void Play(const AudioClipPtr& clip);

    struct Art {
        SpritePtr background, starsBig, starsSmall, logo, round, close, check, button, trail, crash, explosion,
            backLight, target, crackMain, crackLeft, crackRight, maskLeft, maskRight;
        SpritePtr passing[3];
        SpritePtr crackStage[2];
        std::shared_ptr<SpriteSheet> sheet;
    } _art;
    // The clip's sounds, played through the interface channel so the game's pause does not hold them.
    struct Cue {
        float at;
        AudioClipPtr clip;
    };
    std::vector<Cue> _cues;
    AudioClipPtr _rewardSound;
    std::shared_ptr<SpriteSheet> _hero;
    bool _korean = false;

    GameObject* _canvasObject = nullptr;
    CanvasGroup* _fade = nullptr;
    RectTransform* _world = nullptr;
    Image* _background = nullptr;
    std::vector<Tile> _farStars, _nearStars;
    float _farScroll = 0, _nearScroll = 0;
    Image* _passing[3] = {};
    RectTransform* _target = nullptr;
    GameObject* _targetWhole = nullptr;
    Image* _targetCrack = nullptr;
    RectTransform* _halves[2] = {};
    Image* _heroImage = nullptr;
    Image* _trail = nullptr;
    Image* _crash = nullptr;
    Image* _explosion = nullptr;

    CanvasGroup* _card = nullptr;
    Image* _cardDim = nullptr;
    RectTransform* _logo = nullptr;
    Text* _callText = nullptr;
    Image* _cardHero = nullptr;
    Image* _cardGlow = nullptr;
    RectTransform* _playButton = nullptr;
    Text* _playText = nullptr;

    GameObject* _countdown = nullptr;
    Image* _countdownRing = nullptr;
    Text* _countdownText = nullptr;
    RectTransform* _labelRect = nullptr;
    Text* _label = nullptr;
    Text* _labelShadow = nullptr;
    Button* _closeButton = nullptr;
    Image* _closeImage = nullptr;
    Image* _closeIcon = nullptr;
    Text* _closeText = nullptr;
    bool _showsReward = false;
    float _rewardSince = 0;
    int _shownSeconds = -1;
};

}  // namespace ob
