// InputField: a one-line (or multi-line) text entry. A tap focuses it: the platform is asked
// for text input (TextInputService: on-screen keyboard and input method), typed text comes from
// Input::inputString, Backspace/Delete/arrows/Home/End edit at the caret, Return ends a one-line
// edit. `characterLimit` counts UTF-16 units, as the platform's strings do (a Hangul syllable is
// one). Every change runs onValueChanged(text); the end of an edit (Return, a tap elsewhere,
// Deactivate) runs onEndEdit(text). The text component shows plain text (no markup).
#pragma once

#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace ob {

class Text;

class InputField : public Copyable<InputField, Selectable>,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;  // 0: no limit
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    bool password = false;
    float caretBlinkRate = 0.85f;  // blinks per second
    float caretWidth = 2;
    Color caretColor = Color::FromBytes(50, 50, 50);
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return _text; }
    // Sets the text (cut to the limit); runs onValueChanged when it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool isFocused() const { return _focused; }
    int caretPosition() const { return _caret; }  // in code points

    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

    // UTF-16 length of UTF-8 text.
    static size_t Utf16Length(const std::string& utf8);

    std::string TypeName() const override { return "InputField"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string Limited(const std::string& value) const;
    void Insert(char32_t cp);
    void UpdateLabel();
    bool ProcessKeys();
    bool ProcessTyping();

    std::string _text;
    int _caret = 0;
    // What the label shows and what it was built from.
    std::string _shown, _labelText, _labelComposition;
    int _shownCaret = 0, _labelCaret = -1;
    bool _labelPassword = false, _labelValid = false;
    bool _focused = false;
    float _blink = 0;
};

}  // namespace ob
