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
        NoLock,       // the lock file cannot be made (the folder cannot be written): not owned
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

    // The socket the owner of `folder` listens on.
    static QString SocketName(const std::string& folder);

signals:
    // Another instance asked for the window.
    void raiseRequested();

private:
    bool Listen();
    void Answer();
    bool AskOwnerToRaise();

    std::string folder_;
    QLockFile lock_;
    QLocalServer server_;
};

// Takes the profile for this process and says on standard error what happened; when another
// instance holds it and does not answer, a message box says so as well, since a Lunvex started
// from a menu has no terminal to read.
ProfileOwner::Claim TakeProfileAndTell(ProfileOwner& owner);

}  // namespace lunvex
