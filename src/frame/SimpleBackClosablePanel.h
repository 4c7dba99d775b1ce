// A reusable message panel: shows one text and closes on its close button or the back key. Who
// opens it registers what closing means (OnCloseInputEventListener, functions returning whether
// the close may go on); the listeners are per-opening and are all removed when the panel closes.
#pragma once

#include <functional>
#include <string>

#include "frame/BackClosePanel.h"
#include "platform/core/Event.h"

namespace ob {

class Text;

// A listener list whose functions answer a question; Invoke gives the last listener's answer.
// Copies start empty: listeners belong to one opening of one panel.
class OnCloseInputDelegate {
public:
    using Function = std::function<bool()>;

    OnCloseInputDelegate() = default;
    OnCloseInputDelegate(const OnCloseInputDelegate&) {}
    OnCloseInputDelegate& operator=(const OnCloseInputDelegate&) = delete;

    ListenerId Add(Function fn) {
        return _list.Add([fn = std::move(fn)](bool& answer) { answer = fn(); });
    }
    bool Remove(ListenerId id) { return _list.Remove(id); }
    void Clear() { _list.Clear(); }
    size_t Count() const { return _list.Count(); }
    bool Empty() const { return _list.Empty(); }
    // True when there is no listener. Every listener registered when the call starts runs, even
    // when an earlier one closes the panel (whose disabling removes them all), as a delegate does.
    bool Invoke() {
        bool answer = true;
        Event<bool&> snapshot = _list;
        snapshot.Invoke(answer);
        return answer;
    }

private:
    Event<bool&> _list;
};

class SimpleBackClosablePanel : public Copyable<SimpleBackClosablePanel, BackClosePanel> {
public:
    OnCloseInputDelegate OnCloseInputEventListener;
    Ref<Text> messageText;
    bool isRoot = false;

    void SetText(const std::string& text);
    void OnTouchCloseButton();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override {}

    std::string TypeName() const override { return "SimpleBackClosablePanel"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ob
