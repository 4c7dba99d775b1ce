/*
 * Builds the planet album and its information card. Awake copies the planet table into a sorted
 * list, and Start, which needs that list, deals the planets out to the slot groups. A slot later
 * hands its record back to OpenPlanetInfoPanel, which fills the card according to whether the
 * planet is collected. Closing by button or back key takes the same path.
 */
#include "progression/PlanetCollectPanel.h"

#include <algorithm>
#include <cstdio>

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "frame/CustomScrollView.h"
#include "frame/PanelHost.h"
#include "frame/SimpleBackClosablePanel.h"
#include "frame/SpriteStorage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/PlanetCollectContent.h"
#include "progression/PlanetCollectSet.h"

namespace ob {

// Works on copies, so the table itself keeps its order; the pointers must not be null.
std::vector<PlanetData> PlanetCollectPanel::SortedByIndex(const std::vector<const PlanetData*>& planets) {
    std::vector<PlanetData> list;
    list.reserve(planets.size());
    for (const PlanetData* p : planets) list.push_back(*p);
    std::stable_sort(list.begin(), list.end(),
                     [](const PlanetData& a, const PlanetData& b) { return a.index < b.index; });
    return list;
}

std::string PlanetCollectPanel::IndexText(int index) {
    char buffer[16];
    // The sign is written apart because the width of "%02d" counts it: -1 would come out as "-1"
    // instead of "-01". Otherwise 7 gives "07" and 123 gives "123".
    std::snprintf(buffer, sizeof buffer, index < 0 ? "-%02d" : "%02d", index < 0 ? -index : index);
    return buffer;
}

void PlanetCollectPanel::Awake() { _allPlanetdataList = SortedByIndex(DataController::Instance()->AllPlanetData()); }

void PlanetCollectPanel::OnEnable() {
    if (_scrollView) _scrollView->ResetScroll();
    BackClosableStack::Current().PushBackCloseStack(this, true);
}

void PlanetCollectPanel::Start() {
    // The group only moves forward, when the current one is full. With groups of 4 and 6 slots,
    // list entries 1 to 4 go to the first group and entry 5 starts the second.
    size_t group = 0;
    for (size_t i = 1; i < _allPlanetdataList.size(); ++i) {
        while (group < _collectSetArray.size() && !_collectSetArray[group]->IsAddable()) ++group;
        // All groups are full: the first planet without a slot is logged and the rest are left
        // out.
        if (group >= _collectSetArray.size()) {
            Log::Error("ERROR!!! : the album has no slot for planet " + _allPlanetdataList[i].number);
            return;
        }
        _collectSetArray[group]->AddData(_allPlanetdataList[i]);
    }
}

bool PlanetCollectPanel::GetCloseInput() {
    OnTouchCloseButton();
    return true;
}

bool PlanetCollectPanel::IsOpened() { return gameObject()->activeSelf(); }

void PlanetCollectPanel::ResetWhenFrontStackClosed() {
    if (_scrollView) _scrollView->ResetScroll();
}

void PlanetCollectPanel::OnTouchCloseButton() {
    // Switched off first, so IsOpened answers false when the stack is traced.
    gameObject()->SetActive(false);
    if (PanelHost* host = PanelHost::Current()) {
        host->PlayUIButtonSound();
        host->TraceStackForPanelClose();
    }
}

void PlanetCollectPanel::OpenPlanetInfoPanel(const DataForm& form) {
    // The parameter is the general record type; a record that is not a planet leaves the card as
    // it was.
    const auto* data = dynamic_cast<const PlanetData*>(&form);
    if (!data) return;
    if (_planetImage) {
        // Starts empty, so without an icon storage the previous planet's picture is cleared
        // instead of staying on the card.
        SpritePtr sprite;
        if (_planetIconStorage) sprite = _planetIconStorage->GetSpriteForKey(data->spriteKey);
        _planetImage->sprite = sprite;
    }
    if (_planetIndexText) _planetIndexText->SetText(IndexText(data->index));
    const bool collected = DataController::Instance()->IsCollectedPlanet(data->number);
    if (_planetImage) _planetImage->color = collected ? Color::White() : Color::Black();
    auto set = [](Text* t, const std::string& s) {
        if (t) t->SetText(s);
    };
    set(_planetNameText, collected ? PlanetCollectContent::PlanetName(*data) : "???");
    set(_planetRVText, collected ? data->rotating : "???");
    set(_planetDText, collected ? data->distance : "???");
    set(_planetWText, collected ? data->mass : "???");
    set(_planetPSText, collected ? data->size : "???");
    if (_planetInfoPanel) {
        _planetInfoPanel->gameObject()->SetActive(true);
        _planetInfoPanel->OnCloseInputEventListener.Add([] {
            if (PanelHost* host = PanelHost::Current()) host->PlayUIButtonSound();
            return true;
        });
    }
}

}  // namespace ob
