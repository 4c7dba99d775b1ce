/*
 * Checks when a text component turns its code into words: in its first frame, on a direct
 * Translate call, or through the controller that goes over a list of texts. The fixture reads the
 * locale table and picks Korean (23) before a text exists, because a code looked up in an unread
 * table comes back unchanged.
 */
#include "frame/CustomText.h"

#include <gtest/gtest.h>

#include "data/DataController.h"
#include "frame/CustomTextController.h"
#include "frame/LocalizeController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

struct CustomTextFixture : ::testing::Test {
    static test::TestDriver::Options Opts() {
        test::TestDriver::Options o;
        o.assets = test::SourceDir() / "tests/data/fixtures/tables/good";
        return o;
    }
    void SetUp() override {
        LocalizeController::Create()->ReadLocalizeData();
        DataController::Instance()->SetLanguage(23);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    CustomText* Make(const std::string& code, bool autoTranslation = true) {
        auto* t = RectTransform::Create("Text", canvas->gameObject())->gameObject()->AddComponent<CustomText>();
        t->localizeCode = code;
        t->autoTranslation = autoTranslation;
        return t;
    }
    test::TestDriver d{Opts()};
    Canvas* canvas = nullptr;
};

TEST_F(CustomTextFixture, TranslatesBeforeTheFirstFrame) {
    CustomText* t = Make("21101");
    EXPECT_EQ(t->text, "");
    d.Step();
    EXPECT_EQ(t->text, "냥이");
    // Translate stores the new code and changes the text at once, without a frame in between.
    t->Translate("13116");
    EXPECT_EQ(t->localizeCode, "13116");
    EXPECT_EQ(t->text, "토큰 |X|개");
    t->Translate("77777");  // unknown codes show as themselves
    EXPECT_EQ(t->text, "77777");
}

TEST_F(CustomTextFixture, ControllerRetranslatesOnlyAutomaticTexts) {
    CustomText* a = Make("21101");
    CustomText* fixed = Make("21101", false);
    fixed->text = "given";
    auto* controller = canvas->gameObject()->AddComponent<CustomTextController>();
    // Both texts are listed, so it is autoTranslation being false, not absence from the list, that
    // keeps "given" in place.
    controller->_textList = {a, fixed};
    d.Step();
    EXPECT_EQ(a->text, "냥이");
    EXPECT_EQ(fixed->text, "given");
    DataController::Instance()->SetLanguage(10);
    EXPECT_EQ(a->text, "냥이");  // shown texts change only when re-translated
    controller->TransateAllCustomText();
    EXPECT_EQ(a->text, "Kitty");
    EXPECT_EQ(fixed->text, "given");
}

}  // namespace
}  // namespace ob
