#include "app/Shutdown.h"

#include <QObject>
#include <cstdlib>

#include "ui/MainWindow.h"

namespace lunvex {

void EndProcessWhenClosed(MainWindow& window) {
    QObject::connect(&window, &MainWindow::Closed, [] { EndProcessNow(); });
}

void EndProcessNow() {
    std::quick_exit(0);
}

}  // namespace lunvex
