// Shared steps of the home-panel tests: a fixed wall clock (moved by the test), the panel
// paths, and finding the pooled box that shows a given quest.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/E2EScenes.h"
#include "platform/core/DateTime.h"
#include "platform/ui/RectTransform.h"

namespace ob::test {

class HomePanelFlow : public GameFlow {
protected:
    DateTime now{2026, 3, 14, 13, 0, 0, DateTimeKind::Local};

    void SetUp() override {
        GameFlow::SetUp();
        DateTime::SetNowOverride([this] { return now; });
        // Screenshots for reviewers in either language: OB_E2E_LANG=ko starts the player in Korean.
        if (const char* lang = std::getenv("OB_E2E_LANG"); lang && std::string(lang) == "ko") {
            DataController::Instance()->SetLanguage(23);
            DataController::Instance()->SaveOptionData();
        }
    }
    void TearDown() override {
        GameFlow::TearDown();
        DateTime::SetNowOverride(nullptr);
    }

    // A new process on `dataDir` (the driver's end clears the clock: set it again).
    void Restart(const std::filesystem::path& dataDir) {
        Reset(dataDir);
        DateTime::SetNowOverride([this] { return now; });
    }

    // Taps the centre of a component's rectangle (a box's own button among same-named copies).
    void TapRect(Component* c) {
        ASSERT_NE(c, nullptr);
        d->TapAt(c->GetComponent<RectTransform>()->WorldCenter());
        d->Step();
    }

    template <class Box>
    Box* BoxFor(const std::string& contentPath, const std::string& number) {
        GameObject* content = d->Find(contentPath);
        if (!content) return nullptr;
        for (int i = 0; i < content->transform().childCount(); ++i) {
            GameObject* o = content->transform().GetChild(i)->gameObject();
            auto* box = o->GetComponent<Box>();
            if (box && o->activeSelf() && box->_questData.number == number) return box;
        }
        return nullptr;
    }
};

}  // namespace ob::test
