// A full disk during play: the player is told once, in the chosen language, the old files stay
// whole, and the progress is written at the next save once there is room again.
#include "e2e/E2EScenes.h"

#include <cerrno>

#include "data/BinaryStream.h"
#include "frame/LocalizeController.h"
#include "frame/SaveFailureNotice.h"
#include "platform/io/AtomicFile.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"

namespace ob::test {
namespace {

constexpr const char* kNotice = "SaveFailureNotice/Panel";

TEST_F(GameFlow, AFullDiskIsToldOnceAndTheProgressSavedWhenThereIsRoom) {
    for (const int language : {10, 23}) {
        Reset();
        BootToHome();
        DataController* data = DataController::Instance();
        data->SetLanguage(language);
        const int goldBefore = data->playerData.gold;
        ASSERT_FALSE(Shown(kNotice));

        AtomicFile::SetWriteFaultForTests([](const std::filesystem::path&) { return ENOSPC; });
        data->GetGold(250);
        d->Step(3);
        ASSERT_TRUE(Shown(kNotice));
        const std::string text = d->Get<Text>(std::string(kNotice) + "/Message")->text;
        EXPECT_EQ(text, LocalizeController::Instance()->GetText("13220", language));
        EXPECT_NE(text.find(language == 23 ? "저장하지 못했어요" : "could not be saved"), std::string::npos) << text;
        Shot(std::string("save-failed-notice-") + (language == 23 ? "ko" : "en"));
        data->GetGold(5);
        QuestController::Instance()->SaveDailyRecordData();
        auto* notice = d->Find("SaveFailureNotice")->GetComponent<SaveFailureNotice>();
        EXPECT_EQ(notice->timesShown(), 1) << "once, not at every save";
        d->StepSeconds(notice->showSeconds + 0.5);
        EXPECT_FALSE(Shown(kNotice)) << "it goes by itself";
        // The file on disk is the last one written before the disk filled.
        auto stored = BinaryStream::Load<PlayerData>(d->dataDir(), "PlayerData");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->gold, goldBefore);

        // Room again: a save of another file writes the kept progress too.
        AtomicFile::SetWriteFaultForTests(nullptr);
        QuestController::Instance()->SaveDailyRecordData();
        d->Step(1);  // saves are written at the end of the frame
        stored = BinaryStream::Load<PlayerData>(d->dataDir(), "PlayerData");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->gold, goldBefore + 255);
        EXPECT_FALSE(BinaryStream::HasUnsaved());
        d->Step(2);
        EXPECT_FALSE(Shown(kNotice));
    }
}

}  // namespace
}  // namespace ob::test
