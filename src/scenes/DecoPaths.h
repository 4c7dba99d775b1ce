// Object paths of the decoration screens (the decoration panel, the capsule draw, the planet
// album) and of the home planet, which tests and automation tap or read. DecoPanels.cpp and
// CollectPanels.cpp name their objects from these.
#pragma once

namespace ob::DecoPaths {

// Paths are object names joined by slashes from the top of the scene. DecoPanels.cpp writes these
// names as literals, so renaming an object there means changing its path here too; the compiler
// does not notice a mismatch.
inline constexpr const char* kDecoButton = "Canvas/Home/PlanetDecoButton";
inline constexpr const char* kCollectButton = "Canvas/Home/PlanetCollectButton";
inline constexpr const char* kHomePlanet = "World/HomePlanet";
// Present from the start but inactive until the decoration panel is opened, and inactive again
// once it closes.
inline constexpr const char* kDecoPlanet = "World/DecoPlanet";

inline constexpr const char* kDecoPanel = "Canvas/DecoPanels/PlanetDecoPanel";
inline constexpr const char* kDecoClose = "Canvas/DecoPanels/PlanetDecoPanel/CloseButton";
// The number is the tab's place: Tab0 shows all items and Tab3 shows location 2.
inline constexpr const char* kDecoTabs = "Canvas/DecoPanels/PlanetDecoPanel/Tabs";          // Tab0 (all) .. Tab6
// Here the number is the location itself, so Mark0 sits on Tab1.
inline constexpr const char* kDecoNewMarks = "Canvas/DecoPanels/PlanetDecoPanel/NewMarks";  // Mark0 .. Mark5
inline constexpr const char* kDecoContent = "Canvas/DecoPanels/PlanetDecoPanel/ItemScrollView/Content";
inline constexpr const char* kDecoBuffButton = "Canvas/DecoPanels/PlanetDecoPanel/BuffButton";
inline constexpr const char* kDecoBuffPanel = "Canvas/DecoPanels/PlanetDecoPanel/SetEffectPanel";
// Opens the draw panel. The machine's touch area has the same last name, so the full path is
// needed to tell them apart.
inline constexpr const char* kDecoGachaButton = "Canvas/DecoPanels/PlanetDecoPanel/GachaButton";

inline constexpr const char* kDrawPanel = "Canvas/DecoPanels/DecoItemDrawPanel";
inline constexpr const char* kDrawMachine = "Canvas/DecoPanels/DecoItemDrawPanel/Machine";
inline constexpr const char* kDrawMachineButton = "Canvas/DecoPanels/DecoItemDrawPanel/Machine/GachaButton";
inline constexpr const char* kDrawTokens = "Canvas/DecoPanels/DecoItemDrawPanel/TokenText";
inline constexpr const char* kDrawClose = "Canvas/DecoPanels/DecoItemDrawPanel/CloseButton";
// This message and the reward panel are siblings of the draw panel, not children of it.
inline constexpr const char* kNeedToken = "Canvas/DecoPanels/NeedTokenMessage";
inline constexpr const char* kNeedTokenOK = "Canvas/DecoPanels/NeedTokenMessage/OKButton";
inline constexpr const char* kReward = "Canvas/DecoPanels/DecoRewardPanel";
inline constexpr const char* kRewardName = "Canvas/DecoPanels/DecoRewardPanel/NameText";
inline constexpr const char* kRewardOK = "Canvas/DecoPanels/DecoRewardPanel/OKButton";
// Lies inside the reward panel, so it is visible only while that panel is active as well.
inline constexpr const char* kGoldMessage = "Canvas/DecoPanels/DecoRewardPanel/GoldMessage";
inline constexpr const char* kGoldMessageClose = "Canvas/DecoPanels/DecoRewardPanel/GoldMessage/CloseButton";

// The album's objects share the root because BuildDecoPanels passes it on to BuildCollectPanels.
inline constexpr const char* kCollectPanel = "Canvas/DecoPanels/PlanetCollectPanel";
inline constexpr const char* kCollectContent = "Canvas/DecoPanels/PlanetCollectPanel/CollectScrollView/Content";
inline constexpr const char* kCollectClose = "Canvas/DecoPanels/PlanetCollectPanel/CloseButton";
inline constexpr const char* kPlanetInfo = "Canvas/DecoPanels/PlanetInfoPanel";
inline constexpr const char* kPlanetInfoClose = "Canvas/DecoPanels/PlanetInfoPanel/CloseButton";

}  // namespace ob::DecoPaths
