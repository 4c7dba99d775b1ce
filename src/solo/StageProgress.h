// The home screen's stage strip: five markers around the player's stage (two ahead, the
// current one in the middle, two behind). After a stage is cleared the cycle sets
// `isPlayProgress`, and the strip slides down one place over one second of object time before
// it shows the new stage.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "solo/StageProgressSet.h"

namespace ob {

class StageProgress : public Copyable<StageProgress> {
public:
    static inline bool isPlayProgress = false;

    std::array<SpritePtr, 3> stageSpriteArray;
    int frameCount = 45;

    void SetProgressSetList(const std::vector<StageProgressSet*>& markers) {
        _progressSetList.assign(markers.begin(), markers.end());
    }
    const std::vector<Ref<StageProgressSet>>& progressSetList() const { return _progressSetList; }
    float moveDt() const { return _moveDt; }

    void ShowStage(int stageNum);
    // Marker i's place when the strip is at rest.
    float RestY(int i) const { return _setInterval * static_cast<float>(2 - i); }

    std::string TypeName() const override { return "StageProgress"; }

protected:
    void Start() override;
    void Update() override;

private:
    void PlaceMarkers(float t);

    std::vector<Ref<StageProgressSet>> _progressSetList;
    float _moveDt = 0;
    float _setInterval = 120;
};

}  // namespace ob
