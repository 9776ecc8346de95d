#include "ui/orders/UnfinishedOrdersScreen.h"

#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {

UnfinishedOrdersScreen::UnfinishedOrdersScreen(MainWindow& window, AppState& state)
    : QObject(&window), window_(window), state_(state) {}

}  // namespace lunvex
