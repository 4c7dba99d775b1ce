// The yes/no confirmation panel. Who opens it registers what yes and no do; the panel never
// closes itself on either (the listeners do), and closing it removes every listener. The back
// key counts as yes or no as the scene sets `isCloseYes`.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "frame/BackClosePanel.h"
#include "platform/core/Event.h"

namespace ob {

class CustomText;

class RequestMessagePanel : public Copyable<RequestMessagePanel, BackClosePanel> {
public:
    using OnRequestDelegate = Event<const std::vector<std::any>&>;

    RequestMessagePanel() = default;
    // Copies keep the scene settings; listeners belong to one opening and are not copied.
    RequestMessagePanel(const RequestMessagePanel& o)
        : Copyable(o), requestMessageText(o.requestMessageText), isCloseYes(o.isCloseYes) {}

    OnRequestDelegate OnRequestYesEventListener;
    OnRequestDelegate OnRequestNoEventListener;
    Ref<CustomText> requestMessageText;
    bool isCloseYes = false;

    // Shows the text of the question's own code again, with every "|X|" replaced by `arg`.
    void SetRequestMessage(const std::string& arg);
    void OnTouchYesButton();
    void OnTouchNoButton();
    void ClearListener();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override {}

    std::string TypeName() const override { return "RequestMessagePanel"; }

protected:
    void OnEnable() override;
    void OnDisable() override { ClearListener(); }
};

}  // namespace ob
