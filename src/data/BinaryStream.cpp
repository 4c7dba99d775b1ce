#include "data/BinaryStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/FrameWrites.h"

namespace ob {
namespace {

// The development log line (development builds only), as the frame layer's Function::Log writes it.
void DevLog(const std::string& content) {
#ifndef OB_RELEASE
    Log::Debug(content, "dev");
#else
    (void)content;
#endif
}

struct Unsaved {
    std::map<std::filesystem::path, std::string> files;  // full path to the bytes still to write
    bool told = false;                                   // SaveFailed raised for this run of failures
};

Unsaved& Kept() {
    static Unsaved kept;
    return kept;
}

// Kept saves whose folder is gone have nowhere to go any more.
void DropHomeless() {
    auto& files = Kept().files;
    for (auto it = files.begin(); it != files.end();) {
        std::error_code ec;
        if (std::filesystem::is_directory(it->first.parent_path(), ec)) ++it;
        else it = files.erase(it);
    }
    if (files.empty()) Kept().told = false;
}

void SavedAfterFailure(const std::filesystem::path& file) {
    Log::Info("saved " + file.string() + " after an earlier failure");
}

// A kept save written again through the frame's writes: written, it is no longer kept (unless a
// newer failed save of the file replaced it meanwhile); failed, it waits for the next save. It
// does not retry the others itself, so failing retries never feed each other.
void Retried(const std::filesystem::path& file, const std::string& bytes, const FrameWrites::Result& r) {
    if (!r.written) return;
    auto& kept = Kept();
    auto it = kept.files.find(file);
    if (it == kept.files.end() || it->second != bytes) return;
    kept.files.erase(it);
    SavedAfterFailure(file);
    if (kept.files.empty()) kept.told = false;
}

// Writes what earlier saves could not, other than `except` (just written or just kept). While
// an engine runs they join the frame's writes, in order behind what is already on its way; a
// file with a newer save on its way is left to that save.
void RetryKept(const std::filesystem::path& except) {
    auto& files = Kept().files;
    std::string newer;
    for (auto it = files.begin(); it != files.end();) {
        if (it->first == except) {
            ++it;
        } else if (FrameWrites::Gathering()) {
            if (!FrameWrites::Held(it->first, newer)) FrameWrites::Put(it->first, it->second, Retried);
            ++it;
        } else if (AtomicFile::Write(it->first, it->second)) {
            SavedAfterFailure(it->first);
            it = files.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

Event<>& BinaryStream::SaveFailed() {
    static Event<> event;
    return event;
}

bool BinaryStream::HasUnsaved() { return !Kept().files.empty(); }

void BinaryStream::ForgetUnsaved() {
    Kept().files.clear();
    Kept().told = false;
}

void BinaryStream::ReportSaveFailure(bool accessRights, const std::string& what) {
    DevLog((accessRights ? "access authority error : " : "Unkown Error : ") + what);
    Log::Error("save failed: " + what);
}

bool BinaryStream::SaveBytes(std::string_view bytes, const std::filesystem::path& dataPath, std::string_view fileName) {
    const std::filesystem::path file = FilePath(dataPath, fileName);
    if (FrameWrites::Gathering()) {
        FrameWrites::Put(file, std::string(bytes),
                         [](const std::filesystem::path& f, const std::string& b, const FrameWrites::Result& r) {
                             Settle(f, b, r.written, r.error, r.message);
                         });
        return true;
    }
    std::error_code ec;
    std::string message;
    const bool saved = AtomicFile::Write(file, bytes, &ec, &message);
    Settle(file, bytes, saved, ec, message);
    return saved;
}

void BinaryStream::Settle(const std::filesystem::path& file, std::string_view bytes, bool saved,
                          const std::error_code& ec, const std::string& message) {
    DropHomeless();
    Unsaved& kept = Kept();
    if (saved) {
        kept.files.erase(file);
    } else {
        const bool access = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
                            ec == std::errc::read_only_file_system;
        ReportSaveFailure(access, message);
        kept.files[file] = std::string(bytes);
    }
    RetryKept(file);
    if (kept.files.empty()) {
        kept.told = false;
    } else if (!kept.told) {
        kept.told = true;
        SaveFailed().Invoke();
    }
}

bool BinaryStream::LoadBytes(const std::filesystem::path& dataPath, std::string_view fileName, std::string& bytes) {
    const std::filesystem::path file = FilePath(dataPath, fileName);
    // A save not on disk yet (gathered in this frame or on its way there) is the newest record.
    if (FrameWrites::Held(file, bytes)) return true;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // Opening in open-or-create mode leaves an empty file behind when there was none.
        const int fd = ::open(file.string().c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
        DevLog("Unknown Error : no file " + file.string());
        return false;
    }
    if (!AtomicFile::Read(file, bytes, &ec)) {
        // A file that exists but cannot be read may still hold a record: keep it.
        ReportLoadFailure(dataPath, fileName, "cannot read " + file.string() + ": " + ec.message());
        return false;
    }
    if (bytes.empty()) {
        // Only a save cut short leaves an empty file where a record was (a first start's file is
        // written again right after its load): keep it with the other unreadable ones and say so.
        ReportLoadFailure(dataPath, fileName, file.string() + " is empty");
        return false;
    }
    return true;
}

void BinaryStream::ReportLoadFailure(const std::filesystem::path& dataPath, std::string_view fileName,
                                     const std::string& what) {
    DevLog("Unknown Error : " + what);
    const std::filesystem::path file = FilePath(dataPath, fileName);
    std::string message;
    if (auto aside = AtomicFile::MoveAside(file, &message))
        Log::Error("unreadable save " + file.string() + " (" + what + ") moved aside to " + aside->string());
    else Log::Error("unreadable save " + file.string() + " (" + what + "): " + message);
}

}  // namespace ob
