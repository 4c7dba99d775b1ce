/*
 * Rasterizes a draw list on the CPU and, for the Save overloads, hands the picture to SavePng. The
 * overload without a list passes on the current RenderSystem's list, so both saves share the size
 * check.
 */
#include "platform/backend/headless/HeadlessScreenshot.h"

#include <system_error>

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SoftwareRenderer.h"

namespace ob {

bool HeadlessScreenshot::Render(Texture& out, std::string* error) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) {
        if (error) *error = "no render system: create ob::RenderSystem after the engine";
        return false;
    }
    SoftwareRenderer renderer;
    renderer.Render(rs->drawList(), out);
    return true;
}

bool HeadlessScreenshot::Save(const DrawList& list, const std::filesystem::path& png, std::string* error) {
    // A list without a positive width and height is refused before any folder or file is touched.
    if (list.width() <= 0 || list.height() <= 0) {
        if (error) *error = "the draw list has no size (no frame was drawn yet)";
        return false;
    }
    Texture picture;
    SoftwareRenderer renderer;
    renderer.Render(list, picture);
    std::error_code ec;
    // A bare file name has no parent folder to create. The error_code overload keeps a failed
    // creation from throwing; the outcome reported is SavePng's.
    if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
    return picture.SavePng(png, error);
}

bool HeadlessScreenshot::Save(const std::filesystem::path& png, std::string* error) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) {
        if (error) *error = "no render system: create ob::RenderSystem after the engine";
        return false;
    }
    return Save(rs->drawList(), png, error);
}

}  // namespace ob
