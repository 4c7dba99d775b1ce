// The panels the home screen's buttons open (quests, achievements, shop, ranking, options), built
// over the canvas and wired to their home buttons. Each part builder hands back its panel.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace ob {

class AchievementPanel;
class Button;
class CustomScrollView;
class GameObject;
class GameScene;
class OptionPanel;
class QuestPanel;
class RankingPanel;
class ShopPanel;
class RectTransform;
class SimpleBackClosablePanel;
struct HomeParts;

namespace home_panels {

// A content that scrolls vertically inside `size` at `position` of `parent`: the view (masked,
// with a ScrollRect on the given scroll view component, which may be null) and a content anchored
// at its top that grows with its entries; `layout` adds the content's layout group.
RectTransform* AddScrollContent(GameObject* parent, CustomScrollView* view, const std::string& name, Vec2 position,
                                Vec2 size, const std::function<void(GameObject* content)>& layout);
// A vertical list that scrolls inside `size` at `position` of `parent`: the view (masked, with a
// ScrollRect on the given scroll view component) and a content that grows with its entries.
RectTransform* AddListView(GameObject* parent, CustomScrollView* view, const std::string& name, Vec2 position,
                           Vec2 size, float spacing);
// The round close button at the top right of a panel frame of `frameSize`.
Button* AddCloseButton(GameObject* layer, Vec2 frameSize, float frameY = 0);
// A small message panel over `parent` with a heading, its text and an OK button.
SimpleBackClosablePanel* AddMessagePanel(GameObject* parent, const std::string& name, const std::string& headingCode);

QuestPanel* BuildQuestPanel(GameObject* parent);
AchievementPanel* BuildAchievementPanel(GameObject* parent);
RankingPanel* BuildRankingPanel(GameObject* parent, GameScene* scene);
ShopPanel* BuildShopPanel(GameObject* parent, GameScene* scene);
OptionPanel* BuildOptionPanel(GameObject* parent, GameScene* scene);

}  // namespace home_panels

// Builds every home panel under `canvas` and binds the home buttons to them.
void BuildHomePanels(GameObject* canvas, const HomeParts& home, GameScene* scene);
// Once the whole canvas is built: the options panel's language change re-translates every
// localized text of the canvas.
void BindTextTranslation(GameObject* canvas);

}  // namespace ob
