// One slot of the planet album: a collected planet in colour with its name and tier stars and a
// button to its card; one not yet collected as a black silhouette with a lock and "???".
#pragma once

#include <string>
#include <vector>

#include "data/PlanetData.h"
#include "platform/core/Component.h"

namespace ob {

class Button;
class GameObject;
class Image;
class PlanetCollectPanel;
class SpriteStorage;
class Text;

class PlanetCollectContent : public Copyable<PlanetCollectContent> {
public:
    Ref<PlanetCollectPanel> _planetCollectPanel;
    Ref<SpriteStorage> _planetIconStorage;
    Ref<Image> _contentImage;
    Ref<GameObject> _contentLockImageObject;
    Ref<Button> _button;
    Ref<Text> _nameText;
    std::vector<Ref<GameObject>> _starImageObjectArray;
    PlanetData contentData;

    void SetContent(const PlanetData& data);
    void ShowPlanetInfo();
    bool isSet() const { return _isSet; }

    // The album's name of a planet: its text with every '|' as a line break.
    static std::string PlanetName(const PlanetData& data);

    std::string TypeName() const override { return "PlanetCollectContent"; }

protected:
    void OnEnable() override {
        if (_isSet) ShowCollectedState();
    }

private:
    void ShowCollectedState();

    bool _isSet = false;
};

}  // namespace ob
