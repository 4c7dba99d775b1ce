// Object paths of the composed scenes that tests and the automation mode reach by name.
#pragma once

namespace ob::ScenePaths {

// Loading scene.
inline constexpr const char* kLoadingBar = "Canvas/LoadingBar";
inline constexpr const char* kNicknamePanel = "Canvas/NicknamePanel";
inline constexpr const char* kNicknameInput = "Canvas/NicknamePanel/NicknameInput";
inline constexpr const char* kNicknameOK = "Canvas/NicknamePanel/OKButton";
inline constexpr const char* kNicknameCheckText = "Canvas/NicknamePanel/CheckText";

// Game scene: home.
inline constexpr const char* kStartButton = "Canvas/Home/StartButton";
inline constexpr const char* kGoldText = "Canvas/Home/GoldText";

// Game scene: a game.
inline constexpr const char* kRedButton = "Canvas/Game/RedButton";
inline constexpr const char* kBlueButton = "Canvas/Game/BlueButton";
inline constexpr const char* kPauseButton = "Canvas/Game/PauseButton";
inline constexpr const char* kScoreText = "Canvas/Game/ScoreText";

// Game scene: panels.
inline constexpr const char* kPausePanel = "Canvas/Panels/PausePanel";
inline constexpr const char* kPauseContinueButton = "Canvas/Panels/PausePanel/ContinueButton";
inline constexpr const char* kPauseRetryButton = "Canvas/Panels/PausePanel/RetryButton";
inline constexpr const char* kPauseHomeButton = "Canvas/Panels/PausePanel/HomeButton";
inline constexpr const char* kGameOverPanel = "Canvas/Panels/GameOverPanel";
inline constexpr const char* kRetryButton = "Canvas/Panels/GameOverPanel/RetryButton";
inline constexpr const char* kContinueButton = "Canvas/Panels/GameOverPanel/ContinueButton";
inline constexpr const char* kClearAdsButton = "Canvas/Panels/GameOverPanel/ClearAdsButton";
inline constexpr const char* kGameOverHomeButton = "Canvas/Panels/GameOverPanel/HomeButton";
inline constexpr const char* kPointText = "Canvas/Panels/GameOverPanel/PointText";
inline constexpr const char* kMaxPointText = "Canvas/Panels/GameOverPanel/MaxPointText";
inline constexpr const char* kGameOverGoldText = "Canvas/Panels/GameOverPanel/GoldText";
inline constexpr const char* kBreakedPlanetText = "Canvas/Panels/GameOverPanel/BreakedPlanetText";
inline constexpr const char* kNewPlanetImage = "Canvas/Panels/GameOverPanel/NewPlanetImage";
inline constexpr const char* kQuitMessage = "Canvas/Panels/QuitMessage";
inline constexpr const char* kQuitButton = "Canvas/Panels/QuitMessage/QuitButton";
inline constexpr const char* kQuitCancelButton = "Canvas/Panels/QuitMessage/CancelButton";

}  // namespace ob::ScenePaths
