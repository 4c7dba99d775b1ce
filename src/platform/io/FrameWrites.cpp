#include "platform/io/FrameWrites.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Settings.h"

namespace ob {
namespace {

struct Gathered {
    std::filesystem::path file;
    std::string bytes;
    FrameWrites::Done done;
};

struct Job {
    Gathered write;
    FrameWrites::Result result;
};

// One thread writing the jobs handed to it, one after the other, in the order they came. The
// jobs it finished stay at the front of the queue until the main thread takes them to tell their
// `done`s, so Held sees a write until its result is known.
class Writer {
public:
    ~Writer() { Stop(); }

    void Submit(std::vector<Gathered>& batch) {
        {
            std::lock_guard lock(_m);
            for (auto& g : batch) _jobs.push_back(Job{std::move(g), {}});
            if (!_thread.joinable()) {
                _stop = false;
                _thread = std::thread([this] { Run(); });
            }
        }
        _work.notify_one();
    }

    std::vector<Job> TakeFinished() {
        std::vector<Job> done;
        std::lock_guard lock(_m);
        done.reserve(_finished);
        for (; _finished > 0; --_finished) {
            done.push_back(std::move(_jobs.front()));
            _jobs.pop_front();
        }
        return done;
    }

    void WaitIdle() {
        std::unique_lock lock(_m);
        _idle.wait(lock, [this] { return _finished == _jobs.size(); });
    }

    // The newest bytes handed over for `file`.
    bool Held(const std::filesystem::path& file, std::string& bytes) {
        std::lock_guard lock(_m);
        for (auto it = _jobs.rbegin(); it != _jobs.rend(); ++it) {
            if (it->write.file != file) continue;
            bytes = it->write.bytes;
            return true;
        }
        return false;
    }

    std::size_t Size() {
        std::lock_guard lock(_m);
        return _jobs.size();
    }

    // Lets the thread finish what it has, then ends it.
    void Stop() {
        {
            std::lock_guard lock(_m);
            _stop = true;
        }
        _work.notify_one();
        if (_thread.joinable()) _thread.join();
    }

private:
    void Run() {
        std::unique_lock lock(_m);
        for (;;) {
            _work.wait(lock, [this] { return _stop || _finished < _jobs.size(); });
            if (_finished == _jobs.size()) return;
            // A deque keeps its elements in place as jobs are added behind and taken in front,
            // and the main thread neither changes nor takes a job before it is finished.
            Job& job = _jobs[_finished];
            lock.unlock();
            FrameWrites::Result r;
            r.written = AtomicFile::Write(job.write.file, job.write.bytes, &r.error, &r.message);
            lock.lock();
            job.result = std::move(r);
            if (++_finished == _jobs.size()) _idle.notify_all();
        }
    }

    std::mutex _m;
    std::condition_variable _work;
    std::condition_variable _idle;
    std::deque<Job> _jobs;      // handed over, in order; the first `_finished` are done
    std::size_t _finished = 0;  // guarded by _m, like everything above
    bool _stop = false;
    std::thread _thread;
};

struct State {
    std::vector<Gathered> queue;  // in the order of the first save of each file in the frame
    Engine* hooked = nullptr;     // the engine whose EndOfFrame step flushes
    bool threaded = false;        // that engine's writes go to the writer thread
    Writer writer;
};

State& S() {
    static State state;
    return state;
}

bool WriterThreadWanted() {
#ifdef __EMSCRIPTEN__
    return false;  // no threads in the browser build
#else
    return Settings::Get(Settings::kSaveWriter, "thread") != "sync";
#endif
}

// Tells the `done`s of the writes the writer finished, in the order they were written.
void TellFinished() {
    for (auto& job : S().writer.TakeFinished())
        if (job.write.done) job.write.done(job.write.file, job.write.bytes, job.result);
}

// The flush joins the running engine's frame once; the engine's teardown drains the writes a last
// time, ends the writer thread and lets the next engine (tests make many) take it up again.
void HookInto(Engine& engine) {
    if (S().hooked == &engine) return;
    S().hooked = &engine;
    S().threaded = WriterThreadWanted();
    Engine* self = &engine;
    engine.AddHook(FramePhase::EndOfFrame, [self] {
        if (!self->tearingDown()) {
            FrameWrites::Flush();
            return;
        }
        FrameWrites::Drain();
        S().writer.Stop();
        if (S().hooked == self) S().hooked = nullptr;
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
    // Told first: a `done` may gather again (a retry of a failed save), which then goes with
    // this frame's writes. The batch is taken out before the writes without a writer thread, whose
    // `done`s may gather for the next frame.
    TellFinished();
    std::vector<Gathered> batch;
    batch.swap(S().queue);
    if (batch.empty()) return;
    if (S().threaded) {
        S().writer.Submit(batch);
        return;
    }
    for (auto& g : batch) {
        Result r;
        r.written = AtomicFile::Write(g.file, g.bytes, &r.error, &r.message);
        if (g.done) g.done(g.file, g.bytes, r);
    }
}

void FrameWrites::Drain() {
    do {
        Flush();
        S().writer.WaitIdle();
        TellFinished();
    } while (!S().queue.empty() || S().writer.Size() > 0);
}

bool FrameWrites::Held(const std::filesystem::path& file, std::string& bytes) {
    for (const auto& g : S().queue) {
        if (g.file != file) continue;
        bytes = g.bytes;
        return true;
    }
    return S().writer.Held(file, bytes);
}

std::size_t FrameWrites::Pending() { return S().queue.size() + S().writer.Size(); }

}  // namespace ob
