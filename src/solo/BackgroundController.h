// The game's backdrop: a picture that the camera controller keeps behind the view, and two
// layers of seamless star tiles (big and small stars) that scroll upward at speeds telling the
// player what happens (waiting, flying, a failed or a successful strike). Speeds are world
// units per second of object time; each layer has three tiles that take turns at the top.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace ob {

class BackgroundController : public Copyable<BackgroundController> {
public:
    Ref<SpriteRenderer> backgroundRenderer;

    // Scene wiring: the parent of the star tiles and each layer's tiles (target, A, B).
    void SetStarObjects(GameObject* starParent, GameObject* bigTarget, GameObject* bigA, GameObject* bigB,
                        GameObject* smallTarget, GameObject* smallA, GameObject* smallB);

    void InitBGCtrler();
    void SetWaitSpeed() { SetSpeeds(0, 0.1f); }
    void SetMoveSpeed() { SetSpeeds(0.5f, 3); }
    void SetFailAttackSpeed() { SetSpeeds(0.5f, 6); }
    void SetSuccessAttackSpeed() { SetSpeeds(1, 30); }
    void StartBackgroundMove() { _isBackgroundMove = true; }
    void OnOffBackgroundStar(bool isOn);

    bool isBackgroundMove() const { return _isBackgroundMove; }
    float smallStarSpeed() const { return _smallStarSpeed; }
    float bigStarSpeed() const { return _bigStarSpeed; }
    float starSize() const { return _starSize; }
    GameObject* bigTarget() const { return _targetBigStarObject; }
    GameObject* smallTarget() const { return _targetSmallStarObject; }
    GameObject* backgroundStarObject() const { return _backgroundStarObject; }

    std::string TypeName() const override { return "BackgroundController"; }

protected:
    void Update() override;

private:
    void SetSpeeds(float small, float big) {
        _smallStarSpeed = small;
        _bigStarSpeed = big;
    }
    void MoveLayer(Ref<GameObject>& target, Ref<GameObject>& a, Ref<GameObject>& b, float speed, float dt);

    Ref<GameObject> _backgroundStarObject;
    Ref<GameObject> _targetBigStarObject;
    Ref<GameObject> _subABigStarObject;
    Ref<GameObject> _subBBigStarObject;
    Ref<GameObject> _targetSmallStarObject;
    Ref<GameObject> _subASmallStarObject;
    Ref<GameObject> _subBSmallStarObject;
    bool _isBackgroundMove = false;
    float _starSize = 10.24f;
    float _smallStarSpeed = 0;
    float _bigStarSpeed = 0;
};

}  // namespace ob
