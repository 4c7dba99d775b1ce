/*
 * Scrolls two star layers, each a column of three tiles spaced one tile height apart. Update moves
 * both by object time; MoveLayer places a column from its top tile and rotates the tiles' roles
 * once that one has risen far enough, so three tiles repeat without end. A layer stays still until
 * SetStarObjects has supplied all its tiles.
 */
#include "solo/BackgroundController.h"

#include "frame/TimeController.h"

namespace ob {

void BackgroundController::SetStarObjects(GameObject* starParent, GameObject* bigTarget, GameObject* bigA,
                                          GameObject* bigB, GameObject* smallTarget, GameObject* smallA,
                                          GameObject* smallB) {
    _backgroundStarObject = starParent;
    _targetBigStarObject = bigTarget;
    _subABigStarObject = bigA;
    _subBBigStarObject = bigB;
    _targetSmallStarObject = smallTarget;
    _subASmallStarObject = smallA;
    _subBSmallStarObject = smallB;
}

void BackgroundController::InitBGCtrler() {
    SetSpeeds(0, 0);
    _starSize = 10.24f;
    _isBackgroundMove = true;
    OnOffBackgroundStar(true);
}

void BackgroundController::OnOffBackgroundStar(bool isOn) {
    if (_backgroundStarObject) _backgroundStarObject->SetActive(isOn);
}

void BackgroundController::MoveLayer(Ref<GameObject>& target, Ref<GameObject>& a, Ref<GameObject>& b, float speed,
                                     float dt) {
    if (!target || !a || !b) return;
    target->transform().localPosition.y += speed * dt;
    a->transform().localPosition.y = target->transform().localPosition.y - _starSize;
    b->transform().localPosition.y = a->transform().localPosition.y - _starSize;
    // With a size of 10.24 the limit is 15.36. A target at 15.40 has a at 5.16 and b at -5.08; a
    // then becomes the target, b becomes a, and the old target becomes b, moving to the bottom on
    // the next call.
    if (target->transform().localPosition.y > _starSize * 1.5f) {
        GameObject* oldTarget = target;
        target = a;
        a = b;
        a->transform().localPosition.y = target->transform().localPosition.y - _starSize;
        b = oldTarget;
    }
}

void BackgroundController::Update() {
    if (!_isBackgroundMove) return;
    const float dt = TimeController::Instance()->ObjectDeltaTime();
    MoveLayer(_targetBigStarObject, _subABigStarObject, _subBBigStarObject, _bigStarSpeed, dt);
    MoveLayer(_targetSmallStarObject, _subASmallStarObject, _subBSmallStarObject, _smallStarSpeed, dt);
}

}  // namespace ob
