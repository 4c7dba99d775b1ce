// Getting a scene that is being built ready for its first frame, so that frame does not meet every
// new picture and letter at once: the pictures its visible parts show are announced to the
// decoder (decoded on its workers, or a slice a frame where there are none), and the letters of
// its visible texts are drawn into the glyph atlases of their faces, a share of the texts a frame;
// the atlases are then announced too, for the backend to make ready (upload, premultiply).
#pragma once

#include <cstddef>
#include <vector>

namespace ob {

class Scene;
class Text;

namespace scene_warm_up {

// Every picture shown by a visible image, sprite or raw image of `scene`, to the decoder.
void AnnouncePictures(const Scene& scene);

// The faces and letters of the visible texts of `scene`, made a few texts at a time. The faces
// stay loaded until the next warm-up begins (the texts then hold the ones they use).
class TextWarmer {
public:
    explicit TextWarmer(const Scene& scene);
    // Warms up to `texts` more texts.
    void Step(size_t texts);
    bool done() const { return _next >= _texts.size(); }
    // The glyph atlases of the faces the texts use, to the backend (once the texts are done).
    void AnnounceAtlases() const;
    size_t size() const { return _texts.size(); }

private:
    std::vector<Text*> _texts;
    size_t _next = 0;
};

}  // namespace scene_warm_up
}  // namespace ob
