// The pooled list of the achievement panel, one box per chain; same pooling as the quest list.
#pragma once

#include <vector>

#include "frame/CustomScrollView.h"
#include "platform/core/Ref.h"

namespace ob {

class AchievementBox;

class AchievementScrollView : public Copyable<AchievementScrollView, CustomScrollView> {
public:
    Ref<AchievementBox> item;  // the template, never shown
    Ref<GameObject> poolTransform;
    std::vector<Ref<AchievementBox>> achiveBoxPoolList;
    std::vector<Ref<AchievementBox>> achiveBoxList;

    AchievementBox* GetUnusedItemBox();
    void ReturnToPool(AchievementBox* target);
    void ReturnAllToPool();

    std::string TypeName() const override { return "AchievementScrollView"; }
};

}  // namespace ob
