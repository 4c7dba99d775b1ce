/*
 * Fills the group's slots in list order; count is both the next slot's index and the number used.
 */
#include "progression/PlanetCollectSet.h"

#include "platform/core/GameObject.h"
#include "progression/PlanetCollectContent.h"

namespace ob {

void PlanetCollectSet::AddData(const PlanetData& data) {
    if (!IsAddable()) return;
    if (PlanetCollectContent* slot = contentList[static_cast<size_t>(count)]) slot->SetContent(data);
    // A null slot is counted too, so the group still moves on.
    ++count;
}

}  // namespace ob
