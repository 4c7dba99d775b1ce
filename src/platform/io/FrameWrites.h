// Whole-file writes gathered during a frame and done at its end: a file saved several times in
// one frame is written once, with the bytes of its last save, and files are written in the
// order they were first saved in the frame. The writes are atomic (AtomicFile::Write). The
// running engine does them in its EndOfFrame step and once more as it is torn down, so nothing
// saved is left behind; without a running engine (tools, tests, the teardown itself) nothing is
// gathered and callers write at once. Main thread only.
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
    // Told how the write of `bytes` to `file` went, on the main thread, at the end of the frame.
    using Done = std::function<void(const std::filesystem::path& file, const std::string& bytes, const Result&)>;

    // Whether a running engine does gathered writes at the end of its frame.
    static bool Gathering();
    // Gathers a write (Gathering() must hold); a later Put of the same file in the frame replaces
    // its bytes and its `done`, keeping its place in the order.
    static void Put(const std::filesystem::path& file, std::string bytes, Done done);
    // Writes everything gathered, in order, and tells each `done`.
    static void Flush();
    // The bytes gathered for `file` in this frame, if any: what a load must read, since they are
    // newer than the file on disk.
    static bool Held(const std::filesystem::path& file, std::string& bytes);
    // Files gathered and not written yet.
    static std::size_t Pending();
};

}  // namespace ob
