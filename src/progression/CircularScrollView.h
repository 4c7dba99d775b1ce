// CircularScrollView: an endless ring of contents shown by a fixed handful of boxes along one
// axis. Boxes bend along a cosine curve and the one nearest the centre is drawn larger; a drag
// moves them all, a box leaving one end jumps to the other with the content that belongs there,
// and after a release the row eases on (farther after a fast flick) and snaps its nearest box
// onto the centre, reporting that box's record to OnScrollStopEventListener. Positions are in
// canvas reference units, relative to this object; the boxes are its children (`boxList`).
// The owner sets `centeredContentID` and calls Init() whenever the ring is to be rebuilt.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "data/DataForm.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace ob {

class BaseListBank;
class Button;
class CircularScrollView;
class ListContent;

using ListBoxClickEvent = Event<int>;

class ListBox : public Copyable<ListBox> {
public:
    ListContent* _content = nullptr;  // raw: read through static_cast by its users; remapped below
    int listBoxID = 0;
    Ref<ListBox> lastListBox;
    Ref<ListBox> nextListBox;
    Ref<CircularScrollView> _circularScrollView;
    Ref<BaseListBank> _listBank;
    Ref<Button> button;  // optional: a click reports the box's content

    void InitBox();
    void UpdatePosition(Vec3 deltaPosition_L);
    int GetCurrentContentID() const { return _contentID; }
    int GetContentID() const { return _contentID; }
    const DataForm* Data() const;
    // The shown record changed outside the list: the content shows it again.
    void Resetting();
    // Position along the list's axis.
    float AxisPosition() const;

    // Remaps `_content` and forgets the original's click listener id, so InitBox adds the copy's own.
    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "ListBox"; }

private:
    void UpdateXPosition();
    void UpdateYPosition();
    void UpdateScale();
    void ShowContent(int id);
    void CheckBoundaryY();
    void CheckBoundaryX();
    int ContentBefore(int id) const;
    int ContentAfter(int id) const;

    int _contentID = 0;
    bool _vertical = true;
    Vec2 _maxCurvePos{}, _unitPos{}, _lowerBoundPos{}, _upperBoundPos{};
    Vec2 _changeSideLowerBoundPos{}, _changeSideUpperBoundPos{};
    float _cosValueAdjust = 0;
    float _centerBoxScaleRatio = 0;
    Vec3 _initialLocalScale{1, 1, 1};
    ListenerId _clickListener = 0;
};

class CircularScrollView : public Copyable<CircularScrollView>,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IScrollHandler {
public:
    enum class Direction { Vertical = 0, Horizontal = 1 };
    using OnScrollStopDelegate = Event<const DataForm*>;
    using OnScrollMoveDelegate = Event<>;

    bool alignMiddle = true;
    Direction direction = Direction::Vertical;
    Ref<BaseListBank> listBank;
    int centeredContentID = 0;
    std::vector<Ref<ListBox>> boxList;
    ListBoxClickEvent onBoxClick;
    std::vector<Ref<Button>> controlButtons;
    float boxGapFactor = 2;
    int boxSlidingFrames = 35;
    float boxSlidingSpeedFactor = 0.2f;
    float listCurvature = 0.3f;
    float positionAdjust = -0.7f;
    float centerBoxScaleRatio = 0.32f;

    OnScrollStopDelegate OnScrollStopEventListener;
    OnScrollMoveDelegate OnScrollMoveStartEventListener;
    OnScrollMoveDelegate OnScrollMoveOnEventListener;
    OnScrollMoveDelegate OnScrollMoveEndEventListener;

    CircularScrollView() = default;
    // Copies keep the settings; listeners and the motion belong to the original.
    CircularScrollView(const CircularScrollView& o);

    void Init();
    void MoveOneUnitUp() { MoveOneUnit(1); }
    void MoveOneUnitDown() { MoveOneUnit(-1); }
    ListBox* GetCenteredBox() const;
    int GetCenteredContentID() const;

    Vec2 canvasMaxPos_L() const { return _canvasMaxPos; }
    Vec2 unitPos_L() const { return _unitPos; }
    Vec2 lowerBoundPos_L() const { return _lowerBoundPos; }
    Vec2 upperBoundPos_L() const { return _upperBoundPos; }
    bool vertical() const { return direction == Direction::Vertical; }
    int slidingFramesLeft() const { return _slidingFramesLeft; }
    Vec3 slidingDistanceLeft() const { return _slidingDistanceLeft; }
    bool needToAlignToCenter() const { return _needToAlignToCenter; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData&) override {}  // the wheel does not turn the ring

    std::string TypeName() const override { return "CircularScrollView"; }

protected:
    void Update() override { MoveBoxes(); }

private:
    void MoveBoxes();
    void MoveOneUnit(float sign);
    // The step that puts the active box nearest the centre onto it; `nearest` gets that box.
    Vec3 FindDeltaPositionToCenter(ListBox** nearest = nullptr) const;
    Vec3 CanvasPoint(Vec2 screen) const;
    float Axis(Vec3 v) const { return vertical() ? v.y : v.x; }

    Vec2 _canvasMaxPos{}, _unitPos{}, _lowerBoundPos{}, _upperBoundPos{};
    float _canvasScale = 1;
    Vec3 _startInputPos_L{}, _endInputPos_L{}, _deltaInputPos_L{};
    int _numOfInputFrames = 0;
    int _slidingFramesLeft = 0;
    Vec3 _slidingDistance{};
    Vec3 _slidingDistanceLeft{};
    bool _needToAlignToCenter = false;
};

}  // namespace ob
