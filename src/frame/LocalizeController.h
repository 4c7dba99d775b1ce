// LocalizeController: turns text codes ("13116") into the shown Korean or English text from the
// "LocaleData" table. Language code 23 selects Korean, every other code English; there is no
// fallback from an empty text to the other language. A Singleton; the table is read before its
// first frame (or earlier through ReadLocalizeData), and until then every code shows as itself.
#pragma once

#include <optional>
#include <string>

#include "data/LocalizeData.h"
#include "data/OrderedMap.h"
#include "data/TableError.h"
#include "platform/core/Singleton.h"

namespace ob {

class LocalizeController : public Singleton<LocalizeController> {
public:
    static constexpr int KoreanLanguageCode = 23;

    // Uses the data controller's current language.
    std::string GetText(const std::string& localizeCode) const;
    std::string GetText(const std::string& localizeCode, int language) const;

    // Reads the table now (once); a defect throws TableError.
    void ReadLocalizeData();
    // The table as read from the resources; a defect (or no rows) throws TableError.
    static OrderedMap<std::string, LocalizeData> ReadTable();
    bool IsRead() const { return _read; }
    // The defect that stopped the read in Start, if any (the start-up shows it).
    const std::optional<TableError>& LoadError() const { return _loadError; }

protected:
    void Start() override;

private:
    OrderedMap<std::string, LocalizeData> _localizeDataList;
    bool _read = false;
    std::optional<TableError> _loadError;
};

}  // namespace ob
