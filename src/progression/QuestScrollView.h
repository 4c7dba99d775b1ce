// The pooled list of the quest panel: boxes are copies of a hidden template box; a box not in
// use is parked hidden under `poolTransform` and handed out again before any new copy is made.
#pragma once

#include <vector>

#include "frame/CustomScrollView.h"

namespace ob {

class QuestBox;

class QuestScrollView : public Copyable<QuestScrollView, CustomScrollView> {
public:
    WeakRef<QuestBox> item;  // the template, never shown
    WeakRef<GameObject> poolTransform;
    std::vector<WeakRef<QuestBox>> questBoxPoolList;
    std::vector<WeakRef<QuestBox>> questBoxList;

    QuestBox* GetUnusedQuestBox();
    void ReturnToPool(QuestBox* target);
    void ReturnAllToPool();

    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "QuestScrollView"; }
};

}  // namespace ob
