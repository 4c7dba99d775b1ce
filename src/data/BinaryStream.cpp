#include "data/BinaryStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "frame/Function.h"
#include "platform/core/Log.h"
#include "platform/io/AtomicFile.h"

namespace ob {

void BinaryStream::ReportSaveFailure(bool accessRights, const std::string& what) {
    Function::Log((accessRights ? "access authority error : " : "Unkown Error : ") + what);
    Log::Error("save failed: " + what);
}

bool BinaryStream::SaveBytes(std::string_view bytes, const std::filesystem::path& dataPath, std::string_view fileName) {
    std::error_code ec;
    std::string message;
    if (AtomicFile::Write(FilePath(dataPath, fileName), bytes, &ec, &message)) return true;
    const bool access = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
                        ec == std::errc::read_only_file_system;
    ReportSaveFailure(access, message);
    return false;
}

bool BinaryStream::LoadBytes(const std::filesystem::path& dataPath, std::string_view fileName, std::string& bytes) {
    const std::filesystem::path file = FilePath(dataPath, fileName);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // Opening in open-or-create mode leaves an empty file behind when there was none.
        const int fd = ::open(file.string().c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
        Function::Log("Unknown Error : no file " + file.string());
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
    Function::Log("Unknown Error : " + what);
    const std::filesystem::path file = FilePath(dataPath, fileName);
    std::string message;
    if (auto aside = AtomicFile::MoveAside(file, &message))
        Log::Error("unreadable save " + file.string() + " (" + what + ") moved aside to " + aside->string());
    else
        Log::Error("unreadable save " + file.string() + " (" + what + "): " + message);
}

}  // namespace ob
