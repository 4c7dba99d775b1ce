// HouseAdService: the game's own rewarded-video service. It needs no network: a second after
// Initialize it is ready, and Show plays a five-second trailer of the game full-screen above
// everything (HouseAdClip) with a countdown and a close button. Closing before the end reports
// Skipped, after it Finished; a clip that cannot be shown reports Failed. It counts in real time
// (the game's object time is paused and its music held while the clip runs) and tells the
// listeners from its Update, on the main thread. It lives on a persistent object made by
// InstallHouseAdService, which also makes it the current RewardedAdService.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/services/RewardedAdService.h"

namespace ob {

class HouseAdClip;

// ready: videos become ready after Initialize; none: never ready (no video to offer);
// skip: ready, and every clip closes itself as skipped right after it opens (automation).
enum class HouseAdMode { Ready, None, Skip };

std::optional<HouseAdMode> ParseHouseAdMode(std::string_view text);
const char* HouseAdModeName(HouseAdMode mode);

class HouseAdService final : public Component, public RewardedAdService {
public:
    static constexpr const char* kPlacement = "rewardedVideo";
    static constexpr float kReadyDelay = 0.75f;  // real seconds from Initialize to ready
    static constexpr float kClipSeconds = 5.0f;  // real seconds until the reward is earned
    static constexpr const char* kObjectName = "HouseAdService";
    static constexpr const char* kCloseButtonPath = "HouseAdService/HouseAdCanvas/Clip/Hud/CloseButton";

    HouseAdMode mode() const { return _mode; }
    void SetMode(HouseAdMode mode) { _mode = mode; }

    void Initialize(const std::string& gameId) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    bool isShowing() const { return _showing; }
    // Whether the installed service has a clip on screen (input handlers may ignore the back key).
    static bool ClipOnScreen();
    // Real seconds left on the clip's countdown (0 once the reward is earned).
    float secondsLeft() const;
    bool rewardEarned() const { return _showing && _elapsed >= kClipSeconds; }
    const std::string& gameId() const { return _gameId; }

    // Raised when a clip opens (after the object time and the music are held) and when it closes
    // (after they are given back), so the scene on screen can hold and release its own parts.
    static inline Event<> shown;
    static inline Event<> closed;

    // The clip's close button: before the end a skip, after it the close that collects the reward.
    void OnTouchCloseButton();

    std::string TypeName() const override { return "HouseAdService"; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Notice {
        enum class Kind { Ready, Error, Start, Finish } kind;
        std::string text;  // placement, or the error message
        AdShowResult result = AdShowResult::Failed;
    };
    void Queue(Notice::Kind kind, std::string text, AdShowResult result = AdShowResult::Failed);
    void Fail(const std::string& placementId, const std::string& why);
    bool EnsureClip(std::string* error);
    void Close(AdShowResult result);
    void HoldGame();
    void ReleaseGame();
    void Deliver();

    HouseAdMode _mode = HouseAdMode::Ready;
    std::string _gameId;
    bool _initializing = false;
    bool _ready = false;
    float _readyIn = 0;

    std::unique_ptr<HouseAdClip> _clip;
    bool _showing = false;
    std::string _placement;
    float _elapsed = 0;
    uint64_t _openedFrame = 0;

    bool _heldObjectTime = false;
    bool _objectPauseBefore = false;
    bool _heldMusic = false;

    std::vector<Notice> _notices, _delivering;
};

// Creates the service on a persistent object (once; later calls only change the mode) and makes
// it the current RewardedAdService. Call before the ad manager is created.
HouseAdService* InstallHouseAdService(HouseAdMode mode = HouseAdMode::Ready);
// The same with the mode of the "ads" setting (ready when unset). A value that is not a mode
// installs nothing: it logs an error naming the value and returns null.
HouseAdService* InstallHouseAdServiceFromSettings();

}  // namespace ob
