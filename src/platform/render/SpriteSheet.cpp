/*
 * Turns a JSON description and its picture into named sprites and clips. Load reads the file,
 * opens the picture beside it and passes the text on to Parse, which checks it and builds the
 * sheet. Frames are built before clips, since clips refer to frames by name and share the same
 * sprite objects. A failed check or a JSON error yields a null pointer and a message in the
 * optional error string, so a half-built sheet is not handed out.
 */
#include "platform/render/SpriteSheet.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace ob {

namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::Load(const std::filesystem::path& jsonFile, std::string* error) {
    std::ifstream in(jsonFile, std::ios::binary);
    if (!in) {
        Fail(error, "cannot open " + jsonFile.string());
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string imageName = jsonFile.stem().string() + ".png";
    try {
        // This first parse only finds the picture's name, because Parse needs the texture's size
        // to check the frames; Parse then reads the same text again.
        const auto j = nlohmann::json::parse(text);
        if (j.contains("image") && j["image"].is_string()) imageName = j["image"].get<std::string>();
    } catch (const std::exception& e) {
        Fail(error, jsonFile.string() + ": " + e.what());
        return nullptr;
    }
    // The picture sits beside the JSON; a name with folders in it is not followed.
    const std::filesystem::path imageFile = jsonFile.parent_path() / std::filesystem::path(imageName).filename();
    std::string why;
    auto texture = Texture::OpenPng(imageFile, &why);
    if (!texture) {
        Fail(error, jsonFile.string() + ": " + why);
        return nullptr;
    }
    auto sheet = Parse(text, std::move(texture), jsonFile.string(), error);
    // Replaces the texture's name, which Parse set, with the JSON file's own.
    if (sheet) sheet->_name = jsonFile.stem().string();
    return sheet;
}

std::shared_ptr<SpriteSheet> SpriteSheet::Parse(std::string_view json, TexturePtr texture, std::string_view source,
                                                std::string* error) {
    const std::string where(source);
    if (!texture) {
        Fail(error, where + ": no picture");
        return nullptr;
    }
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->_texture = texture;
    sheet->_name = texture->name;
    try {
        const auto j = nlohmann::json::parse(json);
        sheet->_pixelsPerUnit = j.value("pixelsPerUnit", 100.0f);
        // Refused here because Sprite::Create would silently put 100 in place of a zero or
        // negative value.
        if (!(sheet->_pixelsPerUnit > 0)) {
            Fail(error, where + ": pixelsPerUnit must be positive");
            return nullptr;
        }
        if (!j.contains("frames") || !j["frames"].is_array()) {
            Fail(error, where + ": no frames");
            return nullptr;
        }
        for (const auto& f : j["frames"]) {
            // at() throws when a key is missing and get() when the type is wrong; the catch below
            // turns both into the error message.
            const std::string name = f.at("name").get<std::string>();
            const float x = f.at("x").get<float>(), y = f.at("y").get<float>();
            const float w = f.at("w").get<float>(), h = f.at("h").get<float>();
            // Touching the edge is allowed: in a picture 64 pixels wide, x = 48 with w = 16
            // passes, since 64 is not greater than 64, while x = 49 fails.
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > texture->width() || y + h > texture->height()) {
                Fail(error, where + ": frame \"" + name + "\" lies outside the picture");
                return nullptr;
            }
            if (sheet->_byName.count(name)) {
                Fail(error, where + ": frame \"" + name + "\" appears twice");
                return nullptr;
            }
            auto sprite = Sprite::Create(texture, {x, y, w, h}, {f.value("pivotX", 0.5f), f.value("pivotY", 0.5f)},
                                         sheet->_pixelsPerUnit, name);
            sheet->_sprites.push_back(sprite);
            sheet->_byName.emplace(name, std::move(sprite));
        }
        if (j.contains("clips")) {
            for (const auto& [clipName, c] : j["clips"].items()) {
                Clip clip;
                clip.name = clipName;
                clip.fps = c.value("fps", 12.0f);
                clip.loop = c.value("loop", true);
                // An empty array makes a clip without frames, but a missing "frames" throws and
                // fails the whole sheet.
                for (const auto& frame : c.at("frames")) {
                    auto sprite = sheet->Get(frame.get<std::string>());
                    if (!sprite) {
                        Fail(error, where + ": clip \"" + clipName + "\" names unknown frame \"" +
                                        frame.get<std::string>() + "\"");
                        return nullptr;
                    }
                    clip.frames.push_back(std::move(sprite));
                }
                sheet->_clips.emplace(clipName, std::move(clip));
            }
        }
    } catch (const std::exception& e) {
        Fail(error, where + ": " + e.what());
        return nullptr;
    }
    return sheet;
}

SpritePtr SpriteSheet::Get(std::string_view frameName) const {
    auto it = _byName.find(frameName);
    return it == _byName.end() ? nullptr : it->second;
}

// The pointer leads into the sheet's own map, so it must not outlive the sheet; a sprite from Get
// is shared and may.
const SpriteSheet::Clip* SpriteSheet::GetClip(std::string_view clipName) const {
    auto it = _clips.find(clipName);
    return it == _clips.end() ? nullptr : &it->second;
}

}  // namespace ob
