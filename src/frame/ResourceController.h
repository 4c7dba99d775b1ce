// Loads assets on demand by resource path and caches them per kind, for the life of the run:
// template objects, pictures, sub-pictures of picture sheets, sounds, animation controllers and
// fonts. A path whose asset does not exist is cached as none, so it is not tried again (fonts
// excepted). Template objects come from builders that scenes register under a path.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/anim/RuntimeAnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Singleton.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"

namespace ob {

class ResourceController : public Singleton<ResourceController> {
public:
    // Fills `root` (a new, inactive-hierarchy object named after the path's last part) as the
    // template at `path`.
    using TemplateBuilder = std::function<void(GameObject& root)>;
    static void RegisterObjectBuilder(const std::string& path, TemplateBuilder builder);
    static void ClearObjectBuilders();

    GameObject* GetObjectForKey(const std::string& filepath, bool isAutoCreate = true);
    SpritePtr GetSpriteForKey(const std::string& filepath, bool isAutoCreate = true);
    SpritePtr GetSpriteForKey(const std::string& atlasFilepath, const std::string& slicedSpriteName,
                              bool isAutoCreate = true);
    // Without this overload a literal second argument would pick the bool form.
    SpritePtr GetSpriteForKey(const std::string& atlasFilepath, const char* slicedSpriteName,
                              bool isAutoCreate = true) {
        return GetSpriteForKey(atlasFilepath, std::string(slicedSpriteName), isAutoCreate);
    }
    AudioClipPtr GetAudioClipForKey(const std::string& filePath, bool isAutoCreate = true);
    RuntimeAnimatorControllerPtr GetAnimatorControllerForKey(const std::string& filePath, bool isAutoCreate = true);
    std::shared_ptr<Font> GetFontForKey(const std::string& filepath, bool isAutoCreate = true);

    // Pixel size of the fonts this controller loads.
    static constexpr int kFontPixelSize = 48;

    // How many loads from the asset folder were tried (for the cache's tests and statistics).
    int loadAttempts() const { return _loadAttempts; }

    std::string TypeName() const override { return "ResourceController"; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using SheetMap = std::map<std::string, SpritePtr>;
    SpritePtr LoadSprite(const std::string& path);
    std::shared_ptr<SheetMap> LoadSheet(const std::string& path);
    GameObject* TemplateRoot();
    static void NotCached(const char* kind, const std::string& path);

    std::map<std::string, WeakRef<GameObject>> _objectList;
    std::map<std::string, SpritePtr> _spriteList;
    std::map<std::string, AudioClipPtr> _soundList;
    std::map<std::string, std::shared_ptr<SheetMap>> _spriteAtlasList;
    std::map<std::string, std::shared_ptr<Font>> _fontList;
    std::map<std::string, RuntimeAnimatorControllerPtr> _animatorControllerList;
    WeakRef<GameObject> _templateRoot;
    int _loadAttempts = 0;
};

}  // namespace ob
