// Whole-file writes that never leave a half-written file: the new content goes to a temporary
// file beside the target, is flushed and synced, then renamed over the target, and the folder is
// synced. A crash at any moment leaves either the old or the new content. Used by every save of
// the game (object files, the option file). Also moves unreadable files aside so that a default
// written in their place never destroys them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace ob {

class AtomicFile {
public:
    // Replaces `target` with `content`. On failure the target is untouched, `error` holds the
    // cause (std::errc::permission_denied for access rights) and `message` a readable text.
    static bool Write(const std::filesystem::path& target, std::string_view content, std::error_code* error = nullptr,
                      std::string* message = nullptr);

    // Reads the whole file; false when it is missing or unreadable.
    static bool Read(const std::filesystem::path& file, std::string& out, std::error_code* error = nullptr);

    // Renames `file` to "<name>.unreadable-<yyyyMMdd-HHmmss>" (with "-2", "-3"... when taken) in
    // the same folder. Returns the new path, or nullopt when the file is missing or the rename fails.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          std::string* message = nullptr);

    // The temporary file used while `target` is written.
    static std::filesystem::path TempPathFor(const std::filesystem::path& target);

    // For tests of a failing disk: while set, a write whose target makes `fault` return an errno
    // value (ENOSPC for a full disk) fails with it at the point where the data is written, as the
    // system call would; 0 lets the write go on. Empty clears it.
    static void SetWriteFaultForTests(std::function<int(const std::filesystem::path& target)> fault);
};

}  // namespace ob
