// The stored claim record of quests and achievements (file "QuestData"): for each claimed quest
// number, the local time its reward was claimed.
#pragma once

#include <string>

#include "data/DataForm.h"
#include "data/OrderedMap.h"
#include "data/nrbf/Graph.h"
#include "data/nrbf/GraphBuilder.h"
#include "platform/core/DateTime.h"

namespace ob {

class ClearQuestData : public DataForm {
public:
    static constexpr const char* ClassName = "ClearQuestData";

    OrderedMap<std::string, DateTime> questClearDictionary;

    void Remove(const std::string& index) { questClearDictionary.erase(index); }
    // Records the claim now (or at `clearTime`), replacing an earlier one.
    void AddClear(const std::string& index) { AddClear(index, DateTime::Now()); }
    void AddClear(const std::string& index, const DateTime& clearTime) {
        questClearDictionary.insert_or_assign(index, clearTime);
    }
    bool IsClear(const std::string& index) const { return questClearDictionary.contains(index); }
    // The claim time, or the smallest date-time when there is none.
    DateTime GetClearTime(const std::string& index) const {
        auto it = questClearDictionary.find(index);
        return it == questClearDictionary.end() ? DateTime::MinValue() : it->second;
    }

    // Keys, times and kinds, in order.
    bool SameContent(const ClearQuestData& o) const;

    void ToNrbf(nrbf::GraphBuilder& builder) const;
    static ClearQuestData FromNrbf(const nrbf::Graph& graph);
};

}  // namespace ob
