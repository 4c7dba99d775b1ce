/*
 * Ties the shared box_pool helpers to this view's template, parent objects and lists.
 */
#include "progression/AchievementScrollView.h"

#include "progression/AchievementBox.h"
#include "progression/BoxPool.h"

namespace ob {

AchievementBox* AchievementScrollView::GetUnusedItemBox() {
    return box_pool::GetUnused<AchievementBox>("AchieveBox", item.get(), content.get(), achiveBoxPoolList,
                                               achiveBoxList);
}

void AchievementScrollView::ReturnToPool(AchievementBox* target) {
    box_pool::Return(target, poolTransform.get(), achiveBoxList);
}

// Like ReturnToPool, works on the in-use list alone; achiveBoxPoolList is passed only when a box
// is taken.
void AchievementScrollView::ReturnAllToPool() { box_pool::ReturnAll(poolTransform.get(), achiveBoxList); }

}  // namespace ob
