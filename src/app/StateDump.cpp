/*
 * Builds the state dump by passing one JSON object through the section functions, which add their
 * own top-level keys, and writes it to a file separately. Sections whose controller does not exist
 * add nothing, so a reader must expect absent keys. The sections are read one after another within
 * a single call, and so describe the same moment between frames when called there.
 */
#include "app/StateDump.h"

#include <cstdio>

#include "app/CharactersDump.h"
#include "app/DecoDump.h"
#include "app/QuestsDump.h"
#include "app/ShopOptionsDump.h"
#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "platform/automation/UiControls.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "progression/QuestController.h"
#include "solo/GameScene.h"

namespace ob {

nlohmann::json DumpState(Engine& engine) {
    // Made an object at the start, so the result is an object even if a section adds nothing.
    nlohmann::json j = nlohmann::json::object();
    DumpPlayer(j);
    DumpDaily(j);
    DumpQuests(j);
    DumpCharacters(j);
    DumpShopAndOptions(j);
    DumpDecoration(j);
    DumpControls(engine, j);
    DumpPanels(j);
    j["frames"] = engine.frameCount();
    return j;
}

// An existing file is replaced. When opening fails, the write is skipped by the short circuit and
// only the error is set.
bool WriteStateDump(const nlohmann::json& dump, const std::filesystem::path& file, std::string& error) {
    const std::string text = dump.dump(2);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered data may reach the disk only on closing, so a full disk can show up here after
    // fwrite has succeeded. The file is closed even when the write failed.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + file.string();
    return ok;
}

void DumpPlayer(nlohmann::json& j) {
    using nlohmann::json;
    DataController* data = DataController::Exists() ? DataController::Instance() : nullptr;
    if (!data) return;
    const PlayerData& p = data->playerData;
    j["nickname"] = p.nickName;
    j["stage"] = p.currentStageNumber;
    j["gold"] = p.gold;
    j["tokens"] = p.token;
    // Comes from the controller's own method, while "maximumScore" below is the raw field of the
    // record.
    j["bestScore"] = data->MaximumScore();
    j["collectedPlanets"] = json::array();
    for (const std::string& planet : p.collectedPlanetHash) j["collectedPlanets"].push_back(planet);
    // The record is dereferenced unchecked, so player data must have its recordData set before a
    // dump.
    const PlayerRecordData& r = *p.recordData;
    j["record"] = {{"earnGold", r.earnGold},          {"useGold", r.useGold},       {"earnToken", r.earnToken},
                   {"useToken", r.useToken},          {"breakCount", r.breakCount}, {"failCount", r.failCount},
                   {"playCount", r.playCount},        {"lottoCount", r.lottoCount}, {"maximumScore", r.maximumScore},
                   {"maxComboCount", r.maxComboCount}};
}

void DumpDaily(nlohmann::json& j) {
    if (!QuestController::Exists()) return;
    const DailyRecordData& d = QuestController::Instance()->DailyRecordData();
    j["daily"] = {{"dailyAdsCount", d.dailyAdsCount},
                  {"clearQuest", d.clearQuest},
                  {"perpectCombo", d.perpectCombo},
                  {"maxScore", d.maxScore},
                  {"viewAds", d.viewAds},
                  {"breakPlanet", d.breakPlanet},
                  {"playEnd", d.playEnd},
                  {"gold", d.gold},
                  {"successPattern", d.successPattern},
                  {"failPattern", d.failPattern}};
}

void DumpControls(Engine& engine, nlohmann::json& j) {
    nlohmann::json list = nlohmann::json::array();
    // The list is asked for anew on each dump, so the rectangles fit the current layout only.
    // Controls that are not interactable are listed too, with the flag telling them apart.
    for (const UiControl& c : ReachableControls(engine))
        list.push_back(
            {{"path", c.path},
             {"label", c.Label()},
             {"rect", {{"x", c.screen.x}, {"y", c.screen.y}, {"width", c.screen.width}, {"height", c.screen.height}}},
             {"interactable", c.interactable}});
    j["controls"] = std::move(list);
}

void DumpPanels(nlohmann::json& j) {
    nlohmann::json list = nlohmann::json::array();
    // Keeps the order of the stack, so the last entry is the panel on top.
    for (BackClosePanel* panel : BackClosableStack::Current().OpenPanels())
        list.push_back({{"path", panel->gameObject()->Path()}, {"type", panel->TypeName()}});
    j["panels"] = std::move(list);
}

}  // namespace ob
