// One group of album slots, laid out by the scene and filled in order.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ob {

class GameObject;
class PlanetCollectContent;
class PlanetData;

class PlanetCollectSet : public Copyable<PlanetCollectSet> {
public:
    std::vector<Ref<PlanetCollectContent>> contentList;
    std::vector<Ref<GameObject>> contentLineList;
    int count = 0;

    bool IsAddable() const { return static_cast<size_t>(count) < contentList.size(); }
    void AddData(const PlanetData& data);

    std::string TypeName() const override { return "PlanetCollectSet"; }
};

}  // namespace ob
