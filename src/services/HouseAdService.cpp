/*
 * Runs a rewarded clip as a small state machine stepped by Update: a readiness delay, then
 * showing, then closed and ready again. Show and the close button change the state at once, but
 * the Ready, Error, Start and Finish notices go through a queue that Update empties last. Opening
 * holds object time and music; closing or destruction gives them back. Initialize has to come
 * first, since Show fails until the delay has run out and the pictures have loaded.
 */
#include "services/HouseAdService.h"

#include <algorithm>

#include "data/CharacterData.h"
#include "data/DataController.h"
#include "frame/SoundController.h"
#include "frame/TimeController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Settings.h"
#include "platform/render/SpriteAssets.h"
#include "platform/ui/Button.h"
#include "services/HouseAdClip.h"

namespace ob {
namespace {

constexpr int kKorean = 23;

WeakRef<HouseAdService> g_installed;

}  // namespace

std::optional<HouseAdMode> ParseHouseAdMode(std::string_view text) {
    if (text == "ready") return HouseAdMode::Ready;
    if (text == "none") return HouseAdMode::None;
    if (text == "skip") return HouseAdMode::Skip;
    return std::nullopt;
}

const char* HouseAdModeName(HouseAdMode mode) {
    switch (mode) {
        case HouseAdMode::Ready: return "ready";
        case HouseAdMode::None: return "none";
        case HouseAdMode::Skip: return "skip";
    }
    return "ready";
}

// Once ready, a further call queues Ready again, so a caller that arrives late still hears it.
// After a failed load both flags are false, and calling again restarts the delay and retries the
// build.
void HouseAdService::Initialize(const std::string& gameId) {
    _gameId = gameId;
    if (_ready) {
        Queue(Notice::Kind::Ready, kPlacement);
        return;
    }
    // A repeated call while getting ready keeps the delay already under way.
    if (!_initializing) {
        _initializing = true;
        _readyIn = kReadyDelay;
    }
}

bool HouseAdService::IsReady(const std::string& placementId) const {
    return _ready && !_showing && _mode != HouseAdMode::None && placementId == kPlacement;
}

bool HouseAdService::ClipOnScreen() {
    const HouseAdService* service = g_installed.get();
    return service && service->isShowing();
}

float HouseAdService::secondsLeft() const { return _showing ? std::max(0.0f, kClipSeconds - _elapsed) : 0.0f; }

void HouseAdService::Show(const std::string& placementId) {
    if (_showing) return Fail(placementId, "a video is already showing");
    if (placementId != kPlacement) return Fail(placementId, "unknown placement \"" + placementId + "\"");
    if (!IsReady(placementId)) return Fail(placementId, "no video is ready");
    std::string error;
    if (!EnsureClip(&error)) return Fail(placementId, error);

    std::shared_ptr<SpriteSheet> hero;
    bool korean = false;
    if (DataController::Exists()) {
        DataController* data = DataController::Instance();
        korean = data->Language() == kKorean;
        if (const CharacterData* c = data->GetCharacterDataForKey(data->GetCurrentCharacterNumber()))
            hero = SpriteAssets::LoadSheet("Sprites/Characters/" + c->key + "Sheet");
    }
    // Set before HoldGame, whose shown event runs its listeners at once: isShowing must already
    // answer true for them.
    _showing = true;
    _placement = placementId;
    _elapsed = 0;
    _openedFrame = Engine::Get().frameCount();
    HoldGame();
    _clip->Open(std::move(hero), korean);
    Queue(Notice::Kind::Start, placementId);
}

void HouseAdService::OnTouchCloseButton() {
    // The result is worked out before Close runs, because rewardEarned needs _showing, which Close
    // clears. A close at 4.9 seconds gives Skipped, at 5.0 Finished; a touch with no clip open
    // does nothing.
    if (_showing) Close(rewardEarned() ? AdShowResult::Finished : AdShowResult::Skipped);
}

void HouseAdService::Update() {
    const float dt = Engine::Get().clock().realDeltaTime();
    // Mode None freezes the delay rather than cancelling it, so a later change of mode lets it go
    // on. With steps of 0.3 s, 0.75 falls to 0.45, 0.15 and then below zero, and the third step
    // builds the clip.
    if (_initializing && !_ready && _mode != HouseAdMode::None) {
        _readyIn -= dt;
        if (_readyIn <= 0) {
            _initializing = false;
            std::string error;
            // Ready means the clip is loaded: without its pictures there is nothing to offer.
            if (EnsureClip(&error)) {
                _ready = true;
                Queue(Notice::Kind::Ready, kPlacement);
            } else {
                Queue(Notice::Kind::Error, "House ad: " + error);
            }
        }
    }
    // The frame the clip opened in is not counted: its delta passed before the clip was shown.
    if (_showing && Engine::Get().frameCount() > _openedFrame) {
        if (_mode == HouseAdMode::Skip) {
            Close(AdShowResult::Skipped);
        } else {
            // Nothing closes the clip when the time is up: _elapsed runs past kClipSeconds and the
            // clip stays until the close button is touched, while secondsLeft is held at 0.
            _elapsed += dt;
            _clip->Pose(_elapsed, dt, secondsLeft());
        }
    }
    Deliver();
}

void HouseAdService::OnDestroy() {
    // A clip cut off by destruction still has to give back the pause and the music. No Finish is
    // queued for it, as no later Update would deliver one.
    if (_showing) ReleaseGame();
    if (&RewardedAdService::Current() == this) RewardedAdService::SetCurrent(nullptr);
}

void HouseAdService::Queue(Notice::Kind kind, std::string text, AdShowResult result) {
    _notices.push_back(Notice{kind, std::move(text), result});
}

// Ends a refused Show with the same kind of Finish notice a played clip gives, so a caller waiting
// for Finish is not left hanging. The Error goes first and carries the reason.
void HouseAdService::Fail(const std::string& placementId, const std::string& why) {
    Queue(Notice::Kind::Error, "House ad: " + why);
    Queue(Notice::Kind::Finish, placementId, AdShowResult::Failed);
}

bool HouseAdService::EnsureClip(std::string* error) {
    if (_clip) return true;
    _clip = HouseAdClip::Build(gameObject(), error);
    if (!_clip) return false;
    _clip->closeButton()->onClick.Add([this] { OnTouchCloseButton(); });
    return true;
}

void HouseAdService::Close(AdShowResult result) {
    _clip->Hide();
    _showing = false;
    ReleaseGame();
    Queue(Notice::Kind::Finish, _placement, result);
}

void HouseAdService::HoldGame() {
    if (TimeController::Exists()) {
        // The earlier value is kept so that a game already paused stays paused when the clip
        // closes.
        _objectPauseBefore = TimeController::Instance()->ObjectPause();
        TimeController::Instance()->SetObjectPause(true);
        _heldObjectTime = true;
    }
    SoundController* sound = SoundController::Instance();
    AudioSource* music = sound ? sound->bgmPlayer() : nullptr;
    // Music that was not playing is left alone, and ReleaseGame then does not start it.
    if (music && music->isPlaying()) {
        sound->PauseBGM();
        _heldMusic = true;
    }
    shown.Invoke();
}

void HouseAdService::ReleaseGame() {
    if (_heldObjectTime && TimeController::Exists()) TimeController::Instance()->SetObjectPause(_objectPauseBefore);
    _heldObjectTime = false;
    if (_heldMusic)
        if (SoundController* sound = SoundController::Instance()) sound->UnPauseBGM();
    _heldMusic = false;
    closed.Invoke();
}

void HouseAdService::Deliver() {
    if (_notices.empty()) return;
    // Listeners may show another clip from a callback; what that queues goes out next frame.
    _delivering.swap(_notices);
    // Queue appends to _notices, so a Show called from a listener cannot reallocate the vector
    // this loop is walking.
    for (const Notice& n : _delivering) {
        switch (n.kind) {
            case Notice::Kind::Ready: NotifyReady(n.text); break;
            case Notice::Kind::Error: NotifyError(n.text); break;
            case Notice::Kind::Start: NotifyStart(n.text); break;
            case Notice::Kind::Finish: NotifyFinish(n.text, n.result); break;
        }
    }
    _delivering.clear();
}

HouseAdService* InstallHouseAdService(HouseAdMode mode) {
    HouseAdService* service = g_installed.get();
    if (!service) {
        GameObject* object = GameObject::Create(HouseAdService::kObjectName);
        GameObject::DontDestroyOnLoad(object);
        service = object->AddComponent<HouseAdService>();
        g_installed = service;
    }
    service->SetMode(mode);
    // Done on each call, so the service becomes current again even if another was set since.
    RewardedAdService::SetCurrent(service);
    return service;
}

HouseAdService* InstallHouseAdServiceFromSettings() {
    const std::string value = Settings::Get(Settings::kAdsMode, "ready");
    const std::optional<HouseAdMode> mode = ParseHouseAdMode(value);
    if (!mode) {
        Log::Error("Setting \"" + std::string(Settings::kAdsMode) + "\": \"" + value + "\" is not ready, none or skip");
        return nullptr;
    }
    return InstallHouseAdService(*mode);
}

}  // namespace ob
