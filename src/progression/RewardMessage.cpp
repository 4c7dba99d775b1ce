/*
 * Shows the reward text and delays the claim until the message has closed. Both public functions
 * work through the message's close event: the listener of Show hides the message, that of
 * SetAction also raises the blocker and starts LateCall on the host.
 */
#include "progression/RewardMessage.h"

#include <string>

#include "frame/LocalizeController.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"

namespace ob::reward_message {

namespace {

std::string ReplaceX(std::string text, const std::string& value) {
    // The search goes on behind the inserted value, so the new text is not scanned again: "|X| +
    // |X|" with 5 becomes "5 + 5".
    for (size_t at = text.find("|X|"); at != std::string::npos; at = text.find("|X|", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

// `action` is taken by value so that the coroutine keeps its own copy through the wait; a
// reference could outlive the listener it came from.
Routine LateCall(GameObject* touchBlockingPopup, std::function<void()> action) {
    co_await Wait::Seconds(TimeLine::UI, 0.5f);
    Log::Info("LateCall");
    if (action) action();
    // The blocker goes off last: QuestPanel::GetCloseInput refuses to close while it is active, so
    // the panel stays open until the claim has run.
    if (touchBlockingPopup) touchBlockingPopup->SetActive(false);
}

}  // namespace

void Show(SimpleBackClosablePanel* message, ItemType itemType, int value) {
    if (!message) return;
    message->gameObject()->SetActive(true);
    message->OnCloseInputEventListener.Add([message] {
        message->gameObject()->SetActive(false);
        return true;
    });
    const char* code = itemType == ItemType::Gold ? "13111" : itemType == ItemType::Token ? "13112" : "";
    message->SetText(ReplaceX(LocalizeController::Instance()->GetText(code), std::to_string(value)));
}

void SetAction(Component* host, SimpleBackClosablePanel* message, GameObject* touchBlockingPopup,
               std::function<void()> action) {
    if (!message || !host) return;
    WeakRef<Component> weakHost(host);
    message->OnCloseInputEventListener.Add([weakHost, message, touchBlockingPopup, action = std::move(action)] {
        if (touchBlockingPopup) touchBlockingPopup->SetActive(true);
        Log::Info("OnCloseInputEventListener");
        message->gameObject()->SetActive(false);
        if (Component* h = weakHost.get()) h->StartRoutine(LateCall(touchBlockingPopup, action));
        return true;
    });
}

}  // namespace ob::reward_message
