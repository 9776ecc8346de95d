#pragma once
// Opening a page in the user's browser so that a failure is known. QDesktopServices reports only
// whether it could start an opener: with xdg-open present but no browser behind it, it says yes
// and nothing opens. Where xdg-open is found it is run here and its exit status read; a failure
// to start it, a non-zero exit or a crash is a failure. While it runs on (it may wait for the
// browser it started), the page counts as opened.

#include <QObject>
#include <QUrl>
#include <functional>

namespace lunvex {

// Opens `url`; calls `failed` on the UI thread, at once or once the opener has ended, when the
// page could not be opened. The opener process is a child of `owner`.
void OpenInBrowser(const QUrl& url, QObject& owner, std::function<void()> failed);

}  // namespace lunvex
