// HeadlessScreenshot: draws the current frame's draw list (the RenderSystem's, as built at the
// last Render hook) with the software renderer and writes it as PNG, for tests, reviewers and
// the automation mode. Call it between Engine steps; the picture is the list's size (the
// screen size in ApplicationInfo). A RenderSystem must exist (create it after the Engine).
#pragma once

#include <filesystem>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"

namespace ob {

class HeadlessScreenshot {
public:
    // The current frame into `out` (resized). False with `error` when there is no render system.
    static bool Render(Texture& out, std::string* error = nullptr);
    // The current frame as a PNG file (parent folders are created).
    static bool Save(const std::filesystem::path& png, std::string* error = nullptr);
    // Any list, for callers that build their own.
    static bool Save(const DrawList& list, const std::filesystem::path& png, std::string* error = nullptr);
};

}  // namespace ob
