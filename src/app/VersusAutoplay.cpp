/*
 * Reads the versus screens for the autoplayer and paces frames during a match. After the versus
 * button is pressed, the autoplayer polls MatchingFailed and ResultShown, then calls ReadResult
 * once while the result panel is open; Dump later writes that snapshot. VersusPacing stands apart
 * and only needs to be told after a frame whether a match is active.
 */
#include "app/VersusAutoplay.h"

#include <thread>

#include "platform/core/GameObject.h"
#include "solo/GameScene.h"
#include "solo/PlanetController.h"
#include "versus/MultyController.h"
#include "versus/MultyGameOverPanel.h"
#include "versus/NetworkController.h"

namespace ob {

namespace {

bool Visible(const char* path) {
    GameObject* o = GameObject::Find(path);
    return o && o->activeInHierarchy();
}

}  // namespace

bool VersusAutoplay::Active() { return GameScene::isMulty || Visible(kLinkPanel); }

// Holds only when a press has led to nothing: no match running, no link panel, no result read and
// no match standing. The _read test keeps the normal return to the home screen from counting as a
// failure.
bool VersusAutoplay::MatchingFailed() const {
    // Between the count-down's end and the START coming back the panel is hidden but the match stands.
    NetworkController* network = NetworkController::Instance();
    return _pressed && !GameScene::isMulty && !Visible(kLinkPanel) && !_read && !(network && network->IsMatched());
}

bool VersusAutoplay::ResultShown() const { return Visible(kResultPanel); }

// Copies the figures into _result, because closing the panel reloads the scene they come from.
// Absent objects give defaults such as 0 or an empty name.
void VersusAutoplay::ReadResult() {
    using nlohmann::json;
    NetworkController* network = NetworkController::Instance();
    GameObject* panelObject = GameObject::Find(kResultPanel);
    auto* panel = panelObject ? panelObject->GetComponent<MultyGameOverPanel>() : nullptr;
    MultyController* view = network ? network->_multyController : nullptr;
    json r;
    r["matched"] = network && network->IsMatched();
    r["isHost"] = network && network->isHost;
    r["roomName"] = network ? network->RoomName() : "";
    r["joinsReceived"] = network ? network->JoinsReceived() : 0;
    r["opponent"] = {{"nickname", view ? view->nickName : ""}, {"character", view ? view->charName : ""}};
    r["stage"] = network ? network->StagePlayed() : 0;
    PlanetController* own = network ? network->_planetController : nullptr;
    PlanetController* viewed = view ? view->_planetController : nullptr;
    r["planetLists"] = {{"own", own ? own->stagePlanetList.size() : 0},
                        {"view", viewed ? viewed->stagePlanetList.size() : 0}};
    r["planetSends"] = network ? network->PlanetSends() : std::vector<int>();
    // The keys "own", "other" and "mark" exist only if the panel was found, and "opponentReported"
    // only with the opponent's view.
    if (panel) {
        r["own"] = {{"score", panel->playerScore()}, {"planets", panel->playerBreakCount()}};
        r["other"] = {{"score", panel->otherScore()}, {"planets", panel->otherBreakCount()}};
        r["mark"] = panel->MarkShown();
    }
    if (view) {
        r["opponentReported"] = {{"score", view->totalScore},
                                 {"planets", view->breakPlanetCount},
                                 {"seconds", view->aliveTime},
                                 {"replayedToEnd", !view->isAlive}};
    }
    _result = std::move(r);
    _read = true;
}

void VersusPacing::AfterFrame(bool active) {
    using Clock = std::chrono::steady_clock;
    if (!active) {
        _on = false;
        return;
    }
    const Clock::time_point now = Clock::now();
    if (!_on) {
        _on = true;
        _next = now;
    }
    // The target moves by a fixed step of about 1/30 second, not from the current time, so a late
    // frame shortens the next sleep: if one ends at 40 ms instead of 33, the next target is still
    // near 67.
    _next += std::chrono::microseconds(33333);
    if (_next > now) std::this_thread::sleep_until(_next);
    else if (now - _next > std::chrono::seconds(1)) _next = now;  // after a stall, no race to catch up
}

void VersusAutoplay::Dump(nlohmann::json& out) const {
    nlohmann::json v = _result;
    // A run that ended before its result was read still gets a "versus" section, marked as not
    // matched.
    if (!_read) v["matched"] = false;
    out["versus"] = std::move(v);
}

}  // namespace ob
