// The asset folder: tables, pictures, sounds and animation files, addressed by resource path
// without extension ("Datas/PlanetData", "Sprites/Planets/Planet01"). The app sets the root at
// start-up (flag, environment, beside the executable or the install prefix); tests point it at
// the build tree. Resource paths are relative and may not climb out of the root.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ob {

class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // Looks for a usable asset folder: `explicitRoot` if given, else $OB_ASSETS, else an "assets"
    // folder beside the executable or above it (build trees), else <prefix>/share/orbit-breaker/assets.
    // A folder counts when it has a "Datas" subfolder. Returns nullopt when none is found.
    static std::optional<std::filesystem::path> Locate(const std::filesystem::path& executable,
                                                       const std::filesystem::path& explicitRoot = {});

    // The file of a resource path with the first extension that exists (each with its dot, ".png").
    // Rejects absolute paths and ".." parts.
    static std::optional<std::filesystem::path> Find(std::string_view resourcePath,
                                                     std::initializer_list<const char*> extensions);
    static bool IsSafeResourcePath(std::string_view resourcePath);

    // Whole file as bytes; false when missing or unreadable.
    static bool ReadText(std::string_view resourcePath, std::initializer_list<const char*> extensions,
                         std::string& out);
    static bool ReadFile(const std::filesystem::path& file, std::string& out);
};

}  // namespace ob
