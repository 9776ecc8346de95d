#include "ui/MainWindow.h"

#include "grab/GrabScreen.h"
#include "ui/AppState.h"
#include "ui/account/LoginScreen.h"
#include "ui/account/QueryScreen.h"
#include "ui/account/StationPickerScreen.h"
#include "ui/orders/CompletedOrdersScreen.h"
#include "ui/orders/UnfinishedOrdersScreen.h"

namespace lunvex {

MainWindow::MainWindow(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("MainWindow"));
    BuildForm();
    InstallScreens();
}

MainWindow::~MainWindow() = default;

void MainWindow::InstallScreens() {
    // Each screen is a child QObject of the window and lives as long as it.
    new LoginScreen(*this, state_);
    new StationPickerScreen(*this, state_);
    new QueryScreen(*this, state_);
    new GrabScreen(*this, state_);
    new UnfinishedOrdersScreen(*this, state_);
    new CompletedOrdersScreen(*this, state_);
}

}  // namespace lunvex
