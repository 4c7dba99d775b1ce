/*
 * Labels the strip's markers and slides them after a cleared stage. Start shows the strip as it
 * stood before the clear. Update lets `frameCount` frames pass, moves the markers through
 * PlaceMarkers, then relabels them and clears the static `isPlayProgress`.
 */
#include "solo/StageProgress.h"

#include "data/DataController.h"
#include "frame/TimeController.h"
#include "platform/core/GameObject.h"

namespace ob {

void StageProgress::ShowStage(int stageNum) {
    for (size_t idx = 0; idx < _progressSetList.size(); ++idx) {
        StageProgressSet* marker = _progressSetList[idx];
        if (!marker) continue;
        const int i = static_cast<int>(idx);
        // For stage 3 the markers read 5, 4, 3, 2, 1; for stage 1 the last two would be 0 and -1
        // and are hidden.
        const int s = stageNum + 2 - i;
        marker->gameObject()->SetActive(s > 0);
        if (s <= 0) continue;
        // The boss test comes first, so a current stage that is a multiple of 4 still looks like a
        // boss stage.
        const StageType type = s % 4 == 0 ? StageType::Boss : i == 2 ? StageType::Current : StageType::Normal;
        marker->SetProgressType(type, s, i == 2);
    }
}

void StageProgress::Start() {
    const int stage = DataController::Instance()->StageNumber();
    ShowStage(isPlayProgress && stage != 1 ? stage - 1 : stage);
    frameCount = 45;
}

void StageProgress::PlaceMarkers(float t) {
    for (size_t idx = 0; idx < _progressSetList.size(); ++idx) {
        StageProgressSet* marker = _progressSetList[idx];
        if (!marker) continue;
        const int i = static_cast<int>(idx);
        const float y = Lerp(RestY(i), _setInterval * static_cast<float>(1 - i), t);
        if (RectTransform* rect = marker->rectTransform) {
            rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
        } else {
            marker->transform().localPosition.y = y;
        }
    }
}

void StageProgress::Update() {
    if (!isPlayProgress) return;
    if (frameCount > 0) {
        --frameCount;
        return;
    }
    if (_moveDt < 1) {
        _moveDt = Clamp01(_moveDt + TimeController::Instance()->ObjectDeltaTime());
        PlaceMarkers(_moveDt);
        return;
    }
    // The jump back to rest and the new numbers must fall in the same frame: marker i + 1 then
    // stands where marker i stopped, with the same number.
    PlaceMarkers(0);
    _moveDt = 0;
    ShowStage(DataController::Instance()->StageNumber());
    isPlayProgress = false;
}

}  // namespace ob
