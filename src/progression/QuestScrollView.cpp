/*
 * Binds the shared box_pool helpers to this view's template, content, pool and in-use list; a
 * return needs only the pool's transform and the in-use list.
 */
#include "progression/QuestScrollView.h"

#include "progression/BoxPool.h"
#include "progression/QuestBox.h"

namespace ob {

QuestBox* QuestScrollView::GetUnusedQuestBox() {
    return box_pool::GetUnused<QuestBox>("QuestBox", item.get(), content.get(), questBoxPoolList, questBoxList);
}

void QuestScrollView::ReturnToPool(QuestBox* target) { box_pool::Return(target, poolTransform.get(), questBoxList); }

void QuestScrollView::ReturnAllToPool() { box_pool::ReturnAll(poolTransform.get(), questBoxList); }

}  // namespace ob
