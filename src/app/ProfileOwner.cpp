#include "app/ProfileOwner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cstdio>

#include "ui/MessageBox.h"

namespace lunvex {

namespace {

constexpr int kAnswerWaitMs = 3000;
const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "raised\n";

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
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(
                                     QDir::cleanPath(QString::fromStdString(folder)).toStdString()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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
        message = "the profile's lock file " + LockPath(folder_).toStdString() +
                  " cannot be made; going on without it";
        return Claim::NoLock;
    }
    if (AskOwnerToRaise()) {
        message = "Lunvex already runs on this profile; its window was brought to the front";
        return Claim::Raised;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    lock_.getLockInfo(&pid, &host, &application);
    message = "the profile " + folder_ + " is in use by process " + std::to_string(pid) +
              (host.isEmpty() ? std::string() : " on " + host.toStdString()) +
              ", which does not answer; not started";
    return Claim::HeldByOther;
}

void ProfileOwner::Release() {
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

bool ProfileOwner::AskOwnerToRaise() {
    QLocalSocket socket;
    socket.connectToServer(SocketName(folder_));
    if (!socket.waitForConnected(kAnswerWaitMs)) {
        return false;
    }
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(kAnswerWaitMs)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs)) {
            return false;
        }
    }
    return socket.readLine(64) == kRaised;
}

QString ProfileOwner::HeldByOtherNotice() {
    qint64 pid = 0;
    QString host;
    QString application;
    lock_.getLockInfo(&pid, &host, &application);
    return QStringLiteral(
               "Lunvex 已在运行（进程 %1），但没有回应，本次没有启动。\n"
               "配置文件夹：%2\n"
               "如果那个 Lunvex 已看不到窗口，请结束进程 %1 后再启动。")
        .arg(pid)
        .arg(QString::fromStdString(folder_));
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
