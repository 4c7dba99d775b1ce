/*
 * Pins down the results of a set of static helpers, mostly through tables of inputs and expected
 * outputs: short numbers, times, decimal texts, colour tags and placeholders. The two tests on
 * object placement and canvas coordinates need a running engine, so they create a test driver
 * first.
 */
#include "frame/Function.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

TEST(Function, GetCharNumber) {
    // The next unit starts at a hundred of the current one, so 99999 is still 99.9K but 100000 is
    // 0.1M. Digits past the first decimal are cut, not rounded, and a zero decimal is dropped, as
    // in 7K.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {7000, "7K"},
        {1234, "1.2K"},
        {99999, "99.9K"},
        {100000, "0.1M"},
        {2500000, "2.5M"},
        {12345678, "12.3M"},
        {100000000, "0.1G"},
        {5000000000LL, "5G"},
        {-5, "-5"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(Function::GetCharNumber(value), text) << value;
}

TEST(Function, SecToFullTime) {
    // 7199 is 1 x 3600 + 59 x 60 + 59. A negative input keeps its sign in the parts.
    const std::pair<long long, FullTime> cases[] = {
        {59, {0, 0, 59}}, {60, {0, 1, 0}}, {3600, {1, 0, 0}}, {7199, {1, 59, 59}}, {-30, {0, 0, -30}},
    };
    for (auto [sec, want] : cases) EXPECT_EQ(Function::SecToFullTime(sec), want) << sec;
    EXPECT_EQ(Function::SecToFullTime(std::string_view("3661")), (FullTime{1, 1, 1}));
    // The fraction is dropped: 90.7 s gives 1 minute 30 seconds, not 31.
    EXPECT_EQ(Function::SecToFullTime(TimeSpan::FromSeconds(90.7)), (FullTime{0, 1, 30}));
    EXPECT_EQ(Function::SecToFullTime(std::string_view("soon")), (FullTime{})) << "not a number: nothing to show";
}

TEST(Function, FloatToDigitString) {
    struct Case {
        float value;
        int count;
        const char* text;
    };
    // A count above 0 fixes the number of decimals, with halves rounded away from zero (0.125 to
    // 0.13) and no minus on a result of zero. A count of 0 means the plain form, not rounding to a
    // whole number: 2.5 stays 2.5, and eight digits switch to an exponent.
    const Case cases[] = {
        {12.345f, 1, "12.3"}, {0.25f, 2, "0.25"}, {2.0f, 1, "2.0"},           {0.125f, 2, "0.13"},
        {-1.5f, 0, "-1.5"},   {2.5f, 0, "2.5"},   {1234567.0f, 0, "1234567"}, {12345678.0f, 0, "1.234568E+07"},
        {9.96f, 1, "10.0"},   {-0.04f, 1, "0.0"}, {3.0f, 3, "3.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Function::FloatToDigitString(c.value, c.count), c.text) << c.value;
}

TEST(Function, ColorRichText) {
    EXPECT_EQ(Function::GetColorRichText("OK", Color(0, 1, 0, 1)), "<color=#00FF00FF>OK</color>");
    EXPECT_EQ(Function::GetColorRichText("닉네임", Color::FromBytes(238, 93, 82)), "<color=#EE5D52FF>닉네임</color>");
    // A colour given as text goes into the tag as it is, with no alpha added and its letter case
    // kept.
    EXPECT_EQ(Function::GetColorRichText("x", "12ab34"), "<color=#12ab34>x</color>");
}

TEST(Function, CopiedTemplatePlacement) {
    test::TestDriver d;
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().localPosition = {5, 5, 0};
    GameObject* tmpl = GameObject::Create("Template");
    tmpl->transform().localPosition = {1, 2, 0};
    tmpl->transform().localEulerAngles = {0, 0, 45};
    tmpl->transform().localScale = {3, 3, 1};

    GameObject* reset = Function::CreateCopiedObject("Reset", *tmpl, parent, false, true);
    EXPECT_EQ(reset->name, "Reset");
    EXPECT_EQ(reset->parent(), parent);
    // The copy's local position is zero, so its world position is the parent's.
    EXPECT_EQ(reset->transform().position(), (Vec3{5, 5, 0}));
    EXPECT_EQ(reset->transform().localEulerAngles, Vec3::Zero());
    EXPECT_EQ(reset->transform().localScale, Vec3::One());

    GameObject* kept = Function::CreateCopiedObject("Kept", *tmpl, parent);
    EXPECT_EQ(kept->transform().localPosition, (Vec3{1, 2, 0}));
    EXPECT_EQ(kept->transform().localEulerAngles, (Vec3{0, 0, 45}));

    // Without a parent the template's offset and 45 degree turn are dropped, even with the default
    // arguments.
    GameObject* root = Function::CreateCopiedObject("Root", *tmpl, nullptr);
    EXPECT_EQ(root->transform().position(), Vec3::Zero());
    EXPECT_EQ(root->transform().rotationZ(), 0);
}

TEST(Function, MousePositionToCanvasSpace) {
    test::TestDriver d;
    GameObject* root = GameObject::Create("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    d.Step();
    // The canvas covers the screen: its centre is the screen's centre.
    const Vec2 centre = Function::MousePositionToCanvasSpace(*canvas, {270, 480});
    const Vec2 corner = Function::MousePositionToCanvasSpace(*canvas, {0, 0});
    // Comparing two points leaves out where the canvas origin lies: half the screen width, 270
    // pixels, divided by the scale.
    EXPECT_NEAR(centre.x - corner.x, 540.0f / canvas->scaleFactor() / 2, 1.0f);
    EXPECT_NEAR(centre.y - corner.y, 960.0f / canvas->scaleFactor() / 2, 1.0f);
}

TEST(Function, FormatPlaceholders) {
    // Three values fill {0} to {2}; {3} has no value and stays as written.
    EXPECT_EQ(Function::Format("{0} + {1} = {2}{3}", {"1", "2", "3"}), "1 + 2 = 3{3}");
}

}  // namespace
}  // namespace ob
