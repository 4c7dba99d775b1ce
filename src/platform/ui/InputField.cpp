/*
 * Edits a UTF-8 string at a caret counted in code points and mirrors it into a text component.
 * While the field is focused, Update handles the frame's key events first, then the typed
 * characters, then reports a change and refreshes the label. Focus comes from being selected, or
 * straight from a press or click, and losing it ends the edit with onEndEdit. The setters and
 * Insert hold the text to characterLimit in UTF-16 units, so lengths for the limit and caret
 * positions are different counts. UpdateLabel works from cached copies of its inputs and rebuilds
 * the shown string when one of them differs.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TextInputService.h"
#include "platform/render/Utf8.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ob {
namespace {
// Code points from 0x10000 up take a surrogate pair in UTF-16, so they count as two units and the
// rest as one.
size_t Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) Utf8::Append(out, c);
    return out;
}
}  // namespace

size_t InputField::Utf16Length(const std::string& utf8) {
    size_t n = 0;
    for (char32_t c : Utf8::Decode(utf8)) n += Units(c);
    return n;
}

// Keeps whole code points while their units fit. With a limit of 3, an "a", a two-unit emoji and a
// "b" add up to 1, 3 and 4 units, so the first two stay. A limit of zero or less cuts nothing.
std::string InputField::Limited(const std::string& value) const {
    std::u32string cps = Utf8::Decode(value);
    if (characterLimit > 0) {
        size_t units = 0, keep = 0;
        for (; keep < cps.size(); ++keep) {
            units += Units(cps[keep]);
            if (units > static_cast<size_t>(characterLimit)) break;
        }
        cps.resize(keep);
    }
    return Encode(cps);
}

void InputField::SetTextWithoutNotify(std::string value) {
    _text = Limited(value);
    _caret = static_cast<int>(Utf8::Length(_text));
    UpdateLabel();
}

void InputField::SetText(std::string value) {
    // Compared after the cut, so a value that differs only beyond the limit runs no event and
    // leaves the caret where it is.
    const std::string next = Limited(value);
    if (next == _text) return;
    _text = next;
    _caret = static_cast<int>(Utf8::Length(_text));
    UpdateLabel();
    onValueChanged.Invoke(_text);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Disabling a focused field ends its edit, so onEndEdit still runs, before the base class
    // handles the disabling.
    if (_focused) DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::ActivateInputField() {
    if (_focused || !isActiveAndEnabled() || !IsInteractable()) return;
    _focused = true;
    _blink = 0;
    _caret = static_cast<int>(Utf8::Length(_text));
    // Stays a zero rectangle when there is no text component to take the bounds from; text input
    // is started all the same.
    Rect where{};
    if (Text* t = textComponent.get())
        if (RectTransform* rt = t->rectTransform()) where = rt->WorldBounds();
    if (!readOnly)
        if (TextInputService* service = TextInputService::Current()) service->StartTextInput(where);
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the selection is dropped and the event runs, so a nested call, such as one
    // from OnDeselect, returns at the guard above and the edit ends once.
    _focused = false;
    if (!readOnly)
        if (TextInputService* service = TextInputService::Current()) service->StopTextInput();
    UpdateLabel();
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    // Selecting the object leads to focus through OnSelect; without an event system the field has
    // to focus itself.
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    else ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!_focused) ActivateInputField();
}

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Insert(char32_t cp) {
    // A character that would pass the limit is dropped whole: with a limit of 5 and 4 units used,
    // a two-unit code point changes neither text nor caret.
    if (characterLimit > 0 && Utf16Length(_text) + Units(cp) > static_cast<size_t>(characterLimit)) return;
    std::u32string cps = Utf8::Decode(_text);
    const size_t at = static_cast<size_t>(std::clamp(_caret, 0, static_cast<int>(cps.size())));
    cps.insert(cps.begin() + static_cast<std::ptrdiff_t>(at), cp);
    _text = Encode(cps);
    _caret = static_cast<int>(at) + 1;
}

bool InputField::ProcessKeys() {
    bool changed = false;
    Input& in = Engine::Get().input();
    for (const KeyEvent& e : in.keyEvents()) {
        // Focus is tested for each event because Return can end the edit midway; the keys after it
        // are then skipped.
        if (!e.down || !_focused) continue;
        // Decoded again for each event, since the one before may have changed the text. The caret
        // is an index into this array, so one erase removes a whole code point, not a byte.
        std::u32string cps = Utf8::Decode(_text);
        const int n = static_cast<int>(cps.size());
        _caret = std::clamp(_caret, 0, n);
        switch (e.key) {
            case KeyCode::Backspace:
                if (!readOnly && _caret > 0) {
                    cps.erase(cps.begin() + (_caret - 1));
                    --_caret;
                    _text = Encode(cps);
                    changed = true;
                }
                break;
            case KeyCode::Delete:
                if (!readOnly && _caret < n) {
                    cps.erase(cps.begin() + _caret);
                    _text = Encode(cps);
                    changed = true;
                }
                break;
            case KeyCode::Left: _caret = std::max(0, _caret - 1); break;
            case KeyCode::Right: _caret = std::min(n, _caret + 1); break;
            case KeyCode::Home: _caret = 0; break;
            case KeyCode::End: _caret = n; break;
            case KeyCode::Return:
                if (lineType == LineType::MultiLineNewline && !readOnly) {
                    Insert('\n');
                    changed = true;
                } else {
                    // Earlier edits of this frame are reported first, so onValueChanged comes
                    // before onEndEdit. Clearing the flag keeps Update from reporting them a
                    // second time.
                    if (changed) onValueChanged.Invoke(_text);
                    changed = false;
                    DeactivateInputField();
                }
                break;
            default: break;
        }
        _blink = 0;
    }
    return changed;
}

bool InputField::ProcessTyping() {
    if (readOnly || !_focused) return false;
    const std::string& typed = Engine::Get().input().inputString();
    bool changed = false;
    size_t pos = 0;
    while (pos < typed.size()) {
        const char32_t cp = Utf8::Next(typed, pos);
        // Line ends arrive as the Return key; other control characters are not text.
        if (cp < 0x20 || cp == 0x7F) continue;
        // Insert returns nothing, so comparing the text shows whether the limit let the character
        // in.
        const std::string before = _text;
        Insert(cp);
        changed |= _text != before;
    }
    if (changed) _blink = 0;
    return changed;
}

void InputField::Update() {
    if (!_focused) return;
    bool changed = ProcessKeys();
    changed |= ProcessTyping();
    _blink += Engine::Get().clock().deltaTime();
    if (changed) onValueChanged.Invoke(_text);
    UpdateLabel();
}

void InputField::UpdateLabel() {
    Text* t = textComponent.get();
    static const std::string kNone;
    const std::string* composition = &kNone;
    if (_focused && !readOnly)
        if (TextInputService* service = TextInputService::Current()) composition = &service->CompositionText();
    // Rebuild the shown text only when something it depends on changed (the caret blinks every frame).
    if (!_labelValid || _text != _labelText || *composition != _labelComposition || _caret != _labelCaret ||
        password != _labelPassword) {
        std::u32string shown = Utf8::Decode(_text);
        _shownCaret = std::clamp(_caret, 0, static_cast<int>(shown.size()));
        if (password)
            for (char32_t& c : shown) c = '*';
        // The syllable an input method is still composing shows at the caret until it is typed.
        const std::u32string comp = Utf8::Decode(*composition);
        // Only the shown copy receives the composition; _text is untouched. With "abc", the caret
        // at 1 and one composing character, the shown caret becomes 2.
        shown.insert(static_cast<size_t>(_shownCaret), comp);
        _shownCaret += static_cast<int>(comp.size());
        _shown = Encode(shown);
        _labelText = _text;
        _labelComposition = *composition;
        _labelCaret = _caret;
        _labelPassword = password;
        _labelValid = true;
    }
    if (t) {
        t->supportRichText = false;
        if (t->text != _shown) t->text = _shown;
        const float period = caretBlinkRate > 0 ? 1.0f / caretBlinkRate : 0;
        // The caret shows in the first half of each period: a rate of 0.85 gives about 1.18 s, of
        // which 0.59 s is visible. A rate of zero or less keeps it steady.
        const bool on = _focused && !readOnly && (period <= 0 || std::fmod(_blink, period) < period * 0.5f);
        if (on) t->SetCaret(_shownCaret, caretColor, caretWidth);
        else t->SetCaret(std::nullopt);
    }
    // Tested on the shown string, so composing text hides the placeholder before _text holds
    // anything.
    if (Graphic* p = placeholder.get()) p->SetEnabled(_shown.empty());
}

}  // namespace ob
