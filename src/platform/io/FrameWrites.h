// Whole-file writes gathered during a frame and done after it: a file saved several times in one
// frame is written once, with the bytes of its last save, and files are written in the order they
// were first saved in the frame. The writes are atomic (AtomicFile::Write).
//
// The running engine hands each frame's writes, in its EndOfFrame step, to one writer thread that
// does them one after the other in the order they were handed over (so the order of saves holds
// across files and frames), keeping the syncs and renames off the main thread. How each went is
// told on the main thread, at the end of a later frame. Without threads (the browser build, or
// the setting "saveWriter" set to "sync" before the engine starts) the writes are done at once in
// the EndOfFrame step, as they always were. As the engine is torn down, everything gathered or
// handed over is written and told before it goes, so nothing saved is left behind. Without a
// running engine (tools, tests, the teardown itself) nothing is gathered and callers write at once.
// Main thread only (the writer thread is internal).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace ob {

class FrameWrites {
public:
    struct Result {
        bool written = false;
        std::error_code error;
        std::string message;
    };
    // Told how the write of `bytes` to `file` went, on the main thread, at the end of a frame.
    using Done = std::function<void(const std::filesystem::path& file, const std::string& bytes, const Result&)>;

    // Whether a running engine does gathered writes at the end of its frame.
    static bool Gathering();
    // Gathers a write (Gathering() must hold); a later Put of the same file in the frame replaces
    // its bytes and its `done`, keeping its place in the order.
    static void Put(const std::filesystem::path& file, std::string bytes, Done done);
    // Tells the `done` of every write the writer finished, then hands what was gathered to the
    // writer (or, without a writer thread, writes it in order and tells each `done`).
    static void Flush();
    // Flush, then waits until the writer has nothing left and every `done` is told (again while
    // the `done`s gather more): the engine's teardown, and tests that look at the disk.
    static void Drain();
    // The newest bytes of `file` not known to be on disk yet: gathered in this frame, or handed to
    // the writer and not yet told. What a load must read, since they are newer than the file.
    static bool Held(const std::filesystem::path& file, std::string& bytes);
    // Files gathered or handed to the writer whose `done` is not told yet.
    static std::size_t Pending();
};

}  // namespace ob
