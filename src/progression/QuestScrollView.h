// The pooled list of the quest panel: boxes are copies of a hidden template box; a box not in
// use is parked hidden under `poolTransform` and handed out again before any new copy is made.
#pragma once

#include <vector>

#include "frame/CustomScrollView.h"
#include "platform/core/Ref.h"

namespace ob {

class QuestBox;

class QuestScrollView : public Copyable<QuestScrollView, CustomScrollView> {
public:
    Ref<QuestBox> item;  // the template, never shown
    Ref<GameObject> poolTransform;
    std::vector<Ref<QuestBox>> questBoxPoolList;
    std::vector<Ref<QuestBox>> questBoxList;

    QuestBox* GetUnusedQuestBox();
    void ReturnToPool(QuestBox* target);
    void ReturnAllToPool();

    std::string TypeName() const override { return "QuestScrollView"; }
};

}  // namespace ob
