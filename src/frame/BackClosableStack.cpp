/*
 * Keeps opened panels in order and sends a back-key press to the last one still open. Pushes only
 * append; TraceToStackEndPoint prunes, and both PopBackCloseStack and TraceStackForPanelClose go
 * through it. Closed entries below an open panel stay, so Count can exceed the number of open
 * panels.
 */
#include "frame/BackClosableStack.h"

namespace ob {

BackClosableStack& BackClosableStack::Current() {
    static BackClosableStack stack;
    return stack;
}

void BackClosableStack::PushBackCloseStack(BackClosePanel* item, bool isPlayPanelAnim) {
    if (!item) return;
    _backCloseInputStack.emplace_back(isPlayPanelAnim, WeakRef<BackClosePanel>(item));
}

BackClosePanel* BackClosableStack::TraceToStackEndPoint() {
    while (!_backCloseInputStack.empty()) {
        BackClosePanel* top = _backCloseInputStack.back().second.get();
        if (top && top->IsOpened()) return top;
        _backCloseInputStack.pop_back();
    }
    return nullptr;
}

void BackClosableStack::PopBackCloseStack() {
    BackClosePanel* front = TraceToStackEndPoint();
    if (!front) return;
    if (!front->GetCloseInput()) return;
    // Searching again drops the front panel's entry if it has closed; if it is still open, it is
    // itself the one told.
    if (BackClosePanel* next = TraceToStackEndPoint()) next->ResetWhenFrontStackClosed();
}

void BackClosableStack::TraceStackForPanelClose() {
    if (!_backCloseInputStack.empty()) TraceToStackEndPoint();
}

std::vector<BackClosePanel*> BackClosableStack::OpenPanels() const {
    std::vector<BackClosePanel*> open;
    for (const auto& entry : _backCloseInputStack) {
        BackClosePanel* panel = entry.second.get();
        if (panel && panel->IsOpened()) open.push_back(panel);
    }
    return open;
}

}  // namespace ob
