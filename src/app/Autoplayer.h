// The automation mode: plays the game through the same input path a player uses (pointer events
// on the real buttons, typed text in the real input field), one decision per frame, and records
// every game it plays. Plans: "perfect" (each block pressed correctly as soon as it is current),
// "timeout-at:K" (correct presses, but the round of the K-th planet is left to run out),
// "mistakes:P" (each press wrong with probability P, from the seeded generator).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Math.h"

namespace ob {

class Engine;
class GameObject;
class VersusAutoplay;

struct AutoplayPlan {
    enum class Kind { Perfect, TimeoutAt, Mistakes } kind = Kind::Perfect;
    int timeoutPlanet = 0;    // 1-based planet whose round runs out
    float mistakeChance = 0;  // 0..1

    // "perfect", "timeout-at:K" (K >= 1) or "mistakes:P" (0 <= P <= 1); nullopt and `error` otherwise.
    static std::optional<AutoplayPlan> Parse(const std::string& text, std::string& error);
};

struct PlayedGame {
    int totalScore = 0;
    int planetsBroken = 0;
    bool cleared = false;
    int goldPaid = 0;
    bool planetCollected = false;
    int stageBefore = 0;
    int continues = 0;  // continues after a video within this game
};

class Autoplayer {
public:
    // After a game: retry where offered (else home), home, or continue a lost game after the
    // video where offered (else home).
    enum class Then { Retry, Home, Continue };

    // Works on any backend: input goes into the engine's queue for the next frame.
    Autoplayer(Engine& engine, AutoplayPlan plan, int games, Then then, std::string nickname);
    ~Autoplayer();
    // Plays one versus game instead (the home screen's versus button), then closes its result.
    void EnableVersus();

    // Looks at the frame that just ran and queues the next input; call it once between frames.
    // False once the plan is done.
    bool Tick();
    bool done() const { return _done; }
    // Set when the plan cannot go on (a missing button, a refused nickname).
    const std::string& failure() const { return _failure; }
    const std::vector<PlayedGame>& games() const { return _played; }

    // Its section of the state dump: every game played, and the failure if any.
    void DumpGames(nlohmann::json& j) const;

private:
    enum class Phase { Boot, NicknameTyped, NicknameConfirm, Home, Playing, Result, AfterResult, Video, Continue };

    bool TapPath(const char* path, int pointerId = 0);
    // Input for a frame ahead (0: the next one), through the engine's scripted input.
    void QueuePointer(const PointerEvent& e, int framesAhead = 0);
    void Fail(std::string why);
    void PlayFrame();
    void ReadResult();
    void WatchVideo();
    // The versus screens' part of a playing frame; true when it took the frame.
    bool VersusFrame();

    Engine& _engine;
    AutoplayPlan _plan;
    int _gamesWanted;
    Then _then;
    std::string _nickname;
    Phase _phase = Phase::Boot;
    int _wait = 0;
    int _heldPointer = 0;  // pointer id holding a pattern button (0: none)
    Vec2 _heldAt{};
    int _nextPointer = 1;
    int _goldBefore = 0;
    int _stageBefore = 0;
    int _continues = 0;
    bool _timedOut = false;
    int _closeTries = 0;  // the planned time-out happens once per game
    std::vector<PlayedGame> _played;
    std::unique_ptr<VersusAutoplay> _versus;
    bool _done = false;
    std::string _failure;
};

}  // namespace ob
