/*
 * Adds "shopVideo" from the daily record and "options" from the player's settings; each is left
 * out when its controller does not exist.
 */
#include "app/ShopOptionsDump.h"

#include <cmath>

#include "data/DataController.h"
#include "platform/core/DateTime.h"
#include "progression/QuestController.h"
#include "progression/ShopPanel.h"

namespace ob {

void DumpShopAndOptions(nlohmann::json& j) {
    if (QuestController::Exists()) {
        const DailyRecordData& daily = QuestController::Instance()->DailyRecordData();
        // The wait is rounded up below: 0.2 seconds left shows as 1, so 0 is not reported while
        // some wait remains.
        const double wait = ShopPanel::AdsWaitSeconds(daily, DateTime::Now(), ShopPanel::kAdsWaitSec);
        j["shopVideo"] = {{"remainingToday", ShopPanel::kDailyAds - daily.dailyAdsCount},
                          {"secondsToWait", static_cast<long long>(std::ceil(wait))}};
    }
    if (DataController::Exists()) {
        const DataController* data = DataController::Instance();
        j["options"] = {{"bgmVolume", data->BGMVolume()},
                        {"sfxVolume", data->SFXVolume()},
                        {"language", data->Language()},
                        {"vibration", data->Vibration()}};
    }
}

}  // namespace ob
