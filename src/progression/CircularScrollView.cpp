/*
 * Shows a long list on a few boxes arranged as a ring, giving a box new content when it passes one
 * end and comes back at the other. Init measures the canvas, links the boxes to their neighbours
 * and lets each place itself, so it has to run before a drag or a step. Input handlers move
 * nothing themselves: they set a remaining distance and a number of frames, which MoveBoxes uses
 * up call by call. Each box then derives its curve offset and scale from its position along the
 * scroll axis.
 */
#include "progression/CircularScrollView.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "progression/ListBank.h"

namespace ob {

// ------------------------------------------------------------------------------------ ListBox

const DataForm* ListBox::Data() const { return _content ? _content->contentData : nullptr; }

// The centre of the list is 0, so the absolute value is the distance from the middle.
float ListBox::AxisPosition() const {
    const Vec3& p = transform().localPosition;
    return _vertical ? p.y : p.x;
}

void ListBox::Resetting() {
    Log::Info("ListBox Resetting : " + std::to_string(listBoxID));
    if (_content) _content->Refresh();
}

void ListBox::InitBox() {
    CircularScrollView* view = _circularScrollView;
    if (!view) return;
    _vertical = view->vertical();
    _maxCurvePos = view->canvasMaxPos_L() * view->listCurvature;
    _unitPos = view->unitPos_L();
    _lowerBoundPos = view->lowerBoundPos_L();
    _upperBoundPos = view->upperBoundPos_L();
    // Boxes change sides 0.3 of a unit before the bound. With five boxes and a unit of 100 the
    // bounds are at -300 and 300, and the change happens beyond -270 and 270.
    _changeSideLowerBoundPos = _lowerBoundPos + _unitPos * 0.3f;
    _changeSideUpperBoundPos = _upperBoundPos - _unitPos * 0.3f;
    _cosValueAdjust = view->positionAdjust;
    _centerBoxScaleRatio = view->centerBoxScaleRatio;

    // With five boxes and a unit of 100, a vertical list places box 0 at 200 and box 4 at -200; a
    // horizontal one runs from -200 to 200. Box 2 sits at 0 in both.
    const int n = static_cast<int>(view->boxList.size());
    const int h = n / 2;
    const float offset = n % 2 == 0 ? 0.5f : 0.0f;
    Vec3 p{};
    if (_vertical) p.y = _unitPos.y * (static_cast<float>(h - listBoxID) - offset);
    else p.x = _unitPos.x * (static_cast<float>(listBoxID - h) - offset);
    transform().localPosition = p;
    if (_vertical) UpdateXPosition();
    else UpdateYPosition();
    UpdateScale();

    const int length = _listBank ? _listBank->GetListLength() : 0;
    // The middle box gets centeredContentID and the others count from it. With five boxes, ten
    // contents and centre 0, box 0 starts at -2 and wraps to 8. A list shorter than the ring
    // repeats its contents.
    int id = listBoxID + view->centeredContentID - h;
    if (length > 0) {
        while (id < 0) id += length;
        id %= length;
    }
    ShowContent(id);

    // Init runs again each time the list is centred, so the check keeps one click from being
    // reported several times. The content ID is read at the click, as it changes while scrolling.
    if (button && _clickListener == 0)
        _clickListener = button->onClick.Add([this] {
            if (_circularScrollView) _circularScrollView->onBoxClick.Invoke(_contentID);
        });
}

void ListBox::ShowContent(int id) {
    _contentID = id;
    if (_content && _listBank) _content->SetContent(_listBank->GetListContent(id));
}

// Wraps at the start: in a list of ten, the content before 0 is 9.
int ListBox::ContentBefore(int id) const {
    const int length = _listBank ? _listBank->GetListLength() : 0;
    return id - 1 < 0 ? length - 1 : id - 1;
}

// Wraps at the end: in a list of ten, the content after 9 is 0.
int ListBox::ContentAfter(int id) const {
    const int length = _listBank ? _listBank->GetListLength() : 0;
    return id + 1 >= length ? 0 : id + 1;
}

void ListBox::UpdatePosition(Vec3 delta) {
    Vec3& p = transform().localPosition;
    if (_vertical) {
        // With no active box FindDeltaPositionToCenter gives an infinite distance; dropping it
        // here keeps the box where it is.
        if (!std::isfinite(delta.y)) return;
        p.y += delta.y;
        // The side change may move the box to the other end, so curve and scale are worked out
        // after it.
        CheckBoundaryY();
        UpdateXPosition();
    } else {
        if (!std::isfinite(delta.x)) return;
        p.x += delta.x;
        CheckBoundaryX();
        UpdateYPosition();
    }
    UpdateScale();
}

// The lower IDs sit at the top: a box leaving the bottom shows the content before its new
// neighbour at the top, one leaving the top the content after its new neighbour at the bottom.
void ListBox::CheckBoundaryY() {
    Vec3& p = transform().localPosition;
    if (p.y < _changeSideLowerBoundPos.y) {
        // Keeps the overshoot so that the gaps stay even. With bounds of 300 and a unit of 100, a
        // box at -280 goes to 300 - 100 + 20 = 220, one unit above the box at 120.
        p.y = _upperBoundPos.y - _unitPos.y + (p.y - _lowerBoundPos.y);
        if (nextListBox) ShowContent(ContentBefore(nextListBox->GetContentID()));
    } else if (p.y > _changeSideUpperBoundPos.y) {
        p.y = _lowerBoundPos.y + _unitPos.y + (p.y - _upperBoundPos.y);
        if (lastListBox) ShowContent(ContentAfter(lastListBox->GetContentID()));
    }
}

// The lower IDs sit at the left: leaving the left end gives the next content, the right end the
// previous one.
void ListBox::CheckBoundaryX() {
    Vec3& p = transform().localPosition;
    if (p.x < _changeSideLowerBoundPos.x) {
        p.x = _upperBoundPos.x - _unitPos.x + (p.x - _lowerBoundPos.x);
        if (lastListBox) ShowContent(ContentAfter(lastListBox->GetContentID()));
    } else if (p.x > _changeSideUpperBoundPos.x) {
        // The mirror case: with bounds of 300 and a unit of 100, a box at 280 goes to -300 + 100 -
        // 20 = -220, one unit left of the box at -120.
        p.x = _lowerBoundPos.x + _unitPos.x + (p.x - _upperBoundPos.x);
        if (nextListBox) ShowContent(ContentBefore(nextListBox->GetContentID()));
    }
}

void ListBox::UpdateXPosition() {
    Vec3& p = transform().localPosition;
    // The cosine is 1 at the centre and 0 at the bound. With a curve of 100 and no adjustment the
    // box is shifted by 100 in the middle, about 71 halfway out and 0 at the bound.
    p.x = _maxCurvePos.x * (_cosValueAdjust + std::cos(p.y / _upperBoundPos.y * kPi * 0.5f));
}

void ListBox::UpdateYPosition() {
    Vec3& p = transform().localPosition;
    p.y = _maxCurvePos.y * (_cosValueAdjust + std::cos(p.x / _upperBoundPos.x * kPi * 0.5f));
}

void ListBox::UpdateScale() {
    const float upper = _vertical ? _upperBoundPos.y : _upperBoundPos.x;
    const float at = std::fabs(AxisPosition());
    // Runs from 0 at the bound to 1 at the centre. With a bound of 300 and a ratio of 0.5, a box
    // at 150 gets 0.5 and scale 1.25, and the centred one scale 1.5. A zero bound gives 0 instead
    // of a division by zero.
    const float t = upper == 0 ? 0 : Clamp01((at - upper) / (0 - upper));
    const float s = 1 + t * _centerBoxScaleRatio;
    // Starts from the initial scale, not the current one, so repeated updates do not build up.
    transform().localScale = Vec3(_initialLocalScale.x * s, _initialLocalScale.y * s, _initialLocalScale.z);
}

// A copied box has no listener of its own yet; with the handle at 0 its InitBox adds one.
void ListBox::RemapReferences(const CloneMap& map) {
    map.Remap(_content);
    _clickListener = 0;
}

// ------------------------------------------------------------------------- CircularScrollView

CircularScrollView::CircularScrollView(const CircularScrollView& o)
    : Copyable(o),
      alignMiddle(o.alignMiddle),
      direction(o.direction),
      listBank(o.listBank),
      centeredContentID(o.centeredContentID),
      boxList(o.boxList),
      controlButtons(o.controlButtons),
      boxGapFactor(o.boxGapFactor),
      boxSlidingFrames(o.boxSlidingFrames),
      boxSlidingSpeedFactor(o.boxSlidingSpeedFactor),
      listCurvature(o.listCurvature),
      positionAdjust(o.positionAdjust),
      centerBoxScaleRatio(o.centerBoxScaleRatio) {}

void CircularScrollView::Init() {
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (canvas && canvas->rectTransform()) {
        _canvasMaxPos = canvas->rectTransform()->size() * 0.5f;
        _canvasScale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    } else {
        Log::Error("CircularScrollView: no canvas above " + gameObject()->name);
    }
    // The gap is a share of half the canvas: a half width of 540 and a factor of 3 place the boxes
    // 180 apart.
    _unitPos = _canvasMaxPos / boxGapFactor;
    const int n = static_cast<int>(boxList.size());
    const int h = n / 2;
    // For an odd count the bounds lie one unit beyond the outermost boxes: with five, three units
    // from the centre.
    _lowerBoundPos = _unitPos * static_cast<float>(-h - 1);
    _upperBoundPos = _unitPos * static_cast<float>(h + 1);
    if (n % 2 == 0) {
        _lowerBoundPos += _unitPos * 0.5f;
        _upperBoundPos -= _unitPos * 0.5f;
    }

    for (Button* b : controlButtons)
        if (b) b->gameObject()->SetActive(false);

    for (int i = 0; i < n; ++i) {
        ListBox* box = boxList[static_cast<size_t>(i)];
        box->listBoxID = i;
        box->lastListBox = boxList[static_cast<size_t>(i == 0 ? n - 1 : i - 1)];
        box->nextListBox = boxList[static_cast<size_t>(i == n - 1 ? 0 : i + 1)];
        box->_circularScrollView = this;
        // A box that already has a bank keeps it.
        if (!box->_listBank) box->_listBank = listBank;
    }
    // A separate pass, since InitBox relies on the bounds and on the ID, view and bank set above.
    for (ListBox* box : boxList) box->InitBox();

    _needToAlignToCenter = false;
    ListBox* centred = nullptr;
    _slidingDistanceLeft = FindDeltaPositionToCenter(&centred);
    _slidingFramesLeft = boxSlidingFrames;
    // The centred content is reported although nothing was scrolled, so listeners can show it from
    // the start.
    if (!OnScrollStopEventListener.Empty() && (centred = GetCenteredBox()) != nullptr)
        OnScrollStopEventListener.Invoke(centred->Data());
}

// Turns screen pixels into canvas units: 200 pixels at a scale factor of 2 are 100 units.
Vec3 CircularScrollView::CanvasPoint(Vec2 screen) const {
    return Vec3(screen.x / _canvasScale, screen.y / _canvasScale, 0);
}

void CircularScrollView::OnBeginDrag(PointerEventData& data) {
    OnScrollMoveStartEventListener.Invoke();
    _numOfInputFrames = 0;
    _startInputPos_L = CanvasPoint(data.position);
    // Touching the list stops a slide that is still running.
    _slidingFramesLeft = 0;
}

void CircularScrollView::OnDrag(PointerEventData& data) {
    OnScrollMoveOnEventListener.Invoke();
    ++_numOfInputFrames;
    _deltaInputPos_L = CanvasPoint(data.delta);
    _slidingDistanceLeft = _deltaInputPos_L;
    // With a single frame left and no alignment pending, MoveBoxes applies the whole distance at
    // once, so the list follows the finger.
    _slidingFramesLeft = 1;
}

void CircularScrollView::OnEndDrag(PointerEventData& data) {
    OnScrollMoveEndEventListener.Invoke();
    _endInputPos_L = CanvasPoint(data.position);
    const float moved = std::fabs(Axis(_endInputPos_L) - Axis(_startInputPos_L));
    const float half = vertical() ? _canvasMaxPos.y : _canvasMaxPos.x;
    // A flick is a drag of at most 14 drag events that covers more than two thirds of half the
    // canvas: more than 360 units when half is 540. It slides on with five times the last
    // movement.
    const bool fast = _numOfInputFrames <= 14 && moved > half * 2.0f / 3.0f;
    _slidingDistanceLeft = _deltaInputPos_L * (fast ? 5.0f : 1.0f);
    if (alignMiddle) {
        // With 40 sliding frames a flick gets 20 and a slow drag 10. They are shorter than without
        // alignment because the snap to the middle then adds a full 40.
        _slidingFramesLeft = fast ? boxSlidingFrames / 2 : boxSlidingFrames / 4;
        _needToAlignToCenter = true;
    } else {
        _slidingFramesLeft = fast ? boxSlidingFrames * 2 : boxSlidingFrames;
    }
}

void CircularScrollView::MoveBoxes() {
    if (_slidingFramesLeft <= 0) return;
    --_slidingFramesLeft;
    if (_slidingFramesLeft > 0) {
        // Each call takes a share of what is left, so the slide slows down: 100 units at a factor
        // of 0.2 move by 20, then 16, then 12.8. The last frame takes the rest.
        _slidingDistance = _slidingDistanceLeft * boxSlidingSpeedFactor;
    } else if (_needToAlignToCenter) {
        // The slide has run out: snap to the nearest box, this frame still at the last step.
        _needToAlignToCenter = false;
        ListBox* centred = nullptr;
        _slidingDistanceLeft = FindDeltaPositionToCenter(&centred);
        _slidingFramesLeft = boxSlidingFrames;
        // Listeners hear of the stop as the snap begins, with the box it is heading for, not when
        // that box has arrived.
        if (centred) OnScrollStopEventListener.Invoke(centred->Data());
    } else {
        _slidingDistance = _slidingDistanceLeft;
    }
    for (ListBox* box : boxList) box->UpdatePosition(_slidingDistance);
    // On the snap frame the distance was measured before the boxes made this last step, so taking
    // the step off keeps the target exact.
    _slidingDistanceLeft -= _slidingDistance;
}

void CircularScrollView::MoveOneUnit(float sign) {
    Vec3 distance(_unitPos.x * sign, _unitPos.y * sign, 0);
    // Adds what a running slide still has to cover, so quick steps add up: 40 units left and a
    // step of 180 make 220.
    if (_slidingFramesLeft > 0) {
        distance.x += _slidingDistanceLeft.x;
        distance.y += _slidingDistanceLeft.y;
    }
    _slidingDistanceLeft = distance;
    _slidingFramesLeft = boxSlidingFrames;
}

Vec3 CircularScrollView::FindDeltaPositionToCenter(ListBox** nearest) const {
    ListBox* best = nullptr;
    float bestAt = std::numeric_limits<float>::infinity();
    for (ListBox* box : boxList) {
        // Hidden boxes do not count. If none is active, nearest is null and the distance infinite,
        // which UpdatePosition ignores.
        if (!box->gameObject()->activeInHierarchy()) continue;
        const float at = box->AxisPosition();
        if (std::fabs(at) < std::fabs(bestAt)) {
            bestAt = at;
            best = box;
        }
    }
    if (nearest) *nearest = best;
    // The way to the centre is the opposite of the position: a box at 30 needs -30.
    return vertical() ? Vec3(0, -bestAt, 0) : Vec3(-bestAt, 0, 0);
}

// Unlike the search above, this one counts hidden boxes too, so it gives null only when there are
// no boxes with a usable position. Of two equally near boxes the earlier one wins.
ListBox* CircularScrollView::GetCenteredBox() const {
    ListBox* best = nullptr;
    float bestAt = std::numeric_limits<float>::infinity();
    for (ListBox* box : boxList) {
        const float at = std::fabs(box->AxisPosition());
        if (at < bestAt) {
            bestAt = at;
            best = box;
        }
    }
    return best;
}

int CircularScrollView::GetCenteredContentID() const {
    ListBox* box = GetCenteredBox();
    return box ? box->GetContentID() : -1;
}

}  // namespace ob
