#pragma once
// Whether the user is signed in to the service, once for the whole program: never signed in this
// run, signed in, or lost (a session that was there and that the service says is gone). The
// sign-in page signs it in; grabbing reads it before every order and reports a loss; the pages
// read it. Any thread; listeners hear every change on the changing thread, after it is made and
// in the order made (under the session's listener lock: a listener must not add or remove
// listeners, and should only hand the news on, to the UI thread for a page).

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace lunvex {

class UserSession {
public:
    enum class Standing { kNever, kSignedIn, kLost };
    using Listener = std::function<void(Standing from, Standing to)>;

    explicit UserSession(Standing start = Standing::kNever) : standing_(start) {}

    Standing Current() const { return standing_.load(); }
    bool IsSignedIn() const { return Current() == Standing::kSignedIn; }
    // The user signed in (again).
    void SignIn();
    // The service says the session is gone: true for the report that ended a signed-in session,
    // false for any later one (and when there was no session).
    bool ReportLost();
    // The sign-in is forgotten, as at the start of the run.
    void Forget();

    int AddListener(Listener listener);
    void RemoveListener(int key);

private:
    void MoveTo(Standing to);

    std::atomic<Standing> standing_;
    std::mutex listenersMutex_;  // guards the two below; held while listeners run
    std::map<int, Listener> listeners_;
    int lastKey_ = 0;
};

}  // namespace lunvex
