#pragma once
// One Lunvex per profile folder. The first instance holds the folder's lock file for as long as
// it runs and listens on a local socket; a second one on the same folder asks it to bring its
// window to the front and ends, so two instances never overwrite each other's grab list. A lock
// left by an instance that died is taken over.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

namespace lunvex {

class ProfileOwner : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Owned,        // this process owns the profile now
        Raised,       // another process owns it and brought its window to the front
        HeldByOther,  // another process owns it and could not be reached
        // The lock file cannot be made (a full disk, a folder that cannot be written): this
        // process keeps a second one out through its socket alone.
        NoLock,
    };

    explicit ProfileOwner(const std::string& folder);
    ~ProfileOwner() override;

    // Takes the profile, or asks its owner to come to the front. `message` says what happened
    // when it is not Owned, in one line.
    Claim Take(std::string& message);
    // Gives the profile up (the lock file and the socket go); also at the quick end of the
    // process.
    void Release();

    // Says, in Chinese for a message box, which process holds the profile and that this one was
    // not started (after Take gave HeldByOther).
    QString HeldByOtherNotice();

    // The socket the owner of `folder` listens on, in this process's runtime folder or in
    // `runtimeFolder`.
    static QString SocketName(const std::string& folder);
    static QString SocketName(const std::string& folder, const QString& runtimeFolder);

signals:
    // Another instance asked for the window.
    void raiseRequested();

private:
    // How an owner's socket took the request to raise its window.
    enum class Knock { kRaised, kNobody, kNoAnswer };

    bool Listen();
    void Answer();
    static Knock AskOwnerToRaise(const QString& socketName);
    Claim TakeWithoutLock(std::string& message);
    Claim HeldBy(qint64 pid, const QString& host, std::string& message);

    std::string folder_;
    QLockFile lock_;
    QLocalServer server_;
};

// Takes the profile for this process and says on standard error what happened; when another
// instance holds it and does not answer, a message box says so as well, since a Lunvex started
// from a menu has no terminal to read.
ProfileOwner::Claim TakeProfileAndTell(ProfileOwner& owner);

}  // namespace lunvex
