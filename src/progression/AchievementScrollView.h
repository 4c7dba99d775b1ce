// The pooled list of the achievement panel, one box per chain; same pooling as the quest list.
#pragma once

#include <vector>

#include "frame/CustomScrollView.h"

namespace ob {

class AchievementBox;

class AchievementScrollView : public Copyable<AchievementScrollView, CustomScrollView> {
public:
    WeakRef<AchievementBox> item;  // the template, never shown
    WeakRef<GameObject> poolTransform;
    std::vector<WeakRef<AchievementBox>> achiveBoxPoolList;
    std::vector<WeakRef<AchievementBox>> achiveBoxList;

    AchievementBox* GetUnusedItemBox();
    void ReturnToPool(AchievementBox* target);
    void ReturnAllToPool();

    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "AchievementScrollView"; }
};

}  // namespace ob
