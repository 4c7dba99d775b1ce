// Paths shared by the asset tests: the source tree (for ArtKeys.csv and the tables) and the
// build tree's baked asset folder. The environment may point elsewhere; otherwise the folders
// this test was built for are used.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ob::testing {

inline std::filesystem::path SourceDir() {
    const char* s = std::getenv("OB_SOURCE_DIR");
    return (s && *s) ? std::filesystem::path(s) : std::filesystem::path(OB_TOOLS_SOURCE_DIR);
}

inline std::filesystem::path BakedAssets() {
    const char* b = std::getenv("OB_BUILD_DIR");
    return ((b && *b) ? std::filesystem::path(b) : std::filesystem::path(OB_TOOLS_BUILD_DIR)) / "assets";
}

}  // namespace ob::testing
