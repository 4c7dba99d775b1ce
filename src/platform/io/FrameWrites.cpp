#include "platform/io/FrameWrites.h"

#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/io/AtomicFile.h"

namespace ob {
namespace {

struct Gathered {
    std::filesystem::path file;
    std::string bytes;
    FrameWrites::Done done;
};

struct State {
    std::vector<Gathered> queue;  // in the order of the first save of each file in the frame
    Engine* hooked = nullptr;     // the engine whose EndOfFrame step flushes
};

State& S() {
    static State state;
    return state;
}

// The flush joins the running engine's frame once; the engine's teardown runs it a last time
// and lets the next engine (tests make many) take it up again.
void HookInto(Engine& engine) {
    if (S().hooked == &engine) return;
    S().hooked = &engine;
    Engine* self = &engine;
    engine.AddHook(FramePhase::EndOfFrame, [self] {
        FrameWrites::Flush();
        if (self->tearingDown() && S().hooked == self) S().hooked = nullptr;
    });
}

}  // namespace

bool FrameWrites::Gathering() { return Engine::Exists() && !Engine::Get().tearingDown(); }

void FrameWrites::Put(const std::filesystem::path& file, std::string bytes, Done done) {
    HookInto(Engine::Get());
    for (auto& g : S().queue) {
        if (g.file == file) {
            g.bytes = std::move(bytes);
            g.done = std::move(done);
            return;
        }
    }
    S().queue.push_back(Gathered{file, std::move(bytes), std::move(done)});
}

void FrameWrites::Flush() {
    // Taken out first: a `done` may gather again (for the next frame) while this runs.
    std::vector<Gathered> batch;
    batch.swap(S().queue);
    for (auto& g : batch) {
        Result r;
        r.written = AtomicFile::Write(g.file, g.bytes, &r.error, &r.message);
        if (g.done) g.done(g.file, g.bytes, r);
    }
}

bool FrameWrites::Held(const std::filesystem::path& file, std::string& bytes) {
    for (const auto& g : S().queue) {
        if (g.file != file) continue;
        bytes = g.bytes;
        return true;
    }
    return false;
}

std::size_t FrameWrites::Pending() { return S().queue.size(); }

}  // namespace ob
