/*
 * Puts a yes/no question on the back-close stack while enabled and routes each answer, by button
 * or back key, to its own listener list.
 */
#include "frame/RequestMessagePanel.h"

#include "frame/BackClosableStack.h"
#include "frame/ButtonSound.h"
#include "frame/CustomText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace ob {
void RequestMessagePanel::OnEnable() { BackClosableStack::Current().PushBackCloseStack(this, false); }

void RequestMessagePanel::ClearListener() {
    if (OnRequestYesEventListener.Empty()) Log::Info("OnRequestYesEventListener is Null");
    else OnRequestYesEventListener.Clear();
    if (OnRequestNoEventListener.Empty()) Log::Info("OnRequestNoEventListener is Null");
    else OnRequestNoEventListener.Clear();
}

void RequestMessagePanel::SetRequestMessage(const std::string& arg) {
    if (!requestMessageText) return;
    // Translating first brings back the "|X|" that an earlier call replaced in the shown text.
    requestMessageText->Translate();
    std::string& shown = requestMessageText->text;
    const std::string placeholder = "|X|";
    // The search resumes behind the inserted text, so an `arg` that itself contains "|X|" is not
    // expanded again and the loop ends. With "7", "|X| of |X|" becomes "7 of 7".
    for (size_t at = shown.find(placeholder); at != std::string::npos; at = shown.find(placeholder, at + arg.size()))
        shown.replace(at, placeholder.size(), arg);
}

void RequestMessagePanel::OnTouchYesButton() {
    ButtonSound::Play();
    OnRequestYesEventListener.Invoke({});
}

void RequestMessagePanel::OnTouchNoButton() {
    ButtonSound::Play();
    OnRequestNoEventListener.Invoke({});
}

bool RequestMessagePanel::GetCloseInput() {
    if (isCloseYes) OnTouchYesButton();
    else OnTouchNoButton();
    // False for either answer, since it is the listeners that decide whether the panel goes away.
    return false;
}

bool RequestMessagePanel::IsOpened() { return gameObject()->activeSelf(); }

}  // namespace ob
