/*
 * Finds the asset folder and maps resource names to files below it. Locate only returns a
 * candidate; the folder takes effect once it is passed to SetRoot, and Find then searches under
 * it. ReadText chains Find and ReadFile, so names given to it pass the path check first.
 */
#include "platform/io/Resources.h"

#include <cstdlib>
#include <fstream>

namespace ob {
namespace {
std::filesystem::path& RootRef() {
    static std::filesystem::path root;
    return root;
}

// The "Datas" subfolder is what marks an asset folder. The error code overload turns an unreadable
// path into false instead of an exception.
bool IsAssetFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p / "Datas", ec);
}
}  // namespace

void Resources::SetRoot(std::filesystem::path root) { RootRef() = std::move(root); }
const std::filesystem::path& Resources::Root() { return RootRef(); }

std::optional<std::filesystem::path> Resources::Locate(const std::filesystem::path& executable,
                                                       const std::filesystem::path& explicitRoot) {
    // An explicit folder is final: if it does not qualify, nothing else is tried. An unsuitable
    // OB_ASSETS, by contrast, falls through to the search below.
    if (!explicitRoot.empty()) {
        if (IsAssetFolder(explicitRoot)) return explicitRoot;
        return std::nullopt;
    }
    if (const char* env = std::getenv("OB_ASSETS"); env && *env) {
        if (IsAssetFolder(env)) return std::filesystem::path(env);
    }
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::weakly_canonical(executable, ec).parent_path();
    // Checks the executable's own folder and up to four parents. For /usr/bin/app the second round
    // looks below /usr, where the "share" layout matches an installed tree.
    for (int up = 0; up < 5 && !dir.empty(); ++up) {
        if (IsAssetFolder(dir / "assets")) return dir / "assets";
        if (IsAssetFolder(dir / "share/orbit-breaker/assets")) return dir / "share/orbit-breaker/assets";
        // The file system root is its own parent, which ends the climb early.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

bool Resources::IsSafeResourcePath(std::string_view resourcePath) {
    if (resourcePath.empty()) return false;
    const std::filesystem::path p{std::string(resourcePath)};
    if (p.is_absolute() || resourcePath.front() == '/' || resourcePath.front() == '\\') return false;
    // Compares whole path components, so "a/../b" is refused while "a..b" is allowed.
    for (const auto& part : p)
        if (part == "..") return false;
    return resourcePath.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath,
                                                     std::initializer_list<const char*> extensions) {
    if (!IsSafeResourcePath(resourcePath)) return std::nullopt;
    std::error_code ec;
    for (const char* ext : extensions) {
        // The extension is appended, not substituted, so "v1.2" with ".png" becomes "v1.2.png".
        // The first extension in the list that names a regular file wins.
        std::filesystem::path file = RootRef() / (std::string(resourcePath) + ext);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

bool Resources::ReadFile(const std::filesystem::path& file, std::string& out) {
    // Opened at the end so that tellg gives the size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Read straight into the string at its size: a music file is megabytes, and a stream copy
    // of it cost a frame of its own.
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    // An empty file succeeds with an empty string. `out` is assigned only after a complete read.
    if (size > 0 && !in.read(bytes.data(), size)) return false;
    out = std::move(bytes);
    return true;
}

bool Resources::ReadText(std::string_view resourcePath, std::initializer_list<const char*> extensions,
                         std::string& out) {
    auto file = Find(resourcePath, extensions);
    return file && ReadFile(*file, out);
}

}  // namespace ob
