#include "util/ProfileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <system_error>

namespace lunvex {

namespace {

constexpr mode_t kOwnerOnlyFile = S_IRUSR | S_IWUSR;
constexpr mode_t kOwnerOnlyFolder = S_IRWXU;
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
// A profile file is a few megabytes at most; anything far beyond is not one of ours.
constexpr off_t kLargestFile = off_t{512} * 1024 * 1024;

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// Closes the descriptor it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }
    // Closes now; empty, or why the close failed (a late write error shows here on some file
    // systems).
    std::string Close() {
        // Forgotten first, so that the destructor cannot close the number again after it has been
        // given to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? std::string() : Reason(errno);
    }

private:
    int fd_;
};

std::string WriteAll(int fd, std::string_view bytes) {
    // One write may take only part: of 10 bytes with 4 written, 6 remain for the next round. A
    // result of 0 becomes EIO, as repeating it could go on forever.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return Reason(written < 0 ? errno : EIO);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

std::string SyncAndClose(Descriptor& file) {
    if (::fsync(file.Get()) != 0) {
        return Reason(errno);
    }
    return file.Close();
}

// The whole of an open regular file; false with `reason` when it cannot be read.
bool ReadAll(int fd, std::string& bytes, std::string& reason) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        reason = Reason(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    if (status.st_size > kLargestFile) {
        reason = Reason(EFBIG);
        return false;
    }
    // Done through the descriptor, so it changes the very file that was opened. A failure here
    // does not stop the read.
    if ((status.st_mode & kOthersBits) != 0) {
        ::fchmod(fd, kOwnerOnlyFile);
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = Reason(errno);
            return false;
        }
        if (got == 0) {
            return true;
        }
        // Checked again while reading, because the file can grow after fstat.
        if (static_cast<off_t>(bytes.size()) + got > kLargestFile) {
            reason = Reason(EFBIG);
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

ProfileStore::ProfileStore(std::string folder) : folder_(std::move(folder)) {}

std::string ProfileStore::PathOf(std::string_view name) const {
    return folder_ + '/' + std::string(name);
}

ProfileFileText ProfileStore::Read(std::string_view name) const {
    ProfileFileText text;
    if (folder_.empty()) {
        return text;
    }
    // Non-blocking, so that a pipe put in the file's place cannot hold the program.
    Descriptor file(::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        // A missing file is no error: the text goes back in the state it was constructed with.
        if (errno != ENOENT) {
            text.state = ProfileFileState::Unreadable;
            text.reason = Reason(errno);
        }
        return text;
    }
    text.state = ReadAll(file.Get(), text.bytes, text.reason) ? ProfileFileState::Read
                                                              : ProfileFileState::Unreadable;
    if (text.state != ProfileFileState::Read) {
        // Drops what was read before an error, so that half a file is not taken for a whole one.
        text.bytes.clear();
    }
    return text;
}

std::string ProfileStore::MakeFolder() const {
    if (folder_.empty()) {
        return "no profile folder";
    }
    if (!QDir().mkpath(QString::fromStdString(folder_))) {
        return "the folder " + folder_ + " cannot be made";
    }
    struct stat status {};
    if (::stat(folder_.c_str(), &status) == 0 && (status.st_mode & kOthersBits) != 0) {
        ::chmod(folder_.c_str(), kOwnerOnlyFolder);
    }
    return {};
}

std::string ProfileStore::Save(std::string_view name, std::string_view bytes) const {
    if (std::string reason = MakeFolder(); !reason.empty()) {
        return reason;
    }
    const std::string target = PathOf(name);
    // Same folder as the target, since rename works only within one file system. mkostemp
    // overwrites the six X in place, so the string must be writable.
    std::string temporary = target + ".saving-XXXXXX";
    // mkostemp makes the file owner-only.
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0) {
        return Reason(errno);
    }
    std::string reason = WriteAll(file.Get(), bytes);
    if (reason.empty()) {
        // The data must be on disk before the rename; otherwise a crash could leave the target's
        // name on an incomplete file.
        reason = SyncAndClose(file);
    }
    if (reason.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = Reason(errno);
    }
    // The target has not been touched on any of these paths; only the temporary file has to go.
    if (!reason.empty()) {
        ::unlink(temporary.c_str());
        return reason;
    }
    // The rename itself reaches the disk with the folder.
    Descriptor folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) {
        ::fsync(folder.Get());
    }
    return {};
}

int ProfileStore::RemoveStaleTemporaries(std::chrono::seconds age) const {
    if (folder_.empty()) {
        return 0;
    }
    const QDir folder(QString::fromStdString(folder_));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-age.count());
    int removed = 0;
    for (const QFileInfo& entry :
         folder.entryInfoList({QStringLiteral("*.saving-??????")}, QDir::Files | QDir::Hidden)) {
        // Only a file of ours: never one a link points to.
        if (!entry.isSymLink() && entry.lastModified().toUTC() < before &&
            ::unlink(entry.absoluteFilePath().toStdString().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

std::string ProfileStore::KeepAside(std::string_view name) const {
    const QString path = QString::fromStdString(PathOf(name));
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The first try uses the plain stem, the later ones add -1 to -99. QFile::rename refuses an
    // existing target, which covers a name taken after the exists check; an empty result means
    // nothing was moved.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside =
            attempt == 0 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        if (!QFile::exists(aside) && QFile::rename(path, aside)) {
            return aside.toStdString();
        }
    }
    return {};
}

}  // namespace lunvex
