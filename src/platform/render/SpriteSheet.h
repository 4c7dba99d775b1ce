// SpriteSheet: one sheet picture cut into named sprites, with the suggested animation clips,
// as the asset baker writes them: "<Name>.png" and "<Name>.json" side by side (frames with
// rectangles from the top edge and pivots from the bottom-left, pixels per unit, clips with fps,
// loop and frame names). A frame outside the picture or a clip naming an unknown frame makes
// the whole sheet fail with a message naming the file and the entry.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"

namespace ob {

class SpriteSheet {
public:
    struct Clip {
        std::string name;
        float fps = 12;
        bool loop = true;
        std::vector<SpritePtr> frames;
    };

    // From the JSON file (the picture is the "image" entry beside it).
    static std::shared_ptr<SpriteSheet> Load(const std::filesystem::path& jsonFile, std::string* error = nullptr);
    // From JSON text and an already loaded picture; `source` names it in messages.
    static std::shared_ptr<SpriteSheet> Parse(std::string_view json, TexturePtr texture, std::string_view source,
                                              std::string* error = nullptr);

    const std::string& name() const { return _name; }
    const TexturePtr& texture() const { return _texture; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    // Frames in file order.
    const std::vector<SpritePtr>& sprites() const { return _sprites; }
    SpritePtr Get(std::string_view frameName) const;
    const Clip* GetClip(std::string_view clipName) const;
    const std::map<std::string, Clip, std::less<>>& clips() const { return _clips; }

private:
    std::string _name;
    TexturePtr _texture;
    float _pixelsPerUnit = 100;
    std::vector<SpritePtr> _sprites;
    std::map<std::string, SpritePtr, std::less<>> _byName;
    std::map<std::string, Clip, std::less<>> _clips;
};

}  // namespace ob
