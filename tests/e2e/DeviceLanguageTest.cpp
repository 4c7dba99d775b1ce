// A first start stores the device's language in the option file and shows its texts.
#include "e2e/E2EScenes.h"

#include <fstream>
#include <sstream>

#include "frame/LocalizeController.h"

namespace ob::test {
namespace {

TEST(DeviceLanguage, AFirstStartStoresTheDevicesLanguageCode) {
    const std::pair<const char*, int> cases[] = {
        {"ko_KR.UTF-8", 23}, {"en_US.UTF-8", 10}, {"ja_JP.UTF-8", 22}, {"fr_FR.UTF-8", 14}, {"C", 10}};
    for (const auto& [locale, code] : cases) {
        TestDriver::Options options = GameOptions();
        options.backend.locale = locale;
        TestDriver d(options);
        ASSERT_TRUE(d.LoadScene(0));
        d.Step(3);
        std::ifstream in(d.dataDir() / "Option.csv");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("Language," + std::to_string(code) + "\n"), std::string::npos) << locale << ":\n"
                                                                                                 << text.str();
        ASSERT_EQ(DataController::Instance()->Language(), code) << locale;
        // Only Korean shows Korean texts; every other language shows English.
        const std::string shown = LocalizeController::Instance()->GetText("13121");
        EXPECT_EQ(shown, LocalizeController::Instance()->GetText("13121", code == 23 ? 23 : 10)) << locale;
        EXPECT_NE(LocalizeController::Instance()->GetText("13121", 23),
                  LocalizeController::Instance()->GetText("13121", 10));
    }
}

}  // namespace
}  // namespace ob::test
