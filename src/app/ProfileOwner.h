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

}  // namespace lunvex
