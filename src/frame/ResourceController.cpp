/*
 * Turns resource paths into shared assets, with one map per kind in front of the loaders. Each
 * getter follows the same path: return the cached entry, refuse with an error if `isAutoCreate` is
 * false, otherwise count an attempt, load and record the result. Templates are not read from files
 * but filled by registered builders under an inactive root. While the controller lives, animation
 * clips also get their sprites through it, by way of a resolver installed on waking.
 */
#include "frame/ResourceController.h"

#include <nlohmann/json.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "platform/render/Texture.h"

namespace ob {

namespace {

// A function-local static is built on first use, so builders can be registered before any
// controller exists and whatever the initialization order of other static objects. The map is
// shared by the whole program, not held per controller.
std::map<std::string, ResourceController::TemplateBuilder>& Builders() {
    static std::map<std::string, ResourceController::TemplateBuilder> builders;
    return builders;
}

// "UI/Icons/Coin" gives "Coin", and a path without a slash is returned whole.
std::string LastPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fonts the engine has without a file in the asset folder: every one is the game's own face.
bool IsBuiltInFontName(const std::string& name) {
    const std::string n = LastPart(name);
    return n == "NanumGothic" || n == "Arial" || n == "Arial.ttf" || n == "LegacyRuntime" || n == "LegacyRuntime.ttf" ||
           n == "Default";
}

}  // namespace

// A second registration under the same path replaces the first, but a template already made from
// the old builder stays in the cache of the controller.
void ResourceController::RegisterObjectBuilder(const std::string& path, TemplateBuilder builder) {
    Builders()[path] = std::move(builder);
}

void ResourceController::ClearObjectBuilders() { Builders().clear(); }

void ResourceController::Awake() {
    // Clip files name sprites as "Sheet/Path#Name" or a plain picture path; this cache serves both.
    AnimationClip::SetSpriteResolver([](const std::string& ref) -> SpritePtr {
        // The controller is looked up at each call instead of being captured, so the stored
        // function holds no pointer to one that may be gone.
        ResourceController* rc = ResourceController::Instance();
        const size_t hash = ref.find('#');
        if (hash == std::string::npos) return rc->GetSpriteForKey(ref, true);
        // The text is split at the first '#': "UI/Icons#Coin" asks the sheet "UI/Icons" for its
        // sub-picture "Coin".
        return rc->GetSpriteForKey(ref.substr(0, hash), ref.substr(hash + 1), true);
    });
}

void ResourceController::OnDestroy() {
    // The resolver is shared, so a surplus controller that is destroyed while another one is the
    // current instance must leave it in place.
    if (!instance || instance.get() == this) AnimationClip::SetSpriteResolver(nullptr);
}

void ResourceController::NotCached(const char* kind, const std::string& path) {
    Log::Error(std::string("ERROR!!! : ResourceController: ") + kind + " '" + path +
               "' was asked for without loading and is not loaded");
}

GameObject* ResourceController::TemplateRoot() {
    // Made on first need, and made again if the weak reference finds the earlier root destroyed.
    if (!_templateRoot) {
        GameObject* root = GameObject::Create("Templates", gameObject());
        // Templates sit under an inactive parent: they never run, their copies do.
        root->SetActive(false);
        _templateRoot = root;
    }
    return _templateRoot.get();
}

GameObject* ResourceController::GetObjectForKey(const std::string& filepath, bool isAutoCreate) {
    auto it = _objectList.find(filepath);
    // Being in the map is what counts, not being non-null: a path that had no builder when first
    // asked for keeps answering null, even if a builder is registered afterwards.
    if (it != _objectList.end()) return it->second.get();
    if (!isAutoCreate) {
        NotCached("template", filepath);
        return nullptr;
    }
    ++_loadAttempts;
    GameObject* made = nullptr;
    auto b = Builders().find(filepath);
    if (b != Builders().end() && b->second) {
        // The object is created directly under the inactive root, before the builder adds
        // anything, so nothing the builder attaches is ever active in the hierarchy while the
        // template is filled.
        made = GameObject::Create(LastPart(filepath), TemplateRoot());
        b->second(*made);
    }
    _objectList[filepath] = made;
    return made;
}

// A missing file gives null without a message, while a file that cannot be decoded is logged. The
// caller caches null in both cases.
SpritePtr ResourceController::LoadSprite(const std::string& path) {
    ++_loadAttempts;
    auto file = Resources::Find(path, {".png"});
    if (!file) return nullptr;
    std::string error;
    auto texture = Texture::OpenPng(*file, &error);
    if (!texture) {
        Log::Error("Picture " + path + ": " + error);
        return nullptr;
    }
    texture->name = LastPart(path);
    return Sprite::FromTexture(texture, texture->name);
}

SpritePtr ResourceController::GetSpriteForKey(const std::string& filepath, bool isAutoCreate) {
    auto it = _spriteList.find(filepath);
    if (it != _spriteList.end()) return it->second;
    if (!isAutoCreate) {
        NotCached("picture", filepath);
        return nullptr;
    }
    SpritePtr s = LoadSprite(filepath);
    _spriteList[filepath] = s;
    return s;
}

// Reads a JSON description, opens the one picture it refers to and cuts a sprite from it for each
// named frame. All sprites share that texture. Null means the description or the picture could not
// be used; a missing description is the one case that is not logged.
std::shared_ptr<ResourceController::SheetMap> ResourceController::LoadSheet(const std::string& path) {
    ++_loadAttempts;
    std::string text;
    if (!Resources::ReadText(path, {".json"}, text)) return nullptr;
    using nlohmann::json;
    // The last argument switches parse exceptions off, so malformed text yields a discarded value,
    // which the next check catches before any member is accessed.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("frames") || !doc.at("frames").is_array()) {
        Log::Error("Picture sheet " + path + ": not a sheet description");
        return nullptr;
    }
    // The picture sits beside its description.
    const size_t slash = path.rfind('/');
    // The slash is kept: "UI/Icons" gives "UI/", and a path without a folder gives an empty
    // prefix.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string image = doc.value("image", LastPart(path) + ".png");
    // Find is given the extension separately, so it is taken off here. For the sheet "UI/Icons"
    // without an "image" entry, "Icons.png" is cut to "Icons" and the file looked for is
    // "UI/Icons" with ".png".
    if (image.size() > 4 && image.compare(image.size() - 4, 4, ".png") == 0) image.resize(image.size() - 4);
    auto file = Resources::Find(folder + image, {".png"});
    std::string error;
    auto texture = file ? Texture::OpenPng(*file, &error) : nullptr;
    if (!texture) {
        Log::Error("Picture sheet " + path + ": picture " + folder + image + " " + (file ? error : "not found"));
        return nullptr;
    }
    texture->name = LastPart(path);
    const float ppu = doc.value("pixelsPerUnit", 100.0f);
    auto sheet = std::make_shared<SheetMap>();
    for (const json& f : doc.at("frames")) {
        // A frame without a name could never be asked for, so it is passed over and the rest of
        // the sheet still loads.
        if (!f.is_object() || !f.contains("name")) continue;
        const std::string name = f.value("name", std::string());
        const Rect rect{f.value("x", 0.0f), f.value("y", 0.0f), f.value("w", 0.0f), f.value("h", 0.0f)};
        const Vec2 pivot{f.value("pivotX", 0.5f), f.value("pivotY", 0.5f)};
        // The first frame of a name wins; a later one is logged and dropped instead of silently
        // replacing it.
        if (sheet->count(name)) {
            Log::Error("ERROR!!! : picture sheet " + path + " has two sub-pictures named " + name);
            continue;
        }
        (*sheet)[name] = Sprite::Create(texture, rect, pivot, ppu, name);
    }
    return sheet;
}

SpritePtr ResourceController::GetSpriteForKey(const std::string& atlasFilepath, const std::string& slicedSpriteName,
                                              bool isAutoCreate) {
    auto it = _spriteAtlasList.find(atlasFilepath);
    if (it == _spriteAtlasList.end()) {
        if (!isAutoCreate) {
            NotCached("picture sheet", atlasFilepath);
            return nullptr;
        }
        // A failed load is stored as a null sheet, so later requests stop at the check below
        // without reading the files again.
        it = _spriteAtlasList.emplace(atlasFilepath, LoadSheet(atlasFilepath)).first;
    }
    if (!it->second) return nullptr;
    auto s = it->second->find(slicedSpriteName);
    if (s == it->second->end()) {
        // Unknown names are not remembered, so each request for one logs again, though the sheet
        // itself is not reloaded.
        Log::Error("KeyError : Unknown Key(" + slicedSpriteName + ") in picture sheet " + atlasFilepath);
        return nullptr;
    }
    return s->second;
}

AudioClipPtr ResourceController::GetAudioClipForKey(const std::string& filePath, bool isAutoCreate) {
    auto it = _soundList.find(filePath);
    if (it != _soundList.end()) return it->second;
    if (!isAutoCreate) {
        NotCached("sound", filePath);
        return nullptr;
    }
    ++_loadAttempts;
    AudioClipPtr clip = AudioClip::Load(filePath);
    // A null clip is stored as well, which keeps a missing sound from being searched for at every
    // play.
    _soundList[filePath] = clip;
    return clip;
}

RuntimeAnimatorControllerPtr ResourceController::GetAnimatorControllerForKey(const std::string& filePath,
                                                                             bool isAutoCreate) {
    auto it = _animatorControllerList.find(filePath);
    if (it != _animatorControllerList.end()) return it->second;
    if (!isAutoCreate) {
        NotCached("animation controller", filePath);
        return nullptr;
    }
    ++_loadAttempts;
    RuntimeAnimatorControllerPtr rac = AnimationLoader::LoadController(filePath);
    _animatorControllerList[filePath] = rac;
    return rac;
}

std::shared_ptr<Font> ResourceController::GetFontForKey(const std::string& filepath, bool isAutoCreate) {
    auto it = _fontList.find(filepath);
    if (it != _fontList.end()) return it->second;
    if (!isAutoCreate) {
        NotCached("font", filepath);
        return nullptr;
    }
    // Counts every uncached request, including one answered by the built-in face. A font that
    // stays missing therefore raises the count on each call.
    ++_loadAttempts;
    std::shared_ptr<Font> font;
    if (auto file = Resources::Find(filepath, {".ttf", ".otf", ".ttc"})) {
        std::string error;
        font = Font::Load(*file, kFontPixelSize, &error);
        if (!font) Log::Error("Font " + filepath + ": " + error);
    }
    // A font file in the asset folder takes precedence; the default face steps in for the listed
    // names when there is no file or it failed to load. Other names stay null.
    if (!font && IsBuiltInFontName(filepath)) font = Font::GetDefault(kFontPixelSize);
    // Not cached when missing: a font may be installed later (the next call tries again).
    if (font) _fontList[filepath] = font;
    return font;
}

}  // namespace ob
