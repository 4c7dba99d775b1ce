// The script mode's commands against a small interface, the wall clock behind DateTime::Now,
// and the list of controls a tap would reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/Script.h"
#include "platform/automation/UiControls.h"
#include "platform/core/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"

namespace ob::test {
namespace {

// Twelve lines go in and ten commands come out, in the order of the text; the comment and the
// blank line leave none behind.
TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    std::string error;
    auto script = Script::Parse(
        "# a comment\n"
        "\n"
        "tap Canvas/Home/Start Button\n"
        "  tap-text 시작  \r\n"
        "wait 1.5\n"
        "wait-until Canvas/Panel\n"
        "key Back\n"
        "text hello world\n"
        "screenshot out/a.png\n"
        "dump state.json\n"
        "clock 2026-12-24T23:59:30\n"
        "advance-clock -60\n",
        error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(c[0].arg, "Canvas/Home/Start Button");
    EXPECT_EQ(c[0].line, 3);
    // The blanks around the argument and the carriage return of a Windows line end are cut off,
    // while the inner space of "Start Button" above is kept.
    EXPECT_EQ(c[1].arg, "시작");
    EXPECT_EQ(c[1].line, 4);
    EXPECT_DOUBLE_EQ(c[2].seconds, 1.5);
    EXPECT_EQ(c[4].key, KeyCode::Escape);
    EXPECT_EQ(c[5].arg, "hello world");
    EXPECT_EQ(c[8].time, DateTime(2026, 12, 24, 23, 59, 30));
    EXPECT_DOUBLE_EQ(c[9].seconds, -60);
}

// A script with one bad line gives no script at all, and the message quotes the line with its
// number, counted from 1 with comment lines included.
TEST(ScriptParse, ABadLineIsNamedByNumberAndText) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The less obvious rows: "1s" fails because the whole argument must be a number, 1e999 is too
    // large for a double, 2026 has no 29 February, hour 24 is refused, and command names are
    // case-sensitive. A negative number is wrong for wait only; advance-clock takes -60 in the
    // test above.
    const Case cases[] = {
        {"tap A\nfly away\n", "line 2 (fly away): unknown command 'fly'"},
        {"tap\n", "line 1 (tap): 'tap' needs an argument"},
        {"# x\nwait soon\n", "line 2 (wait soon): wait wants seconds (0 or more)"},
        {"wait -1\n", "line 1 (wait -1): wait wants seconds (0 or more)"},
        {"wait 1s\n", "line 1 (wait 1s): wait wants seconds (0 or more)"},
        {"advance-clock 1e999\n", "line 1 (advance-clock 1e999): advance-clock wants seconds"},
        {"key hyper\n", "line 1 (key hyper): unknown key 'hyper'"},
        {"clock 2026-02-29T00:00\n",
         "line 1 (clock 2026-02-29T00:00): clock wants a local time like 2026-12-24T23:59:30"},
        {"clock 2026-12-24T24:00:00\n",
         "line 1 (clock 2026-12-24T24:00:00): clock wants a local time like 2026-12-24T23:59:30"},
        {"Tap A\n", "line 1 (Tap A): unknown command 'Tap'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Key names, unlike command names, match in any case. A name that is unknown or empty gives
// KeyCode::None, which the parser reports as an unknown key.
TEST(ScriptParse, KeyNamesAndLocalTimes) {
    EXPECT_EQ(Script::KeyNamed("back"), KeyCode::Escape);
    EXPECT_EQ(Script::KeyNamed("LEFT"), KeyCode::Left);
    EXPECT_EQ(Script::KeyNamed("enter"), KeyCode::Return);
    EXPECT_EQ(Script::KeyNamed("z"), KeyCode::Z);
    EXPECT_EQ(Script::KeyNamed("7"), KeyCode::Alpha7);
    EXPECT_EQ(Script::KeyNamed("f12"), KeyCode::F12);
    EXPECT_EQ(Script::KeyNamed("f13"), KeyCode::None);
    EXPECT_EQ(Script::KeyNamed(""), KeyCode::None);

    // Seconds may be left out and count as 0, and either a T or a space may part date and time.
    // 2028 is a leap year, so its 29 February is valid.
    EXPECT_EQ(WallClock::ParseIso("2028-02-29T12:30"), DateTime(2028, 2, 29, 12, 30, 0));
    EXPECT_EQ(WallClock::ParseIso("2026-12-24 23:59:59"), DateTime(2026, 12, 24, 23, 59, 59));
    // In order: no time, month 13, 31 April, minute 60, a zone suffix, a wrong separator, and no
    // date at all.
    for (const char* bad : {"2026-12-24", "2026-13-01T00:00", "2026-04-31T00:00", "2026-12-24T23:60",
                            "2026-12-24T23:59:30Z", "2026-12-24X23:59", "tomorrow"})
        EXPECT_FALSE(WallClock::ParseIso(bad)) << bad;
}

class WallClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is shared by the whole process and this lambda holds the fixture's pointer, so
        // TearDown must reset it before the fixture is gone.
        WallClock::SetSource([this] { return source; });
    }
    void TearDown() override { WallClock::Reset(); }
    DateTime source{2026, 6, 1, 8, 0, 0};
};

// Set keeps the distance to the source rather than a fixed time. Set to 23:59:30, the clock shows
// 23:59:40 once the source has moved 10 s, and Advance by 30 s carries it to 00:00:10 on the next
// day.
TEST_F(WallClockTest, SetAndAdvanceMoveNowWhichThenRunsOnWithItsSource) {
    WallClock::Set(DateTime(2026, 12, 24, 23, 59, 30));
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 24, 23, 59, 30));
    EXPECT_EQ(DateTime::Today(), DateTime(2026, 12, 24));
    source = source.AddSeconds(10);  // time passes
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 24, 23, 59, 40));
    WallClock::Advance(TimeSpan::FromSeconds(30));
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 25, 0, 0, 10));
    // UTC and local time give the same ticks under the replaced clock.
    EXPECT_EQ(DateTime::UtcNow().Ticks(), DateTime::Now().Ticks());
    // Reset drops the offset with the source.
    WallClock::Reset();
    // With the same source back in place, Now equals it exactly, which shows that the earlier 30 s
    // and the set time are gone.
    WallClock::SetSource([this] { return source; });
    EXPECT_EQ(DateTime::Now(), source);
}

// A probe of the frames: the keys and text that reached the input.
class InputProbe : public Copyable<InputProbe> {
public:
    std::vector<KeyCode> keysDown;
    void Update() override {
        // Key releases are left out, so one "key" line should add one entry.
        for (const KeyEvent& k : Engine::Get().input().keyEvents())
            if (k.down) keysDown.push_back(k.key);
    }
};

// Each test starts from the same canvas: OK, a disabled Cancel, two buttons with the same label,
// an input field, and a closed panel that covers them all when opened. The order of creation
// matters, because the control list is compared in that order and the panel has to lie on top.
class ScriptRun : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Canvas* canvas = MakeCanvas("Canvas");
        ok = MakeButton("OKButton", canvas->gameObject(), "OK", {0, 300});
        // The panel does not exist yet at this point. The lambda captures this and reads the
        // member at the click, by which time SetUp has filled it.
        ok->onClick.Add([this] {
            ++okClicks;
            panel->SetActive(true);
        });
        Button* cancel = MakeButton("CancelButton", canvas->gameObject(), "Cancel", {0, 100});
        cancel->SetInteractable(false);
        MakeButton("Twin1", canvas->gameObject(), "Twin", {-300, -100});
        MakeButton("Twin2", canvas->gameObject(), "Twin", {300, -100});
        Image* box = MakeImage("Field", canvas->gameObject(), {600, 100}, {0, -300});
        field = box->gameObject()->AddComponent<InputField>();
        auto* fieldText = RectTransform::Create("Text", box->gameObject())->gameObject()->AddComponent<Text>();
        field->textComponent = fieldText;
        // A panel over everything, closed at first: what the OK button opens.
        panel = MakeImage("Panel", canvas->gameObject(), {1080, 1920})->gameObject();
        MakeButton("CloseButton", panel, "Close", {0, -600})->onClick.Add([this] {
            ++closeClicks;
            panel->SetActive(false);
        });
        panel->SetActive(false);
        probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
        // One frame with the finished scene before a test sends its first tap.
        driver->Step();
    }
    // The label sits in a child Text stretched over the button. That text is what tap-text looks
    // for, while tap goes by the object names on the path, so the two can differ, as with OKButton
    // and "OK".
    Button* MakeButton(const std::string& name, GameObject* parent, const std::string& label, Vec2 pos) {
        Image* img = MakeImage(name, parent, {400, 120}, pos);
        auto* b = img->gameObject()->AddComponent<Button>();
        RectTransform* t = RectTransform::Create("Label", img->gameObject());
        t->Stretch();
        t->gameObject()->AddComponent<Text>()->text = label;
        return b;
    }
    Button* ok = nullptr;
    int okClicks = 0, closeClicks = 0;
    InputField* field = nullptr;
    GameObject* panel = nullptr;
    InputProbe* probe = nullptr;
};

TEST_F(ScriptRun, TapsByPathAndByLabelThroughThePlayersInput) {
    // An empty string from RunScript means that every line ran; otherwise it holds the message of
    // the line that failed.
    EXPECT_EQ(driver->RunScript("tap-text OK\n"), "");
    EXPECT_EQ(okClicks, 1);
    EXPECT_TRUE(panel->activeSelf());
    // The panel now covers the OK button: a tap would not reach it.
    EXPECT_EQ(driver->RunScript("tap Canvas/OKButton\n"),
              "line 1 (tap Canvas/OKButton): the object is inactive or covered: a tap does not reach it");
    // A label search passes over covered controls, so the same hidden button now fails as not
    // found, not as covered.
    EXPECT_EQ(driver->RunScript("tap-text OK\n"), "line 1 (tap-text OK): no control a tap can reach shows \"OK\"");
    EXPECT_EQ(okClicks, 1);
}

TEST_F(ScriptRun, AFailingLineStopsTheScriptAndIsNamed) {
    struct Case {
        const char* script;
        const char* failure;
    };
    // The cases share one scene and run in order, so a case that changes it would affect those
    // after it. Two controls with one label are an error, not a choice of the first, and a dump
    // fails because no dump function is passed.
    const Case cases[] = {
        {"tap-text Cancel\n",
         "line 1 (tap-text Cancel): the control showing \"Cancel\" (Canvas/CancelButton) is not "
         "interactable"},
        {"tap-text Twin\n", "line 1 (tap-text Twin): 2 controls show \"Twin\": Canvas/Twin1 Canvas/Twin2"},
        {"text abc\n", "line 1 (text abc): no input field has the focus (tap one first)"},
        {"dump a.json\n", "line 1 (dump a.json): this run cannot take dumps"},
        // Last: its first line opens the panel over the others.
        {"tap Canvas/OKButton\n# then\ntap Canvas/Nothing\ntap Canvas/Panel/CloseButton\n",
         "line 3 (tap Canvas/Nothing): no object at this path"},
    };
    for (const Case& c : cases) EXPECT_EQ(driver->RunScript(c.script), c.failure) << c.script;
    // One OK click proves that the lines before the bad one did run; no Close click proves that
    // the script ended there.
    EXPECT_EQ(okClicks, 1) << "only the last case's first line tapped OK";
    EXPECT_EQ(closeClicks, 0) << "no line after the failing one ran";
}

// An object that exists but stays inactive and a path with no object both run into the same 20 s
// limit, with different messages. The limit is measured on the engine's clock, not in real time.
TEST_F(ScriptRun, WaitUntilWaitsForTheObjectAndTimesOutInGameTime) {
    const double start = engine().clock().time();
    EXPECT_EQ(driver->RunScript("wait-until Canvas/Panel/CloseButton\n"),
              "line 1 (wait-until Canvas/Panel/CloseButton): the object did not become active and reachable within "
              "20 s of game time");
    EXPECT_NEAR(engine().clock().time() - start, 20.0, 0.1);
    EXPECT_EQ(driver->RunScript("wait-until Canvas/Nowhere\n"),
              "line 1 (wait-until Canvas/Nowhere): no object at this path within 20 s of game time");

    const double before = engine().clock().time();
    EXPECT_EQ(driver->RunScript("wait 1.5\ntap-text OK\nwait-until Canvas/Panel/CloseButton\ntap-text Close\n"), "");
    // The wait takes 1.5 s and the other lines about four frames of 1/30 s, 1.633 s in all. The
    // tolerance of 0.05 s is one and a half frames, so two extra frames would fail.
    EXPECT_NEAR(engine().clock().time() - before, 1.5 + 4.0 / 30.0, 0.05);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(closeClicks, 1);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ScriptRun, KeysAndTextReachTheFrameAndTheFocusedField) {
    // The tap on the field has to come before the text line, which fails when no field has the
    // focus.
    EXPECT_EQ(driver->RunScript("key back\nkey left\ntap Canvas/Field\ntext 한글 ok\n"), "");
    // "back" arrives as Escape. The list is compared whole, so a doubled key, or one made by the
    // text line, would fail here.
    EXPECT_EQ(probe->keysDown, (std::vector<KeyCode>{KeyCode::Escape, KeyCode::Left}));
    EXPECT_EQ(field->text(), "한글 ok");
}

TEST_F(ScriptRun, ClockLinesSetAndMoveTheWallClock) {
    EXPECT_EQ(driver->RunScript("clock 2026-12-24T23:59:30\nadvance-clock 45\n"), "");
    const DateTime now = DateTime::Now();
    // 23:59:30 plus 45 s is 00:00:15 on the next day. The clock goes on in real time between the
    // script and this read, hence a lower bound and a minute of slack instead of equality.
    EXPECT_GE(now, DateTime(2026, 12, 25, 0, 0, 15));
    EXPECT_LT(now, DateTime(2026, 12, 25, 0, 1, 15));  // then it runs on in real time
}

TEST_F(ScriptRun, ScreenshotsAndDumpsGoToTheirFiles) {
    const std::filesystem::path dir = MakeTempDir("ob-script");
    std::vector<std::filesystem::path> dumps;
    const std::string script =
        "screenshot " + (dir / "shot.png").string() + "\ndump " + (dir / "d.json").string() + "\n";
    // The dump function gets the path from the script, and its true counts as success. It only
    // notes the path, so no d.json is written; the screenshot is a real file.
    EXPECT_EQ(driver->RunScript(script,
                                [&](const std::filesystem::path& f, std::string&) {
                                    dumps.push_back(f);
                                    return true;
                                }),
              "");
    EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 1000u);
    EXPECT_EQ(dumps, (std::vector<std::filesystem::path>{dir / "d.json"}));
    // shot.png is a file by now, so nothing can be written beneath it. Only the start of the
    // message is checked: rfind with position 0 gives 0 just when the text begins with that
    // prefix.
    EXPECT_EQ(
        driver->RunScript("screenshot " + (dir / "shot.png").string() + "/inside\n").rfind("line 1 (screenshot ", 0),
        0u);
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRun, ControlsListWhatATapReachesWithLabelsAndRectangles) {
    auto paths = [&] {
        std::vector<std::string> out;
        for (const UiControl& c : ReachableControls(engine()))
            out.push_back(c.path + "|" + c.Label() + "|" + (c.interactable ? "on" : "off"));
        return out;
    };
    // Cancel is listed although it is disabled, as "off", since a tap does reach it. The field's
    // label is empty because nothing has been typed, and the closed panel's button is missing.
    EXPECT_EQ(paths(), (std::vector<std::string>{"Canvas/OKButton|OK|on", "Canvas/CancelButton|Cancel|off",
                                                 "Canvas/Twin1|Twin|on", "Canvas/Twin2|Twin|on", "Canvas/Field||on"}));
    // The first entry is OKButton, as the list above has shown.
    const UiControl ok = ReachableControls(engine())[0];
    // 400 x 120 reference pixels at (0, 300) from the centre: half that in screen pixels.
    EXPECT_NEAR(ok.screen.x, 270 - 100, 0.5);
    // The screen is 540 x 960 with y going up from the bottom. The button's centre is at 480 + 300
    // / 2 = 630, and half its height of 60 less gives the lower edge, 600; likewise the left edge
    // is 270 - 100 = 170.
    EXPECT_NEAR(ok.screen.y, 480 + 150 - 30, 0.5);
    EXPECT_NEAR(ok.screen.width, 200, 0.5);
    EXPECT_NEAR(ok.screen.height, 60, 0.5);
    panel->SetActive(true);
    driver->Step();
    // The open panel fills the canvas, so of all the controls only its own button is left.
    EXPECT_EQ(paths(), (std::vector<std::string>{"Canvas/Panel/CloseButton|Close|on"}));
}

}  // namespace
}  // namespace ob::test
