// SurfacePresenter: shows frames in a window without a GPU renderer. The software renderer draws
// the frame into a kept picture; when only some items changed, only their rectangles are drawn
// anew (starting from a kept picture of the still items under the first changed one) and only
// those rectangles are copied to the window surface and shown (SDL_UpdateWindowSurfaceRects: on
// X11 a shared-memory image, so the cost is the changed pixels).
// Used when the GL renderer would itself be software (llvmpipe): there presenting a whole frame
// through GL costs far more than drawing the few changed items.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/sdl/Letterbox.h"
#include "platform/render/DrawList.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Texture.h"

namespace ob {

class SurfacePresenter {
public:
    enum class Choice { Auto, Software, Gpu };
    SurfacePresenter();
    // Whether a window with this choice and this SDL renderer (its info flags, its name, and for
    // GL renderers the GL_RENDERER string) should present through the window surface.
    static bool UseSurface(Choice choice, uint32_t rendererFlags, const std::string& rendererName,
                           const std::string& glRenderer);
    // The GL_RENDERER string of the renderer's current GL context ("" for other renderers).
    static std::string GlRendererOf(SDL_Renderer* renderer);

    // Draws `list` into the window's surface inside `box` (bars around it black) and shows it.
    // With `changed` (list pixels, bottom-left origin; DrawListStamp::ChangedAreas), only those
    // areas are drawn and shown, unless the surface is new or the frame's size differs;
    // `unchangedPrefix` is DrawListStamp::UnchangedPrefix of the same list. False when the
    // window has no surface.
    bool Present(SDL_Window* window, const DrawList& list, const Letterbox& box, const std::vector<Rect>* changed,
                 size_t unchangedPrefix = 0);
    // What Present does but for showing: draws into `surface` (any surface, a window's or one of
    // its format made alone) and leaves what is to be shown in shownRects(), or the whole surface
    // when wholeShown(). False when the surface cannot be locked.
    bool Draw(SDL_Surface* surface, const DrawList& list, const Letterbox& box, const std::vector<Rect>* changed,
              size_t unchangedPrefix = 0);
    bool wholeShown() const { return _wholeShown; }
    // Forgets the kept pictures: the next Present draws and shows everything.
    void Invalidate() {
        _valid = false;
        _underValid = false;
    }
    // Screen items (in drawing order) kept as a picture under the changed ones (0: none).
    size_t underItems() const { return _underValid ? _underCount : 0; }
    // The last full picture, list-sized, top row first (for screenshots).
    const Texture& frame() const { return _frame; }
    size_t redrawnPixels() const { return _redrawnPixels; }
    // The rectangles (surface pixels, top-left origin) the last Present showed.
    const std::vector<SDL_Rect>& shownRects() const { return _shown; }

    // The changed areas (list pixels, bottom-left origin, scaled by sx, sy) as rectangles of a
    // w x h picture (top-left origin), one pixel wider all round, overlapping ones merged (and
    // all merged into one when there are many).
    static void DirtyRects(const std::vector<Rect>& changes, int w, int h, float sx, float sy,
                           std::vector<SDL_Rect>& out);

private:
    void CopyToSurface(SDL_Surface* surface, const SDL_Rect& r, const Letterbox& box);
    // Frames the unchanged leading items stay the same before they are kept as a picture.
    static constexpr int kStillFrames = 8;
    // Pictures decoded ahead are made ready to draw (premultiplied, clear blocks found) a few a
    // frame, before the frame that first shows them.
    static void PrepareAhead();
    SoftwareRenderer _software;
    Texture _frame;
    Texture _under;  // the first _underCount screen items alone
    size_t _underCount = 0, _lastPrefix = 0;
    int _samePrefixFrames = 0;
    bool _underValid = false;
    std::vector<SDL_Rect> _dirty, _shown;
    SDL_Surface* _surface = nullptr;
    int _surfaceW = 0, _surfaceH = 0;
    int _boxX = -1, _boxY = -1, _boxW = 0, _boxH = 0;
    bool _valid = false, _wholeShown = false;
    size_t _redrawnPixels = 0;
};

}  // namespace ob
