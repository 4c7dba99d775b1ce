// The versus part of the automation (--versus): which button starts a game, when the matching has
// failed, reading the versus result, and the "versus" section of the state dump. The autoplayer
// keeps playing the rounds with its plan; this only knows the versus screens.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

namespace ob {

class VersusAutoplay {
public:
    static constexpr const char* kVersusButton = "Canvas/Home/VersusButton";
    static constexpr const char* kLinkPanel = "Canvas/MultyLinkPanel";
    static constexpr const char* kResultPanel = "Canvas/MultyGameOverPanel";
    static constexpr const char* kResultCloseButton = "Canvas/MultyGameOverPanel/CloseButton";

    // From the versus button to the result: the peer and the server live in wall time then, so a
    // headless run paces its frames.
    static bool Active();
    // The matching panel closed without a game (no opponent in time, or left).
    bool MatchingFailed() const;
    bool ResultShown() const;
    // Remembers what the result panel shows, for the dump (the scene is reloaded after it).
    void ReadResult();
    void Pressed() { _pressed = true; }
    bool pressed() const { return _pressed; }
    bool resultRead() const { return _read; }

    // The "versus" object of --dump-state.
    void Dump(nlohmann::json& out) const;

private:
    bool _pressed = false;
    bool _read = false;
    nlohmann::json _result = nlohmann::json::object();
};

// Holds a headless run to 30 frames per wall second while `active`, and lets it run free otherwise.
class VersusPacing {
public:
    void AfterFrame(bool active);

private:
    bool _on = false;
    std::chrono::steady_clock::time_point _next;
};

}  // namespace ob
