// The home panels and their buttons: each button plays the click and opens its panel, which
// pushes itself on the back-key stack as it shows.
#include "scenes/HomePanels.h"

#include "frame/CustomTextController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "progression/AchievementPanel.h"
#include "progression/OptionPanel.h"
#include "progression/QuestPanel.h"
#include "progression/RankingPanel.h"
#include "progression/ShopPanel.h"
#include "scenes/SceneBuilders.h"
#include "scenes/UiKit.h"
#include "solo/GameScene.h"

namespace ob {

// BuildHome must have filled in the five buttons used here, as they are dereferenced unchecked.
// The click handlers keep raw pointers to the scene and the panels, so both must live as long as
// the buttons can be pressed.
void BuildHomePanels(GameObject* canvas, const HomeParts& home, GameScene* scene) {
    // Made after the Home object and before the game's interface, so this layer takes its place
    // between them among the canvas's children.
    GameObject* layer = ui::Stretch(canvas, "HomePanels")->gameObject();

    QuestPanel* quests = home_panels::BuildQuestPanel(layer);
    home.questButton->onClick.Add([scene, quests] {
        scene->PlayUIButtonSound();
        quests->gameObject()->SetActive(true);
        quests->ResetQuestScroll();
    });

    AchievementPanel* achievements = home_panels::BuildAchievementPanel(layer);
    home.achievementButton->onClick.Add([scene, achievements] {
        scene->PlayUIButtonSound();
        achievements->gameObject()->SetActive(true);
        achievements->ResetQuestScroll();
    });

    RankingPanel* ranking = home_panels::BuildRankingPanel(layer, scene);
    home.rankingButton->onClick.Add([scene, ranking] {
        scene->PlayUIButtonSound();
        ranking->gameObject()->SetActive(true);
    });

    ShopPanel* shop = home_panels::BuildShopPanel(layer, scene);
    home.shopButton->onClick.Add([scene, shop] {
        scene->PlayUIButtonSound();
        // Set before the panel is activated, so code that runs on activation already sees it.
        shop->isCallByHome = true;
        shop->gameObject()->SetActive(true);
    });

    OptionPanel* options = home_panels::BuildOptionPanel(layer, scene);
    home.optionButton->onClick.Add([scene, options] {
        scene->PlayUIButtonSound();
        options->gameObject()->SetActive(true);
    });
}

// Takes a single snapshot of the canvas, so it must run after the last builder that adds localized
// text; a CustomText created later is not in the list.
void BindTextTranslation(GameObject* canvas) {
    auto* texts = canvas->AddComponent<CustomTextController>();
    std::vector<CustomText*> found;
    // The true includes inactive objects, so the texts of panels that are still hidden are
    // collected too.
    canvas->GetComponentsInChildren(found, true);
    for (CustomText* t : found) texts->_textList.emplace_back(t);
    // The options panel is searched for in the same way, hidden or not; if there is none, the list
    // is still filled but no panel is linked to it.
    if (auto* options = canvas->GetComponentInChildren<OptionPanel>(true)) options->_customTextController = texts;
}

}  // namespace ob
