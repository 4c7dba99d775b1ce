// The gallery scene (`orbit-breaker --gallery`): every picture and sound the baker made, grouped
// by kind in one scrolling list with a tab per group; sounds play on a tap. Registered under its
// own build index, apart from the game's scenes. The paths below are what tests and tools tap.
#pragma once

#include <string>

namespace ob {

class Engine;
class Scene;

inline constexpr int kGallerySceneIndex = 10;

namespace GalleryPaths {
inline constexpr const char* kCanvas = "Canvas";
inline constexpr const char* kScroll = "Canvas/Scroll";
inline constexpr const char* kContent = "Canvas/Scroll/Content";
inline constexpr const char* kTabs = "Canvas/Header/Tabs/Content";
inline constexpr const char* kMessage = "Canvas/Message";
// The card of a key, and the tab of a kind's group.
inline std::string Card(const std::string& key) { return std::string(kContent) + "/" + key; }
inline std::string Tab(const std::string& kind) { return std::string(kTabs) + "/" + kind; }
}  // namespace GalleryPaths

void RegisterGalleryScene(Engine& engine);
void BuildGalleryScene(Scene& scene);

}  // namespace ob
