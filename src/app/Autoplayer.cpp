/*
 * Plays games unattended as a state machine that Tick moves on by one decision at a time. Tick
 * looks at the scene's objects, queues a tap, text or pointer event for the engine, and changes
 * _phase once that input is accepted. The path runs from Boot, with a detour for the nickname, to
 * Home, Playing, Result and AfterResult; Video and Continue lead a lost game back into Playing.
 * _wait keeps the machine still after an input, so the game can react before it is looked at
 * again. Fail ends the run from whatever phase it is in, and DumpGames writes what was recorded.
 */
#include "app/Autoplayer.h"
#include "app/VersusAutoplay.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "data/DataController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/InputField.h"
#include "scenes/ScenePaths.h"
#include "services/HouseAdService.h"
#include "solo/GameController.h"
#include "solo/GameScene.h"
#include "solo/GameShowController.h"
#include "solo/PatternGauge.h"

namespace ob {
namespace {

bool Visible(const char* path) {
    GameObject* o = GameObject::Find(path);
    return o && o->activeInHierarchy();
}

}  // namespace

std::optional<AutoplayPlan> AutoplayPlan::Parse(const std::string& text, std::string& error) {
    AutoplayPlan plan;
    if (text == "perfect") return plan;
    // Accepts the text only when strtod consumes it to the end: "3" passes, while "3x" and an
    // empty string do not.
    auto number = [&](const std::string& s, double& out) {
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        return !s.empty() && end == s.c_str() + s.size();
    };
    double v = 0;
    // The cast rejects fractions: "timeout-at:2.5" gives v = 2.5, which differs from 2, so it
    // falls through to the error below.
    if (text.rfind("timeout-at:", 0) == 0 && number(text.substr(11), v) && v >= 1 && v == static_cast<int>(v)) {
        plan.kind = Kind::TimeoutAt;
        plan.timeoutPlanet = static_cast<int>(v);
        return plan;
    }
    if (text.rfind("mistakes:", 0) == 0 && number(text.substr(9), v) && v >= 0 && v <= 1) {
        plan.kind = Kind::Mistakes;
        plan.mistakeChance = static_cast<float>(v);
        return plan;
    }
    error = "unknown plan '" + text + "': use perfect, timeout-at:K (K >= 1) or mistakes:P (0 <= P <= 1)";
    return std::nullopt;
}

Autoplayer::Autoplayer(Engine& engine, AutoplayPlan plan, int games, Then then, std::string nickname)
    : _engine(engine), _plan(plan), _gamesWanted(games), _then(then), _nickname(std::move(nickname)) {}

Autoplayer::~Autoplayer() = default;

// A non-null _versus is the whole switch: Home then taps the versus button and PlayFrame asks
// VersusFrame first. Call it before Home makes its tap.
void Autoplayer::EnableVersus() { _versus = std::make_unique<VersusAutoplay>(); }

void Autoplayer::QueuePointer(const PointerEvent& e, int framesAhead) {
    _engine.scripted().QueuePointer(e, framesAhead);
}

// Setting _done makes later Ticks return false at once, so the first failure that stops the run is
// the one DumpGames reports.
void Autoplayer::Fail(std::string why) {
    _failure = std::move(why);
    _done = true;
}

// True means only that the tap was queued, not that the button has reacted. Callers either stay in
// their phase and try again on the next Tick, or give up through Fail.
bool Autoplayer::TapPath(const char* path, int pointerId) {
    return _engine.scripted().TapPath(path, pointerId) == ScriptedInput::TapResult::Queued;
}

bool Autoplayer::Tick() {
    if (_done) return false;
    // A _wait of 3 makes the next three Ticks return without looking at the game; the fourth one
    // acts.
    if (_wait > 0) {
        --_wait;
        return true;
    }
    GameScene* scene = GameScene::Instance();
    switch (_phase) {
        case Phase::Boot:
            if (Visible(ScenePaths::kNicknameInput)) {
                // A tap that is not accepted leaves the phase alone, so the name is not queued
                // until the field can be reached.
                if (!TapPath(ScenePaths::kNicknameInput)) return true;
                _engine.scripted().QueueText(_nickname, 2);
                _phase = Phase::NicknameTyped;
                _wait = 4;
            } else if (scene && Visible(ScenePaths::kStartButton)) {
                _phase = Phase::Home;
            } else if (scene && Visible(ScenePaths::kSkipPanel)) {
                TapPath(ScenePaths::kSkipPanel);  // the first home screen's intro: skip it as a player may
                _wait = 3;
            }
            return true;

        case Phase::NicknameTyped:
            if (!TapPath(ScenePaths::kNicknameOKButton)) return true;
            _phase = Phase::NicknameConfirm;
            _wait = 3;
            return true;

        case Phase::NicknameConfirm:
            // A field still visible after the OK tap and its pause counts as a refusal. Otherwise
            // Boot takes over again and looks for the start button.
            if (Visible(ScenePaths::kNicknameInput)) {
                Fail("the nickname '" + _nickname + "' was refused");
                return false;
            }
            _phase = Phase::Boot;
            return true;

        case Phase::Home:
            if (scene && Visible(ScenePaths::kSkipPanel)) {
                TapPath(ScenePaths::kSkipPanel);
                _wait = 3;
                return true;
            }
            if (!scene || !Visible(ScenePaths::kStartButton)) return true;
            // Taken before the tap, so the result can report a difference: 500 gold here and 620
            // at the end give a goldPaid of 120. If the tap fails, the next Tick simply takes the
            // values again.
            _goldBefore = DataController::Instance()->playerData.gold;
            _stageBefore = DataController::Instance()->StageNumber();
            _continues = 0;
            _timedOut = false;
            if (!TapPath(_versus ? VersusAutoplay::kVersusButton : ScenePaths::kStartButton)) return true;
            if (_versus) _versus->Pressed();
            _phase = Phase::Playing;
            // For versus, this pause also gives the link panel time to open: MatchingFailed reads
            // a press with neither a panel nor a match as a failure.
            _wait = 2;
            return true;

        case Phase::Playing: PlayFrame(); return !_done;

        case Phase::Result: ReadResult(); return !_done;

        case Phase::Video:
        case Phase::Continue: WatchVideo(); return !_done;

        case Phase::AfterResult:
            // A retry starts the next game in the same scene; home reloads the scene.
            if (scene && scene->isPlayGame && !Visible(ScenePaths::kGameOverPanel)) {
                // A retry does not pass through Home, so the per-game values are renewed here.
                // Otherwise the second game's goldPaid would include the first one's gold, and a
                // planned time-out would not happen again.
                _goldBefore = DataController::Instance()->playerData.gold;
                _stageBefore = DataController::Instance()->StageNumber();
                _continues = 0;
                _timedOut = false;
                _phase = Phase::Playing;
            } else if (scene && !scene->isPlayGame && Visible(ScenePaths::kStartButton)) {
                _phase = Phase::Home;
            }
            return true;
    }
    return true;
}

void Autoplayer::PlayFrame() {
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    // A press lasts from one call to the next. The release comes before the exits below, so the
    // finger also lifts when the press just made ended the game.
    if (_heldPointer) {
        QueuePointer(PointerEvent{PointerPhase::Up, _heldPointer, _heldAt});
        _heldPointer = 0;
    }
    if (_versus && VersusFrame()) return;
    if (Visible(ScenePaths::kGameOverPanel)) {
        _phase = Phase::Result;
        _wait = 15;  // let the panel settle before reading it
        return;
    }
    GameController* round = scene->_gameController;
    GameShowController* cycle = scene->_gameShowController;
    PatternGauge* gauge = round ? round->_patternGauge : nullptr;
    // Besides waiting for a round that takes presses, these checks guard the list lookup below,
    // which needs a current block.
    if (!round || !gauge || !cycle || !round->isPatternPlay || gauge->IsTouchEnd() || gauge->patternList().empty())
        return;
    // currentCycle counts from 0 and the plan from 1: timeout-at:3 holds back its presses while
    // currentCycle is 2. _timedOut survives a continue, so the same planet is then played
    // normally.
    if (_plan.kind == AutoplayPlan::Kind::TimeoutAt && !_timedOut && cycle->currentCycle == _plan.timeoutPlanet - 1) {
        // Let this round run out; once lost, the game goes on pressing (after a continue).
        if (round->touchTime <= 0.05f) _timedOut = true;
        return;
    }

    // The number of presses so far is the index of the current block; 0 stands for red, 1 for
    // blue.
    int value = gauge->patternList()[static_cast<size_t>(gauge->touchCount())];
    // The generator is drawn from only under the mistakes plan, once per press, so the other plans
    // leave its sequence untouched. 1 - value swaps the two colours.
    if (_plan.kind == AutoplayPlan::Kind::Mistakes && Random::Value() < _plan.mistakeChance) value = 1 - value;
    GameObject* button = GameObject::Find(value == 0 ? ScenePaths::kRedButton : ScenePaths::kBlueButton);
    auto point = button ? _engine.ScreenPointOf(*button) : std::nullopt;
    if (!point) {
        Fail(std::string("cannot reach the ") + (value == 0 ? "red" : "blue") + " pattern button");
        return;
    }
    // Alternate two fingers, so one press can start while the other lifts.
    _heldPointer = _nextPointer;
    // The ids run 1, 2, 1, 2; 0 is kept free because _heldPointer uses it for "none".
    _nextPointer = _nextPointer == 1 ? 2 : 1;
    _heldAt = *point;
    QueuePointer(PointerEvent{PointerPhase::Down, _heldPointer, _heldAt});
}

// False lets PlayFrame go on to press the pattern as in a solo game; true ends the frame here. A
// result already read is tested first, because from then on only the scene's reload is awaited.
bool Autoplayer::VersusFrame() {
    if (_versus->resultRead()) {
        // The result's close button disconnects and reloads the scene, which clears the flag.
        if (!GameScene::isMulty) _done = true;
        return true;
    }
    if (_versus->MatchingFailed()) {
        Fail("no versus opponent was found");
        return true;
    }
    if (!_versus->ResultShown()) return false;
    GameScene* scene = GameScene::Instance();
    // The cleared, planetCollected and continues fields keep their defaults for a versus game.
    PlayedGame game;
    game.totalScore = scene && scene->_gameController ? scene->_gameController->totalScore : 0;
    game.planetsBroken = scene && scene->_gameShowController ? scene->_gameShowController->breakedPlanetCount : 0;
    game.goldPaid = DataController::Instance()->playerData.gold - _goldBefore;
    game.stageBefore = _stageBefore;
    _played.push_back(game);
    // Must come before the close tap, since closing reloads the scene and the panel's figures go
    // with it.
    _versus->ReadResult();
    if (!TapPath(VersusAutoplay::kResultCloseButton)) Fail("cannot reach the versus result's close button");
    _wait = 3;
    return true;
}

void Autoplayer::ReadResult() {
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    DataController* data = DataController::Instance();
    PlayedGame game;
    game.totalScore = scene->_gameController ? scene->_gameController->totalScore : 0;
    game.planetsBroken = scene->_gameShowController ? scene->_gameShowController->breakedPlanetCount : 0;
    game.cleared = game.planetsBroken >= GameShowController::MaxPlanetCount();
    game.goldPaid = data->playerData.gold - _goldBefore;
    game.planetCollected = game.cleared && scene->_gameShowController && scene->_gameShowController->isGetPlanet();
    game.stageBefore = _stageBefore;
    game.continues = _continues;
    // A lost game continued after the video is the same game: it is recorded when it really ends.
    if (_then == Then::Continue && !game.cleared && Visible(ScenePaths::kGameOverContinueButton)) {
        // This first tap asks for the video. WatchVideo taps the same button a second time to use
        // the reward.
        if (!TapPath(ScenePaths::kGameOverContinueButton)) {
            Fail("cannot reach the result panel's continue button");
            return;
        }
        _phase = Phase::Video;
        _wait = 5;
        return;
    }
    _played.push_back(game);
    // Checked only after a game is recorded, so even a wanted count of 0 plays one game. The last
    // game ends with its result panel still open.
    if (static_cast<int>(_played.size()) >= _gamesWanted) {
        _done = true;
        return;
    }
    const bool retry = _then == Then::Retry && Visible(ScenePaths::kGameOverRetryButton);
    // Continue's fallback, like retry's after a clear, is home.
    if (!TapPath(retry ? ScenePaths::kGameOverRetryButton : ScenePaths::kGameOverHomeButton)) {
        Fail("cannot reach the result panel's " + std::string(retry ? "retry" : "home") + " button");
        return;
    }
    _phase = Phase::AfterResult;
    _wait = 3;
}

// Serves two phases in turn: Video waits for the clip and closes it, Continue then spends the
// reward on a later Tick.
void Autoplayer::WatchVideo() {
    if (_phase == Phase::Video) {
        // The clip plays to its end; then its close button collects the reward.
        auto* ads = dynamic_cast<HouseAdService*>(&RewardedAdService::Current());
        if (!ads) {
            Fail("no video service to continue with");
            return;
        }
        if (ads->isShowing() && !ads->rewardEarned()) return;
        // Failed taps are counted over successive Ticks: 90 are tolerated and the 91st ends the
        // run. A queued tap resets the count for the next video.
        if (ads->isShowing()) {
            // The close button may still be fading in: try for a while before giving up.
            if (TapPath(HouseAdService::kCloseButtonPath)) {
                _closeTries = 0;
                _wait = 5;
            } else if (++_closeTries > 90) {
                Fail("cannot reach the video's close button");
            }
            return;
        }
        _phase = Phase::Continue;
        return;
    }
    // The reward is in: the continue button now continues the game.
    if (!DataController::Instance()->continueChance) {
        Fail("the video did not grant the continue");
        return;
    }
    if (!TapPath(ScenePaths::kGameOverContinueButton)) {
        Fail("cannot reach the result panel's continue button");
        return;
    }
    // The gold, stage and time-out values stay as they are, because the continued game is still
    // the same record.
    ++_continues;
    _phase = Phase::Playing;
    _wait = 3;
}

// "games" is written even when empty, while "failure" appears only if the run failed, so its
// presence alone tells the outcome.
void Autoplayer::DumpGames(nlohmann::json& j) const {
    using nlohmann::json;
    if (_versus) _versus->Dump(j);
    j["games"] = json::array();
    for (const PlayedGame& g : _played)
        j["games"].push_back({{"totalScore", g.totalScore},
                              {"planetsBroken", g.planetsBroken},
                              {"cleared", g.cleared},
                              {"goldPaid", g.goldPaid},
                              {"planetCollected", g.planetCollected},
                              {"stage", g.stageBefore},
                              {"continues", g.continues}});
    if (!_failure.empty()) j["failure"] = _failure;
}

}  // namespace ob
