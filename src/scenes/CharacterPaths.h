// Object paths of the character screens (select, draw chooser, draw) that tests and automation
// tap or read. The builder in CharacterPanels.cpp names its objects from these.
#pragma once

namespace ob::CharacterPaths {

// These two sit under Canvas/Home, outside the root of the panels, so a change to that root leaves
// them as they are.
inline constexpr const char* kSelectButton = "Canvas/Home/CharacterSelectButton";
inline constexpr const char* kDrawButton = "Canvas/Home/RandomDrawButton";

// The paths below repeat this prefix as plain text instead of deriving it, so renaming the root
// means editing each of them too.
inline constexpr const char* kRoot = "Canvas/CharacterPanels";
// This panel's path is written out again in its five child paths, and both levels must stay in
// step.
inline constexpr const char* kSelectPanel = "Canvas/CharacterPanels/CharacterSelectPanel";
inline constexpr const char* kSelectList = "Canvas/CharacterPanels/CharacterSelectPanel/CharacterList";
inline constexpr const char* kSelectName = "Canvas/CharacterPanels/CharacterSelectPanel/NameText";
inline constexpr const char* kSelectChoose = "Canvas/CharacterPanels/CharacterSelectPanel/SelectButton";
inline constexpr const char* kSelectRaffle = "Canvas/CharacterPanels/CharacterSelectPanel/CharRaffleButton";
inline constexpr const char* kSelectClose = "Canvas/CharacterPanels/CharacterSelectPanel/CloseButton";

inline constexpr const char* kChooser = "Canvas/CharacterPanels/RandomDrawPanel";
inline constexpr const char* kChooserChar = "Canvas/CharacterPanels/RandomDrawPanel/CharDrawButton";
inline constexpr const char* kChooserDeco = "Canvas/CharacterPanels/RandomDrawPanel/DecoDrawButton";
// The last segment CloseButton occurs in four panels, so only the full path tells these buttons
// apart.
inline constexpr const char* kChooserClose = "Canvas/CharacterPanels/RandomDrawPanel/CloseButton";

inline constexpr const char* kDrawPanel = "Canvas/CharacterPanels/CharacterDrawPanel";
inline constexpr const char* kDrawBoxes = "Canvas/CharacterPanels/CharacterDrawPanel/Boxes";
inline constexpr const char* kDrawClose = "Canvas/CharacterPanels/CharacterDrawPanel/CloseButton";
inline constexpr const char* kDrawGold = "Canvas/CharacterPanels/CharacterDrawPanel/GoldText";

inline constexpr const char* kReward = "Canvas/CharacterPanels/DrawRewardPanel";
// The reward buttons lie two levels deeper than those of the other panels, inside RewardBox and
// ButtonGroup; moving them out of either group changes both paths.
inline constexpr const char* kRewardClose = "Canvas/CharacterPanels/DrawRewardPanel/RewardBox/ButtonGroup/CloseButton";
inline constexpr const char* kRewardAds = "Canvas/CharacterPanels/DrawRewardPanel/RewardBox/ButtonGroup/AdsButton";

inline constexpr const char* kPickRequest = "Canvas/CharacterPanels/PickRequest";
inline constexpr const char* kLeaveRequest = "Canvas/CharacterPanels/LeaveRequest";
inline constexpr const char* kNeedGold = "Canvas/CharacterPanels/NeedGoldMessage";
// Unlike the constants above, these are bare object names. A lookup from the canvas needs a parent
// path and a slash in front of them.
inline constexpr const char* kRequestYes = "YesButton";
inline constexpr const char* kRequestNo = "NoButton";

}  // namespace ob::CharacterPaths
