// The planet album: every planet after the first in catalogue-index order, in scene-laid groups
// of slots, and the information card of a collected planet (picture, number, name and the four
// descriptive values as the table writes them).
#pragma once

#include <string>
#include <vector>

#include "data/PlanetData.h"
#include "frame/BackClosePanel.h"

namespace ob {

class CustomScrollView;
class DataForm;
class Image;
class PlanetCollectSet;
class SpriteStorage;
class SimpleBackClosablePanel;
class Text;

class PlanetCollectPanel : public Copyable<PlanetCollectPanel, BackClosePanel> {
public:
    Ref<SpriteStorage> _planetIconStorage;
    Ref<CustomScrollView> _scrollView;
    std::vector<Ref<PlanetCollectSet>> _collectSetArray;
    Ref<SimpleBackClosablePanel> _planetInfoPanel;
    Ref<Text> _planetNameText;
    Ref<Text> _planetIndexText;
    Ref<Text> _planetRVText;
    Ref<Text> _planetDText;
    Ref<Text> _planetWText;
    Ref<Text> _planetPSText;
    Ref<Image> _planetImage;

    void OpenPlanetInfoPanel(const DataForm& data);
    void OnTouchCloseButton();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override;

    // Planets ascending by catalogue index (those without one, -1, first; ties keep table order).
    static std::vector<PlanetData> SortedByIndex(const std::vector<const PlanetData*>& planets);
    // The card's number: the index with at least two digits.
    static std::string IndexText(int index);
    const std::vector<PlanetData>& allPlanetdataList() const { return _allPlanetdataList; }

    std::string TypeName() const override { return "PlanetCollectPanel"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    std::vector<PlanetData> _allPlanetdataList;
};

}  // namespace ob
