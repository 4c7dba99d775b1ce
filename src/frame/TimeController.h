// The game's two time lines (objects and interface) with pause and speed, and a global pause
// above both. All game timing reads its deltas here instead of the engine's clock; routines that
// wait in object or interface time read the same values.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"

namespace ob {

class TimeController : public Singleton<TimeController>, public ITimeLineSource {
public:
    bool GlobalPause() const { return _globalPause; }
    bool ObjectPause() const { return _objectPause; }
    float ObjectSpeed() const { return _objectSpeed; }
    bool UIPause() const { return _uiPause; }
    float UISpeed() const { return _uiSpeed; }

    void SetGlobalPause(bool v) { _globalPause = v; }
    void SetObjectPause(bool v) { _objectPause = v; }
    void SetUIPause(bool v) { _uiPause = v; }
    void SetObjectSpeed(float speed) { _objectSpeed = speed; }
    void SetUISpeed(float speed) { _uiSpeed = speed; }
    void SetObjectSpeedX1() { _objectSpeed = 1; }
    void SetObjectSpeedX2() { _objectSpeed = 2; }
    void SetObjectSpeedX3() { _objectSpeed = 3; }
    void SetUISpeedX1() { _uiSpeed = 1; }
    void SetUISpeedX2() { _uiSpeed = 2; }
    void SetUISpeedX3() { _uiSpeed = 3; }
    void InitTimeController();

    float GlobalDeltaTime() const;
    float ObjectDeltaTime() const;
    float ObjectFixedTime() const;
    float UnscaledObjectDeltaTime() const;
    float UnscaledObjectFixedTime() const;
    float UIDeltaTime() const;
    float UIFixedTime() const;
    float UnscaledUIDeltaTime() const;
    float UnscaledUIFixedTime() const;
    float FrameTime() const;
    float UITime() const { return FrameTime(); }

    // ITimeLineSource: what routines waiting in object or interface time count.
    float ObjectDelta() const override { return ObjectDeltaTime(); }
    float UIDelta() const override { return UIDeltaTime(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool ObjectStopped() const { return _objectPause || _globalPause; }
    bool UIStopped() const { return _uiPause || _globalPause; }

    bool _globalPause = false;
    bool _objectPause = false;
    float _objectSpeed = 1;
    bool _uiPause = false;
    float _uiSpeed = 1;
};

}  // namespace ob
