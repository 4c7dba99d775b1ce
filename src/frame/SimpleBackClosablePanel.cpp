/*
 * Ties a message panel to the back-close stack: enabling pushes it, and both ways of closing go
 * through the listeners. The back key can be refused by their answer, the close button cannot.
 */
#include "frame/SimpleBackClosablePanel.h"

#include "frame/BackClosableStack.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace ob {

void SimpleBackClosablePanel::OnEnable() { BackClosableStack::Current().PushBackCloseStack(this, isRoot); }

void SimpleBackClosablePanel::OnDisable() {
    if (OnCloseInputEventListener.Empty()) {
        Log::Info("Listener is null");
        return;
    }
    OnCloseInputEventListener.Clear();
}

void SimpleBackClosablePanel::SetText(const std::string& text) {
    if (messageText) messageText->SetText(text);
}

void SimpleBackClosablePanel::OnTouchCloseButton() {
    // The listeners must run before the deactivation, because OnDisable empties the list. Their
    // answer is ignored here.
    OnCloseInputEventListener.Invoke();
    gameObject()->SetActive(false);
}

bool SimpleBackClosablePanel::GetCloseInput() {
    // Without listeners nobody has said what closing means: the key is taken, the panel stays.
    if (OnCloseInputEventListener.Empty()) return true;
    if (!OnCloseInputEventListener.Invoke()) return false;
    OnTouchCloseButton();
    return true;
}

bool SimpleBackClosablePanel::IsOpened() { return gameObject()->activeSelf(); }

}  // namespace ob
