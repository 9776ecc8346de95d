#pragma once
// What the service says of the sign-in, as the user check reads it.

namespace lunvex {

enum class SessionState {
    kSignedIn,   // the service confirmed the user
    kSignedOut,  // the service answered that no user is signed in: the session is gone
    kUnknown,    // no answer that says either (no reply, an error page, a busy service)
};

}  // namespace lunvex
