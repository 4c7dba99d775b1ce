/*
 * Decodes PNG textures before they are needed, on worker threads or, where there are none, on the
 * main thread inside Pump. Prefetch creates a job that the texture, the queue and the announced
 * list share; whoever first moves it from Queued to Running does the decode, so a worker and a
 * texture that needs its pixels now can compete for it. TakeDecoded later hands on the textures
 * whose jobs are done. The queue and each job have their own mutex; where both are held, the
 * queue's is taken first.
 */
#include "platform/render/TextureDecoder.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define OB_DECODE_THREADS 1
#else
#define OB_DECODE_THREADS 0
#endif

namespace ob {

namespace {

// Decodes the file into the room `makeRoom(bytes)` gives (RGBA rows from the top; asked for 0 bytes
// again when the decode fails).
template <typename MakeRoom>
bool DecodeInto(const std::filesystem::path& file, int width, int height, MakeRoom makeRoom, std::string* error) {
    // Failures up to the size check return before `makeRoom` is called, so the caller's buffer is
    // left as it was.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    png_image image;
    // libpng's simplified reader needs the struct zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        if (error) *error = file.string() + ": " + (image.message[0] ? image.message : "not a PNG");
        return false;
    }
    // Set after the header is read, since that call fills in the file's own format; the read below
    // converts to four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
        png_image_free(&image);
        if (error) *error = file.string() + ": picture changed size since it was opened";
        return false;
    }
    // Widened before multiplying, so the product is not computed in int: 900 x 900 asks for
    // 3,240,000 bytes.
    void* room = makeRoom(static_cast<size_t>(width) * height * 4);
    // A row stride of 0 means tightly packed rows, which is the size asked for above.
    if (!png_image_finish_read(&image, nullptr, room, 0, nullptr)) {
        if (error) *error = file.string() + ": " + (image.message[0] ? image.message : "corrupt PNG");
        png_image_free(&image);
        makeRoom(0);
        return false;
    }
    return true;
}

}  // namespace

bool TextureDecoder::DecodeFile(const std::filesystem::path& file, int width, int height, std::vector<uint8_t>& out,
                                std::string* error) {
    return DecodeInto(
        file, width, height,
        [&out](size_t bytes) {
            out.resize(bytes);
            return static_cast<void*>(out.data());
        },
        error);
}

// Claims the job under its lock, decodes with the lock released, then publishes everything under
// the lock again.
bool PngDecodeJob::TryRun() {
    {
        // Test and change share one lock, so exactly one caller gets past this point for a job.
        std::lock_guard<std::mutex> lock(mutex);
        if (state != State::Queued) return false;
        state = State::Running;
    }
    // Results go into locals, so threads that only want to read the state do not wait for a whole
    // decode.
    std::vector<uint8_t> decoded;
    std::string why;
    std::vector<uint32_t> drawn;
    std::vector<uint8_t> blocks;
    bool allOpaque = false;
    bool good = false;
    if (drawnForm) {
        // Decoded straight into the drawn form's buffer and premultiplied there: a large
        // picture never has two copies at once.
        good = DecodeInto(
            file, width, height,
            [&drawn](size_t bytes) {
                // One 32-bit element per pixel; the call with 0 after a failed decode empties the
                // buffer.
                drawn.resize(bytes / 4);
                return static_cast<void*>(drawn.data());
            },
            &why);
        if (good) {
            Texture::PremultiplyInPlace(drawn.data(), drawn.size());
            // The pointer starts at the fourth byte of the first pixel, where the decode put
            // alpha.
            Texture::FindClearBlocks(reinterpret_cast<const uint8_t*>(drawn.data()) + 3, width, height, blocks,
                                     allOpaque);
        }
    } else {
        good = TextureDecoder::DecodeFile(file, width, height, decoded, &why);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        pixels = std::move(decoded);
        premultiplied = std::move(drawn);
        clearBlocks = std::move(blocks);
        opaque = allOpaque;
        error = std::move(why);
        // A failed decode ends in Done as well, so waiters always wake; `ok` and `error` tell them
        // how it went.
        ok = good;
        state = State::Done;
    }
    finished.notify_all();
    return true;
}

// When TryRun refuses, the job is running or done; the wait tests the state first, so a finished
// job returns at once.
void PngDecodeJob::RunOrWait() {
    if (TryRun()) return;
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return state == State::Done; });
}

namespace {

// The queue and its workers. The queue holds jobs only; a texture gone before its turn leaves a
// job nobody takes, which the workers skip (its only owner is then the queue).
class Queue {
public:
    ~Queue() { Stop(); }

    void Push(std::shared_ptr<PngDecodeJob> job) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }

    // The next job worth doing, or null when the queue is empty.
    std::shared_ptr<PngDecodeJob> Pop() {
        std::lock_guard<std::mutex> lock(_mutex);
        return PopLocked();
    }

    // Counts queued jobs that still have another owner, plus those workers have taken out. A job
    // its texture decoded itself may still sit in the deque, hence the look at its state.
    size_t Size() {
        std::lock_guard<std::mutex> lock(_mutex);
        size_t n = 0;
        for (const auto& j : _jobs) {
            if (j.use_count() <= 1) continue;
            std::lock_guard<std::mutex> jobLock(j->mutex);
            if (j->state == PngDecodeJob::State::Queued) ++n;
        }
        return n + _running;
    }

    bool threaded() const { return _threaded; }

    void SetThreaded(bool on) {
        if (on == _threaded) return;
        // Joins the workers but leaves the deque alone, so Pump can go on with what is queued.
        if (!on) Stop();
        _threaded = on;
        if (on) Start();
    }

    void EnsureStarted() {
#if OB_DECODE_THREADS
        if (_threaded && _workers.empty()) Start();
#endif
    }

private:
    std::shared_ptr<PngDecodeJob> PopLocked() {
        while (!_jobs.empty()) {
            // Moved, not copied: a copy left in the deque would add an owner, and an abandoned job
            // would count 2 and look wanted.
            std::shared_ptr<PngDecodeJob> job = std::move(_jobs.front());
            _jobs.pop_front();
            if (job.use_count() > 1) return job;  // else its texture is gone
        }
        return nullptr;
    }

    void Start() {
#if OB_DECODE_THREADS
        // Cleared first, or workers started after an earlier Stop would quit at once.
        _quit = false;
        // hardware_concurrency may return 0, which would wrap round in the subtraction below. One
        // or two cores give one worker, three or more give two.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned n = std::clamp(cores - 1, 1u, 2u);
        for (unsigned i = 0; i < n; ++i) _workers.emplace_back([this] { Work(); });
#endif
    }

    void Stop() {
#if OB_DECODE_THREADS
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Set under the lock, so a worker between testing the condition and falling asleep
            // cannot miss the wake-up.
            _quit = true;
        }
        _wake.notify_all();
        for (auto& t : _workers) t.join();
        _workers.clear();
#endif
    }

#if OB_DECODE_THREADS
    void Work() {
        for (;;) {
            std::shared_ptr<PngDecodeJob> job;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [this] { return _quit || !_jobs.empty(); });
                // Quitting comes before queued work: a worker finishes the job it is on, but takes
                // no other.
                if (_quit) return;
                job = PopLocked();
                if (!job) continue;
                // Raised under the same lock as the removal, so Size does not lose the job between
                // the two.
                ++_running;
            }
            // Returns at once if the texture claimed the job after it was taken from the queue.
            job->TryRun();
            std::lock_guard<std::mutex> lock(_mutex);
            --_running;
        }
    }
    std::vector<std::thread> _workers;
    bool _threaded = true;
#else
    bool _threaded = false;
#endif
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::shared_ptr<PngDecodeJob>> _jobs;
    size_t _running = 0;
    bool _quit = false;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

bool g_prefetch = false;
bool g_drawnForm = false;

// Announced textures and their jobs, until TakeDecoded hands them on (main thread only).
struct Announced {
    // Weak, so being announced does not keep a texture alive.
    std::weak_ptr<Texture> texture;
    std::shared_ptr<PngDecodeJob> job;
};
std::vector<Announced>& TheAnnounced() {
    static std::vector<Announced> list;
    return list;
}

}  // namespace

void TextureDecoder::SetPrefetchEnabled(bool on) { g_prefetch = on; }

void TextureDecoder::SetDrawnFormAhead(bool on) { g_drawnForm = on; }

bool TextureDecoder::PrefetchEnabled() { return g_prefetch; }

// The job's fields are filled in before anything else can reach it, because TryRun reads them
// without the lock.
void TextureDecoder::Prefetch(const TexturePtr& texture) {
    if (!g_prefetch || !texture || !texture->NeedsDecode()) return;
    auto job = std::make_shared<PngDecodeJob>();
    job->file = texture->sourceFile();
    job->width = texture->width();
    job->height = texture->height();
    job->drawnForm = g_drawnForm;
    // A refused job goes neither into the list nor into the queue.
    if (!texture->SetPendingDecode(job)) return;
    TheAnnounced().push_back({texture, job});
    Queue& q = TheQueue();
    q.EnsureStarted();
    q.Push(std::move(job));
}

void TextureDecoder::AnnounceReady(const TexturePtr& texture) {
    if (!g_prefetch || !texture) return;
    auto& list = TheAnnounced();
    // A texture already listed, by Prefetch or an earlier call, stays listed once.
    for (const Announced& a : list)
        if (a.texture.lock() == texture) return;
    // A job that is done already: nothing to decode, only to hand on.
    auto job = std::make_shared<PngDecodeJob>();
    job->state = PngDecodeJob::State::Done;
    job->ok = true;
    list.push_back({texture, std::move(job)});
}

void TextureDecoder::Pump(double budgetSeconds) {
    Queue& q = TheQueue();
    if (q.threaded()) return;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(budgetSeconds);
    while (auto job = q.Pop()) {
        job->TryRun();
        // Checked after the job, so a budget of 8 ms and a picture that takes 10 ms still make
        // progress, one file a call.
        if (Clock::now() >= until) break;
    }
}

size_t TextureDecoder::Pending() { return TheQueue().Size(); }

// Takes finished entries in order and closes the gaps in one pass. With max 1 and A done, B
// running, C done: A is returned, B and C move to slots 0 and 1, and the list shrinks to 2.
std::vector<TexturePtr> TextureDecoder::TakeDecoded(size_t max) {
    std::vector<TexturePtr> out;
    auto& list = TheAnnounced();
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Announced& a = list[i];
        TexturePtr tex = a.texture.lock();
        if (!tex) continue;  // gone: dropped
        bool done;
        {
            std::lock_guard<std::mutex> lock(a.job->mutex);
            done = a.job->state == PngDecodeJob::State::Done;
        }
        // Failed decodes count as done and are handed on too.
        if (done && out.size() < max) {
            out.push_back(std::move(tex));
            continue;
        }
        if (kept != i) list[kept] = std::move(a);
        ++kept;
    }
    list.resize(kept);
    return out;
}

void TextureDecoder::SetThreaded(bool on) {
#if !OB_DECODE_THREADS
    // Start is empty in this build, so a true here would make Pump return early with no worker to
    // decode anything.
    on = false;
#endif
    TheQueue().SetThreaded(on);
}

bool TextureDecoder::Threaded() { return TheQueue().threaded(); }

}  // namespace ob
