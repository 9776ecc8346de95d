#include "app/Shutdown.h"

#include <QObject>
#include <cstdlib>

#include "ui/MainWindow.h"
#include "util/ProfileSaver.h"

namespace lunvex {

void EndProcessWhenClosed(MainWindow& window) {
    QObject::connect(&window, &MainWindow::Closed, [] { EndProcessNow(); });
}

void EndProcessNow() {
    // A change made just before the close is still written; a disk that does not answer in
    // this time costs that change, never the file it was to replace.
    WaitForProfileSaves(std::chrono::seconds(10));
    std::quick_exit(0);
}

}  // namespace lunvex
