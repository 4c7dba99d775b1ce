/*
 * Loads the text table once and answers lookups from it. Start catches a table error and keeps it,
 * while a direct call to ReadLocalizeData lets it reach the caller. Lookups do not load the table
 * themselves.
 */
#include "frame/LocalizeController.h"

#include "data/DataController.h"
#include "data/TableLoader.h"
#include "platform/core/Log.h"

namespace ob {

OrderedMap<std::string, LocalizeData> LocalizeController::ReadTable() {
    OrderedMap<std::string, LocalizeData> list;
    TableLoader::Load<LocalizeData>("LocaleData", list, [](const LocalizeData& d) { return d.ID; });
    TableLoader::RequireRows("LocaleData", list);
    return list;
}

void LocalizeController::ReadLocalizeData() {
    if (_read) return;
    _localizeDataList = ReadTable();
    // Set only after ReadTable returns, so a read that threw can be tried again.
    _read = true;
}

void LocalizeController::Start() {
    try {
        ReadLocalizeData();
    } catch (const TableError& e) {
        Log::Error(e.what());
        _loadError = e;
    }
}

std::string LocalizeController::GetText(const std::string& localizeCode) const {
    if (localizeCode.empty()) return {};
    return GetText(localizeCode, DataController::Instance()->Language());
}

std::string LocalizeController::GetText(const std::string& localizeCode, int language) const {
    if (localizeCode.empty()) return {};
    auto it = _localizeDataList.find(localizeCode);
    // An unknown code comes back unchanged, so a missing row is visible on screen.
    if (it == _localizeDataList.end()) return localizeCode;
    return language == KoreanLanguageCode ? it->second.korean : it->second.english;
}

}  // namespace ob
