#include "app/ProfileOwner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cstdio>
#include <optional>

#include "ui/MessageBox.h"

namespace lunvex {

namespace {

constexpr int kAnswerWaitMs = 3000;
// Both messages end in a newline because each side waits for a whole line before it compares.
const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "raised\n";

const char* const kAlreadyRuns =
    "Lunvex already runs on this profile; its window was brought to the front";

// The XDG_RUNTIME_DIR process `pid` runs with, read from its environment; nothing when it
// cannot be read or names none.
std::optional<QString> RuntimeFolderOf(qint64 pid) {
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    if (pid <= 0 || !environment.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray prefix = "XDG_RUNTIME_DIR=";
    for (const QByteArray& entry : environment.readAll().split('\0')) {
        if (entry.startsWith(prefix) && entry.size() > prefix.size()) {
            return QString::fromLocal8Bit(entry.mid(prefix.size()));
        }
    }
    return std::nullopt;
}

QString LockPath(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).filePath(QStringLiteral("lunvex.lock"));
}

}  // namespace

ProfileOwner::ProfileOwner(const std::string& folder) : folder_(folder), lock_(LockPath(folder)) {
    // Never stale by age: only when the process that wrote it is gone.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, &ProfileOwner::Answer);
}

ProfileOwner::~ProfileOwner() {
    Release();
}

QString ProfileOwner::SocketName(const std::string& folder) {
    return SocketName(folder, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

QString ProfileOwner::SocketName(const std::string& folder, const QString& runtimeFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(
                                     QDir::cleanPath(QString::fromStdString(folder)).toStdString()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    QString runtime = runtimeFolder;
    if (runtime.isEmpty()) {
        runtime = QString::fromStdString(folder);
    }
    return QDir(runtime).filePath(QStringLiteral("lunvex-") + QString::fromLatin1(hash));
}

ProfileOwner::Claim ProfileOwner::Take(std::string& message) {
    const QString folder = QString::fromStdString(folder_);
    if (QDir().mkpath(folder)) {
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (lock_.tryLock(0)) {
        QFile::setPermissions(LockPath(folder_), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!Listen()) {
            message = "the profile is yours, but a second Lunvex cannot reach this one";
        }
        return Claim::Owned;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        return TakeWithoutLock(message);
    }
    if (AskOwnerToRaise(SocketName(folder_)) == Knock::kRaised) {
        message = kAlreadyRuns;
        return Claim::Raised;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    lock_.getLockInfo(&pid, &host, &application);
    return HeldBy(pid, host, message);
}

// Without a lock file, the socket alone keeps a second owner out: an owner that answers is
// raised, one that takes the connection and does not answer keeps the profile, and a socket
// nobody listens on is left from an instance that is gone.
ProfileOwner::Claim ProfileOwner::TakeWithoutLock(std::string& message) {
    const QString name = SocketName(folder_);
    const Knock knock = AskOwnerToRaise(name);
    if (knock == Knock::kRaised) {
        message = kAlreadyRuns;
        return Claim::Raised;
    }
    const std::string lockPath = LockPath(folder_).toStdString();
    if (knock == Knock::kNoAnswer || !Listen()) {
        message = "the profile's lock file " + lockPath +
                  " cannot be made and another Lunvex may be using the profile; not started";
        return Claim::HeldByOther;
    }
    message = "the profile's lock file " + lockPath +
              " cannot be made (is the disk full?); a second Lunvex is kept out through this "
              "one's socket alone";
    return Claim::NoLock;
}

// The owner `pid` did not answer at this process's socket. One started with another runtime
// folder listens in that one (read from its environment where this user may): it is asked
// there, and a message tells it apart from an owner that does not answer at all.
ProfileOwner::Claim ProfileOwner::HeldBy(qint64 pid, const QString& host, std::string& message) {
    const std::string holder = "the profile " + folder_ + " is in use by process " +
                               std::to_string(pid) +
                               (host.isEmpty() ? std::string() : " on " + host.toStdString());
    const QString ownRuntime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const std::optional<QString> ownerRuntime = RuntimeFolderOf(pid);
    if (ownerRuntime && QDir::cleanPath(*ownerRuntime) != QDir::cleanPath(ownRuntime)) {
        const Knock knock = AskOwnerToRaise(SocketName(folder_, *ownerRuntime));
        if (knock == Knock::kRaised) {
            message = kAlreadyRuns;
            return Claim::Raised;
        }
        if (knock == Knock::kNobody) {
            message = holder + ", which runs with another runtime folder (" +
                      ownerRuntime->toStdString() +
                      ") and cannot be reached from here; not "
                      "started";
            return Claim::HeldByOther;
        }
    }
    message = holder + ", which does not answer (it may be stuck); not started";
    return Claim::HeldByOther;
}

void ProfileOwner::Release() {
    // The socket closes while the lock is still held: the next owner uses the same name, and a
    // late close could take its socket away. The two checks let a second call, as from the
    // destructor, do nothing.
    if (server_.isListening()) {
        server_.close();
    }
    if (lock_.isLocked()) {
        lock_.unlock();
    }
}

bool ProfileOwner::Listen() {
    const QString name = SocketName(folder_);
    // The lock is ours: a socket left there belongs to an instance that is gone.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(name);
}

void ProfileOwner::Answer() {
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            // Part of a line may arrive first; the rest brings another readyRead.
            if (!peer->canReadLine()) {
                return;
            }
            if (peer->readLine(64) == kRaise) {
                emit raiseRequested();
                peer->write(kRaised);
                peer->flush();
            }
            peer->disconnectFromServer();
        });
    }
}

ProfileOwner::Knock ProfileOwner::AskOwnerToRaise(const QString& socketName) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(kAnswerWaitMs)) {
        return Knock::kNobody;
    }
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(kAnswerWaitMs)) {
        return Knock::kNoAnswer;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs)) {
            return Knock::kNoAnswer;
        }
    }
    return socket.readLine(64) == kRaised ? Knock::kRaised : Knock::kNoAnswer;
}

QString ProfileOwner::HeldByOtherNotice() {
    qint64 pid = 0;
    QString host;
    QString application;
    const QString folder = QString::fromStdString(folder_);
    if (!lock_.getLockInfo(&pid, &host, &application) || pid <= 0) {
        // Held through its socket alone (its lock file could not be made): no process to name.
        return QStringLiteral(
                   "Lunvex 已在运行，但没有回应，本次没有启动。\n配置文件夹：%1\n"
                   "如果那个 Lunvex 已看不到窗口，请结束它后再启动。")
            .arg(folder);
    }
    return QStringLiteral(
               "Lunvex 已在运行（进程 %1），但没有回应，本次没有启动。\n"
               "配置文件夹：%2\n"
               "如果那个 Lunvex 已看不到窗口，请结束进程 %1 后再启动。")
        .arg(pid)
        .arg(folder);
}

ProfileOwner::Claim TakeProfileAndTell(ProfileOwner& owner) {
    std::string message;
    const ProfileOwner::Claim claim = owner.Take(message);
    if (!message.empty()) {
        std::fprintf(stderr, "lunvex: %s\n", message.c_str());
    }
    if (claim == ProfileOwner::Claim::HeldByOther) {
        ShowMessage(nullptr, owner.HeldByOtherNotice());
    }
    return claim;
}

}  // namespace lunvex
