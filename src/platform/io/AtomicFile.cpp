/*
 * Replaces, reads and sets aside whole files with POSIX calls. Write fills a temporary file, syncs
 * and closes it, renames it over the target and then syncs the folder; that order is what keeps
 * the old content intact until the new is complete. Each failing step after the temporary file is
 * opened removes it and reports through Fail. MoveAside shares the folder sync, and a test hook
 * can make Write fail at the data step.
 */
#include "platform/io/AtomicFile.h"

#include "platform/io/WebPersistence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/core/DateTime.h"

namespace ob {
namespace {

// Owns a descriptor and closes it on every return path. release() gives it up, for the one place
// that must see the result of close itself.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }
    int release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd;
};

// Returns false so that a failing step can report and return in one statement. Both outputs are
// optional.
bool Fail(int err, const std::string& what, std::error_code* error, std::string* message) {
    if (error) *error = std::error_code(err, std::generic_category());
    if (message) *message = what + ": " + std::strerror(err);
    return false;
}

// write may accept only part of the data, so the loop goes on from where it stopped, and it
// retries after a signal. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; that is not a
// failure of the write, which is already complete and atomic.
void SyncFolder(const std::filesystem::path& folder) {
    const std::string dir = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::mutex& FaultMutex() {
    static std::mutex m;
    return m;
}
std::function<int(const std::filesystem::path&)>& Fault() {
    static std::function<int(const std::filesystem::path&)> fault;
    return fault;
}

// The hook runs with the fault mutex held, so it must not install another hook or start a write
// itself.
int InjectedFault(const std::filesystem::path& target) {
    std::lock_guard lock(FaultMutex());
    return Fault() ? Fault()(target) : 0;
}

}  // namespace

void AtomicFile::SetWriteFaultForTests(std::function<int(const std::filesystem::path& target)> fault) {
    std::lock_guard lock(FaultMutex());
    Fault() = std::move(fault);
}

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& target) {
    std::filesystem::path tmp = target;
    // Appends to the whole name, so "a.dat" becomes "a.dat.tmp" in the same folder. rename needs
    // both names on one file system.
    tmp += ".tmp";
    return tmp;
}

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view content, std::error_code* error,
                       std::string* message) {
    const std::filesystem::path tmp = TempPathFor(target);
    const std::string tmpName = tmp.string();
    Fd fd(::open(tmpName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return Fail(errno, "cannot create " + tmpName, error, message);
    // An injected fault skips WriteAll, so errno means nothing then and the injected value is
    // reported instead.
    if (const int injected = InjectedFault(target); injected != 0 || !WriteAll(fd.get(), content)) {
        // Saved before unlink, which may overwrite errno; the later steps do the same.
        const int err = injected != 0 ? injected : errno;
        ::unlink(tmpName.c_str());
        return Fail(err, "cannot write " + tmpName, error, message);
    }
    // The data must be on disk before the rename. Otherwise a power loss could leave the new name
    // pointing at incomplete content.
    if (::fsync(fd.get()) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        return Fail(err, "cannot sync " + tmpName, error, message);
    }
    // Released first so that the destructor does not close the same number again. close can still
    // report a late write error, which must stop the rename.
    if (::close(fd.release()) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        return Fail(err, "cannot close " + tmpName, error, message);
    }
    if (::rename(tmpName.c_str(), target.string().c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        return Fail(err, "cannot replace " + target.string(), error, message);
    }
    SyncFolder(target.parent_path());
    WebPersistence::Sync();
    if (error) error->clear();
    return true;
}

bool AtomicFile::Read(const std::filesystem::path& file, std::string& out, std::error_code* error) {
    Fd fd(::open(file.string().c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (error) *error = std::error_code(errno, std::generic_category());
        return false;
    }
    // Collected locally, so `out` keeps its old value when a read fails midway.
    std::string data;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = std::error_code(errno, std::generic_category());
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    out = std::move(data);
    if (error) error->clear();
    return true;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& file, std::string* message) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (message) *message = "no file " + file.string();
        return std::nullopt;
    }
    const DateTime now = DateTime::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    const std::string base = file.filename().string() + ".unreadable-" + stamp;
    // rename would silently replace an existing file, so a free name is looked for first: no
    // suffix, then "-2" up to "-999".
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (std::filesystem::exists(aside, ec)) continue;
        if (::rename(file.string().c_str(), aside.string().c_str()) != 0) {
            if (message) *message = "cannot move " + file.string() + " aside: " + std::strerror(errno);
            return std::nullopt;
        }
        SyncFolder(file.parent_path());
        return aside;
    }
    if (message) *message = "cannot move " + file.string() + " aside: too many earlier copies";
    return std::nullopt;
}

}  // namespace ob
