/*
 * Checks that values from a JSON settings file come back as text, that unusable files are reported
 * with a message, and that resource paths leading out of the asset folder are refused. Each
 * settings test writes its text into a temporary folder through the fixture, loads it and asks for
 * values by key. The settings are static and outlast a test, so the fixture clears them at its
 * end.
 */
#include "platform/io/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/io/Resources.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

struct SettingsFixture : ::testing::Test {
    std::filesystem::path dir = test::MakeTempDir("ob-settings");
    ~SettingsFixture() override {
        Settings::Clear();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path Write(const std::string& text) {
        auto p = dir / "settings.json";
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before Load opens it.
        std::ofstream(p) << text;
        return p;
    }
};

TEST_F(SettingsFixture, ReadsTextsNumbersAndFlagsAndKeepsDefaults) {
    std::string error;
    ASSERT_TRUE(
        Settings::Load(Write(R"({"networkCheckUrl": "http://127.0.0.1:9/health", "port": 7350, "on": true})"), error))
        << error;
    EXPECT_EQ(Settings::Get(Settings::kNetworkCheckUrl), "http://127.0.0.1:9/health");
    EXPECT_EQ(Settings::Get("port"), "7350");
    EXPECT_EQ(Settings::Get("on"), "true");
    EXPECT_EQ(Settings::Get(Settings::kAdGameId, "orbit-breaker"), "orbit-breaker");
    Settings::Set(Settings::kAdGameId, "other");  // a flag overrides the file
    EXPECT_EQ(Settings::Get(Settings::kAdGameId, "orbit-breaker"), "other");
}

TEST_F(SettingsFixture, BadFilesAreClearErrors) {
    // Broken syntax, a list at the top level, and a nested value.
    for (const char* text : {"not json", "[1, 2]", R"({"a": {"nested": 1}})"}) {
        std::string error;
        EXPECT_FALSE(Settings::Load(Write(text), error)) << text;
        EXPECT_NE(error.find("settings"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Settings::Load(dir / "missing.json", error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST(Resources, RefusesPathsThatLeaveTheAssetFolder) {
    for (const char* bad : {"", "/etc/passwd", "../secrets", "Datas/../../x"})
        EXPECT_FALSE(Resources::IsSafeResourcePath(bad)) << bad;
    EXPECT_TRUE(Resources::IsSafeResourcePath("Datas/PlanetData"));
    EXPECT_FALSE(Resources::Find("../CMakeLists", {".txt"}));
}

}  // namespace
}  // namespace ob
