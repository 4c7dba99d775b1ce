// TextureDecoder: decodes the PNG files of textures opened with Texture::OpenPng ahead of their
// first use, so no frame decodes a folder of art at once. On the desktop two worker threads do
// it; where there are no threads (the browser build, or SetThreaded(false)) Pump decodes queued
// files on the main thread, a few at a time under a time budget, once a frame (RenderSystem
// calls it). A texture used before its turn decodes itself at once, or waits for the worker that
// is already on it: nothing ever draws blank. Prefetch, Pump and SetThreaded: main thread only.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace ob {

// One file's decode, shared by the texture that will take the pixels and the decoder's queue.
struct PngDecodeJob {
    std::filesystem::path file;
    int width = 0, height = 0;  // from the header; the decode must agree

    std::mutex mutex;
    std::condition_variable finished;
    enum class State { Queued, Running, Done } state = State::Queued;
    std::vector<uint8_t> pixels;
    // Set when queued for a window that draws on the CPU: the worker makes the premultiplied
    // copy and the clear blocks (Texture's drawn form) instead of handing on `pixels`.
    bool drawnForm = false;
    std::vector<uint32_t> premultiplied;
    std::vector<uint8_t> clearBlocks;
    bool opaque = false;
    std::string error;
    bool ok = false;

    // Decodes here if nobody has started yet; false (nothing done) otherwise.
    bool TryRun();
    // Decodes here unless another thread is on it, and returns once the job is done.
    void RunOrWait();
};

class TextureDecoder {
public:
    // Queues the texture's pixels for decoding before their first use. Nothing for a texture
    // whose pixels are in memory, that has no file, or that is queued already, and nothing at
    // all unless decoding ahead is on.
    static void Prefetch(const TexturePtr& texture);
    static void Prefetch(const SpritePtr& sprite) {
        if (sprite) Prefetch(sprite->texture);
    }
    // A texture made by code (a glyph atlas) that frames soon will show: handed to the backend
    // with the decoded ones (TakeDecoded), to be made ready before it is first drawn. Nothing
    // unless decoding ahead is on.
    static void AnnounceReady(const TexturePtr& texture);
    // Decoding ahead is for a backend that draws every frame (the window turns it on); without
    // one (headless) pictures decode only when something reads them, say for a screenshot.
    static void SetPrefetchEnabled(bool on);
    static bool PrefetchEnabled();
    // Without a worker: decodes queued files until `budgetSeconds` have passed (at least one
    // file when any is queued). With one: nothing to do.
    static void Pump(double budgetSeconds = kFrameBudget);
    // For a window that draws on the CPU: workers also turn what they decode into the software
    // renderer's form (premultiplied pixels and clear blocks), so no frame does it, and the
    // straight pixels are not kept. Main thread.
    static void SetDrawnFormAhead(bool on);
    // Files queued and not yet decoded.
    static size_t Pending();
    // Textures announced through Prefetch whose decode has finished since the last call (at
    // most `max`), for a backend that uploads them before their first frame. Main thread.
    static std::vector<TexturePtr> TakeDecoded(size_t max);
    // Whether workers decode (the default where threads exist). Turning them off finishes the
    // files they are on; what is queued then waits for Pump.
    static void SetThreaded(bool on);
    static bool Threaded();

    // Per frame, what the main thread spends decoding when there is no worker: a 900-pixel
    // planet is about 10 ms, so the frame stays well inside the 33 ms of 30 fps.
    static constexpr double kFrameBudget = 0.008;

    // Decodes a whole file; the size must be the header's. For the jobs and Texture.
    static bool DecodeFile(const std::filesystem::path& file, int width, int height, std::vector<uint8_t>& out,
                           std::string* error);
};

}  // namespace ob
