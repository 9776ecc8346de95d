#include "ui/MainWindow.h"

namespace lunvex {

void MainWindow::BuildForm() {
    setWindowTitle(QStringLiteral("Lunvex 当前版本：V2.0"));
    setGeometry(50, 50, 1088, 542);
}

}  // namespace lunvex
