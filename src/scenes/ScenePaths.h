// Object paths of the composed scenes that automation and end-to-end tests tap or read. The
// scene builders name their objects from these, so a path here is a promise about the layout.
#pragma once

namespace ob::ScenePaths {

// Loading scene.
inline constexpr const char* kLoadingBar = "Canvas/LoadingBar";
// Three paths below repeat this one in full. None is composed from another, so a new name for the
// panel means changing all four strings.
inline constexpr const char* kNicknamePanel = "Canvas/NicknamePanel";
inline constexpr const char* kNicknameInput = "Canvas/NicknamePanel/NicknameInput";
inline constexpr const char* kNicknameOKButton = "Canvas/NicknamePanel/OKButton";
inline constexpr const char* kNicknameCheckText = "Canvas/NicknamePanel/CheckText";
// A root object beside the canvas, not a child of it.
inline constexpr const char* kLoadingController = "LoadingController";

// Game scene: home screen.
inline constexpr const char* kHome = "Canvas/Home";
// The paths from here to the option button are all children of Canvas/Home, so moving the home
// screen under another parent changes each of them.
inline constexpr const char* kStartButton = "Canvas/Home/StartButton";
inline constexpr const char* kGoldText = "Canvas/Home/GoldText";
// The intro's skip area, shown on the first home screen of a run instead of the start button.
inline constexpr const char* kSkipPanel = "Canvas/Home/SkipPanel";
inline constexpr const char* kStageProgress = "Canvas/Home/StageProgress";
// The last part must equal the name the button is built with. HomeParts also holds character
// select, draw and versus buttons, which have no path here.
inline constexpr const char* kQuestButton = "Canvas/Home/QuestButton";
inline constexpr const char* kAchievementButton = "Canvas/Home/AchievementButton";
inline constexpr const char* kRankingButton = "Canvas/Home/RankingButton";
inline constexpr const char* kShopButton = "Canvas/Home/ShopButton";
inline constexpr const char* kOptionButton = "Canvas/Home/OptionButton";

// Game scene: the panels the home buttons open.
inline constexpr const char* kQuestPanel = "Canvas/HomePanels/QuestPanel";
// The object QuestScrollView is the viewport that AddScrollContent makes, and Content is the child
// that holds the rows. The script of the same name sits on QuestPanel itself, so look for that
// component there.
inline constexpr const char* kQuestContent = "Canvas/HomePanels/QuestPanel/QuestScrollView/Content";
inline constexpr const char* kQuestRewardMessage = "Canvas/HomePanels/QuestPanel/RewardMessagePanel";
inline constexpr const char* kQuestRewardOK = "Canvas/HomePanels/QuestPanel/RewardMessagePanel/OKButton";
// This object exists from the start but is built switched off, so finding it does not mean that
// touches are blocked; its active state tells.
inline constexpr const char* kQuestBlocker = "Canvas/HomePanels/QuestPanel/TouchBlockingPopup";
// AddCloseButton sets the name CloseButton, so the quest, achievement and ranking panels share
// this last part.
inline constexpr const char* kQuestClose = "Canvas/HomePanels/QuestPanel/CloseButton";
inline constexpr const char* kAchievementPanel = "Canvas/HomePanels/AchievementPanel";
inline constexpr const char* kAchievementContent = "Canvas/HomePanels/AchievementPanel/AchievementScrollView/Content";
// Comes from the same AddMessagePanel as the quest reward, so a change to the button's name there
// breaks both paths.
inline constexpr const char* kAchievementRewardOK = "Canvas/HomePanels/AchievementPanel/RewardMessagePanel/OKButton";
inline constexpr const char* kRankingPanel = "Canvas/HomePanels/RankingPanel";
// The player's own row. The five list rows are named RankingContent0 to RankingContent4 and have
// no constants here.
inline constexpr const char* kRankingPlayerRow = "Canvas/HomePanels/RankingPanel/PlayerContent";
inline constexpr const char* kRankingClose = "Canvas/HomePanels/RankingPanel/CloseButton";
inline constexpr const char* kAchievementClose = "Canvas/HomePanels/AchievementPanel/CloseButton";
inline constexpr const char* kOptionPanel = "Canvas/HomePanels/OptionPanel";
inline constexpr const char* kOptionClose = "Canvas/HomePanels/OptionPanel/CloseButton";
inline constexpr const char* kOptionOK = "Canvas/HomePanels/OptionPanel/CloseOKButton";
// The option controls lie one level deeper than the panel's buttons, each inside a row object of
// its own.
inline constexpr const char* kOptionBGMSlider = "Canvas/HomePanels/OptionPanel/BGMRow/BGMSlider";
inline constexpr const char* kOptionSFXSlider = "Canvas/HomePanels/OptionPanel/SFXRow/SFXSlider";
inline constexpr const char* kOptionLanguage = "Canvas/HomePanels/OptionPanel/LanguageRow/LanguageDropdown";
inline constexpr const char* kOptionVibration = "Canvas/HomePanels/OptionPanel/VibrationRow/VibrationOptionButton";
inline constexpr const char* kShopPanel = "Canvas/HomePanels/ShopPanel";
inline constexpr const char* kShopClose = "Canvas/HomePanels/ShopPanel/CloseButton";
inline constexpr const char* kShopGoldText = "Canvas/HomePanels/ShopPanel/CurrentGoldText";
inline constexpr const char* kShopGoldTab = "Canvas/HomePanels/ShopPanel/GoldTabButton";
inline constexpr const char* kShopPackageTab = "Canvas/HomePanels/ShopPanel/PackageTabButton";
inline constexpr const char* kShopGoldView = "Canvas/HomePanels/ShopPanel/GoldScrollView";
inline constexpr const char* kShopPackageView = "Canvas/HomePanels/ShopPanel/PackageScrollView";
// The shop lists have a View level between the scroll view and Content, which the quest and
// achievement lists do not have.
inline constexpr const char* kShopAdRow = "Canvas/HomePanels/ShopPanel/GoldScrollView/View/Content/AdItemContent";
// Begins with the whole of kShopAdRow, so the two strings have to change together.
inline constexpr const char* kShopAdButton =
    "Canvas/HomePanels/ShopPanel/GoldScrollView/View/Content/AdItemContent/AcceptButton";
inline constexpr const char* kShopPackageContent = "Canvas/HomePanels/ShopPanel/PackageScrollView/View/Content";
inline constexpr const char* kShopPurchaseRequest = "Canvas/HomePanels/ShopPanel/PurchaseRequestPanel";
inline constexpr const char* kShopPurchaseYes = "Canvas/HomePanels/ShopPanel/PurchaseRequestPanel/YesButton";
inline constexpr const char* kShopPurchaseNo = "Canvas/HomePanels/ShopPanel/PurchaseRequestPanel/NoButton";
inline constexpr const char* kShopNeedGold = "Canvas/HomePanels/ShopPanel/NeedGoldPanel";
inline constexpr const char* kShopNeedGoldOK = "Canvas/HomePanels/ShopPanel/NeedGoldPanel/OKButton";
inline constexpr const char* kShopPurchaseEnd = "Canvas/HomePanels/ShopPanel/PurchaseEndPanel";
inline constexpr const char* kShopPurchaseEndOK = "Canvas/HomePanels/ShopPanel/PurchaseEndPanel/OKButton";

// Game scene: the game's interface.
inline constexpr const char* kGame = "Canvas/Game";
// The pattern buttons answer to pointer down and pointer up, not to a click, so automation has to
// send both halves of a tap.
inline constexpr const char* kRedButton = "Canvas/Game/RedButton";
inline constexpr const char* kBlueButton = "Canvas/Game/BlueButton";
inline constexpr const char* kPauseButton = "Canvas/Game/PauseButton";
inline constexpr const char* kScoreText = "Canvas/Game/ScoreText";
inline constexpr const char* kTimeGauge = "Canvas/Game/TimeGauge";
// The pattern panel is a child of the canvas and not of Canvas/Game, so hiding the game's
// interface object does not hide this gauge.
inline constexpr const char* kPatternGauge = "Canvas/PatternPanel/PatternGauge";

// Game scene: panels.
inline constexpr const char* kPausePanel = "Canvas/Panels/PausePanel";
inline constexpr const char* kPauseContinueButton = "Canvas/Panels/PausePanel/ContinueButton";
// RetryButton, HomeButton and ContinueButton exist in the pause panel and in the result panel, so
// only the full path tells them apart.
inline constexpr const char* kPauseRetryButton = "Canvas/Panels/PausePanel/RetryButton";
inline constexpr const char* kPauseHomeButton = "Canvas/Panels/PausePanel/HomeButton";
inline constexpr const char* kGameOverPanel = "Canvas/Panels/GameOverPanel";
inline constexpr const char* kGameOverRetryButton = "Canvas/Panels/GameOverPanel/RetryButton";
// This button and the clear offer below are built at the same place with the same size, so check
// which one is active before tapping there.
inline constexpr const char* kGameOverContinueButton = "Canvas/Panels/GameOverPanel/ContinueButton";
inline constexpr const char* kGameOverClearAdsButton = "Canvas/Panels/GameOverPanel/ClearAdsButton";
inline constexpr const char* kGameOverHomeButton = "Canvas/Panels/GameOverPanel/HomeButton";
// Leads to the value, not its caption: the caption beside it is named PointTextLabel. The same
// holds for the other three result rows.
inline constexpr const char* kGameOverPointText = "Canvas/Panels/GameOverPanel/PointText";
inline constexpr const char* kGameOverMaxPointText = "Canvas/Panels/GameOverPanel/MaxPointText";
inline constexpr const char* kGameOverGoldText = "Canvas/Panels/GameOverPanel/GoldText";
// The spelling has to match the name given in BuildGameOverPanel letter by letter.
inline constexpr const char* kGameOverBreakedPlanetText = "Canvas/Panels/GameOverPanel/BreakedPlanetText";
// The holder of the new planet mark with its icon and text. It is built switched off, so its
// active state says whether the mark is shown.
inline constexpr const char* kGameOverNewPlanetImage = "Canvas/Panels/GameOverPanel/NewPlanetImage";
inline constexpr const char* kQuitMessage = "Canvas/Panels/QuitMessage";
inline constexpr const char* kQuitButton = "Canvas/Panels/QuitMessage/QuitButton";
inline constexpr const char* kQuitCancelButton = "Canvas/Panels/QuitMessage/CancelButton";
inline constexpr const char* kGameOverCaption = "Canvas/Panels/GameOverCaption";
inline constexpr const char* kBreakScorePanel = "Canvas/Panels/BreakScorePanel";

// Game scene: controllers and world.
inline constexpr const char* kGameSceneController = "GameScene";
// The world is a root of its own outside the canvas, so its objects are not found under any Canvas
// path.
inline constexpr const char* kWorld = "World";
inline constexpr const char* kPlayer = "World/Player";

}  // namespace ob::ScenePaths
