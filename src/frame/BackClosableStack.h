// The panels open on screen in opening order. The same panel may stand in it more than once (it
// is pushed each time it opens); entries of closed panels are dropped lazily, when they reach
// the top. Panels are referenced weakly: a destroyed panel counts as closed.
// `Current()` is the game's one stack: panels push themselves on it as they open, the device
// back key pops it, and the home scene starts it empty.
#pragma once

#include <utility>
#include <vector>

#include "frame/BackClosePanel.h"
#include "platform/core/Object.h"

namespace ob {

class BackClosableStack {
public:
    static BackClosableStack& Current();

    void PushBackCloseStack(BackClosePanel* item, bool isPlayPanelAnim);
    // One back-key press: the front panel handles it; if it closed, the next one is told.
    void PopBackCloseStack();
    // Drops the closed panels from the top.
    void TraceStackForPanelClose();
    void Clear() { _backCloseInputStack.clear(); }
    bool IsEmptyStack() const { return _backCloseInputStack.empty(); }
    size_t Count() const { return _backCloseInputStack.size(); }
    // The panels still open, bottom first (the back key goes to the last one).
    std::vector<BackClosePanel*> OpenPanels() const;

private:
    BackClosePanel* TraceToStackEndPoint();

    std::vector<std::pair<bool, WeakRef<BackClosePanel>>> _backCloseInputStack;
};

}  // namespace ob
