/*
 * Drives an input field through queued taps, text and keys, and checks what it stores, shows and
 * reports. The fixture builds a box with a label and a placeholder, installs a recording text
 * input service, and collects the change and end-of-edit events in two lists. Each input helper
 * queues its events and then runs a frame, so an expectation after it sees the result. Committed
 * text arrives through the engine's input queue, while the service supplies only the composition
 * and the on/off state.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/TextInputService.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace ob::test {
namespace {

// The platform side as a backend gives it: it keeps whether text input is on.
class RecordingTextInput : public TextInputService {
public:
    // Keeps the latest area and counts the calls, so that a test can check both where text input
    // was placed and that it was started once.
    void StartTextInput(const Rect& area) override {
        active = true;
        lastArea = area;
        ++starts;
    }
    void StopTextInput() override {
        active = false;
        ++stops;
    }
    bool IsTextInputActive() const override { return active; }
    const std::string& CompositionText() const override { return composition; }
    bool active = false;
    // Set directly by a test to imitate a syllable that is still being composed.
    std::string composition;
    Rect lastArea{};
    int starts = 0, stops = 0;
};

class InputFieldTest : public UiFixture {
protected:
    // The service is made current before the field exists. The closing Step lays the boxes out, so
    // that the first tap of a test finds them in place.
    void SetUp() override {
        UiFixture::SetUp();
        TextInputService::SetCurrent(&service);
        Canvas* canvas = MakeCanvas("Canvas");
        Image* box = MakeImage("Nickname", canvas->gameObject(), {600, 100});
        field = box->gameObject()->AddComponent<InputField>();
        RectTransform* label = RectTransform::Create("Text", box->gameObject());
        label->Stretch(10, 0, 10, 0);
        text = label->gameObject()->AddComponent<Text>();
        RectTransform* hint = RectTransform::Create("Placeholder", box->gameObject());
        hint->Stretch();
        placeholder = hint->gameObject()->AddComponent<Text>();
        placeholder->text = "닉네임";
        field->textComponent = text;
        field->placeholder = placeholder;
        field->onValueChanged.Add([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.Add([this](std::string s) { ends.push_back(s); });
        MakeImage("Elsewhere", canvas->gameObject(), {200, 200}, {0, -600});
        Step();
    }
    // The service stays current while the base fixture tears the scene down, and is unset before
    // this fixture, which holds it as a member, is destroyed.
    void TearDown() override {
        UiFixture::TearDown();
        TextInputService::SetCurrent(nullptr);
    }
    void Type(const std::string& s) {
        engine().input().QueueText(s);
        Step();
    }
    // Press and release go into the same frame, so a key has to take effect even though it is
    // already up again when the frame ends.
    void Key(KeyCode k) {
        engine().input().QueueKey(KeyEvent{k, true});
        engine().input().QueueKey(KeyEvent{k, false});
        Step();
    }
    RecordingTextInput service;
    InputField* field = nullptr;
    Text* text = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TapFocusesAndTypesKoreanText) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Tap(Screen({0, 0}));
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(service.IsTextInputActive());
    EXPECT_TRUE(placeholder->enabled());
    Type("한글");
    Type("abc");
    EXPECT_EQ(field->text(), "한글abc");
    EXPECT_EQ(text->text, "한글abc");
    EXPECT_FALSE(placeholder->enabled());
    // One event for each frame with text, carrying the whole new value, and not one for each
    // character.
    EXPECT_EQ(changes, (std::vector<std::string>{"한글", "한글abc"}));
    // The first three remove c, b and a.
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);  // removes the whole syllable "글", not a byte of it
    EXPECT_EQ(field->text(), "한");
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(service.IsTextInputActive());
    EXPECT_EQ(ends, std::vector<std::string>{"한"});
    Type("x");
    EXPECT_EQ(field->text(), "한");
}

// The limit cuts a longer input instead of refusing it: of five syllables the first four stay.
// SetText is cut in the same way.
TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 4;
    Tap(Screen({0, 0}));
    Type("가나다라마");
    EXPECT_EQ(field->text(), "가나다라");
    Type("x");
    EXPECT_EQ(field->text(), "가나다라");
    EXPECT_EQ(changes.size(), 1u);  // the rejected letter changed nothing
    field->SetText("abcdefg");
    EXPECT_EQ(field->text(), "abcd");
    // Counts UTF-16 units, not UTF-8 bytes: the syllable takes three bytes but one unit.
    EXPECT_EQ(InputField::Utf16Length("가a"), 2u);
    EXPECT_EQ(InputField::Utf16Length("\xF0\x9F\x98\x80"), 2u);  // outside the basic plane: two units
}

// Step by step: "ace" with the caret moved before e takes d and becomes "acde"; Home and Delete
// leave "cde"; then only the b of the last input goes in, which gives "bcde" with the caret at 1.
TEST_F(InputFieldTest, CaretEditsAndControlCharactersAreNotText) {
    Tap(Screen({0, 0}));
    Type("ace");
    Key(KeyCode::Left);
    Type("d");
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    // The literal is split because a hex escape takes in all the hex digits that follow: "\x7Fb"
    // would be read as one escape.
    Type(
        "\t\x7F"
        "b");
    EXPECT_EQ(field->text(), "bcde");
    EXPECT_EQ(field->caretPosition(), 1);
}

TEST_F(InputFieldTest, TapElsewhereEndsTheEdit) {
    Tap(Screen({0, 0}));
    Type("name");
    Tap(Screen({0, -600}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"name"});
    // One start and one stop for the whole edit; typing in between must not restart the service.
    EXPECT_EQ(service.starts, 1);
    EXPECT_EQ(service.stops, 1);
}

TEST_F(InputFieldTest, CompositionIsShownButNotCommitted) {
    Tap(Screen({0, 0}));
    Type("한");
    service.composition = "ㄱ";
    Step();
    EXPECT_EQ(text->text, "한ㄱ");
    EXPECT_EQ(field->text(), "한");
    // Emptied before the finished syllable is typed, or the label would show both. The list of
    // changes holds no entry for the composing state.
    service.composition.clear();
    Type("글");
    EXPECT_EQ(text->text, "한글");
    EXPECT_EQ(changes, (std::vector<std::string>{"한", "한글"}));
}

// Focus, typing and the end of the edit must work with no current service, since the text itself
// comes from the engine's input.
TEST_F(InputFieldTest, WorksWithoutAPlatformService) {
    TextInputService::SetCurrent(nullptr);
    Tap(Screen({0, 0}));
    Type("가");
    EXPECT_EQ(field->text(), "가");
    Key(KeyCode::Return);
    EXPECT_EQ(ends, std::vector<std::string>{"가"});
}

TEST_F(InputFieldTest, TheTextInputAreaIsTheFieldOnScreen) {
    Tap(Screen({0, 0}));
    // The label fills the 600 x 100 box less 10 on each side: 290 x 50 screen pixels.
    EXPECT_NEAR(service.lastArea.width, 290, 0.01f);
    EXPECT_NEAR(service.lastArea.height, 50, 0.01f);
    // The box is 300 screen pixels wide around x 270, so it starts at 120; the label's inset of 10
    // reference pixels adds 5.
    EXPECT_NEAR(service.lastArea.x, 125, 0.01f);
}
}  // namespace
}  // namespace ob::test
