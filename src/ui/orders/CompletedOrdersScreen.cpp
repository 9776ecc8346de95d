#include "ui/orders/CompletedOrdersScreen.h"

#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {

CompletedOrdersScreen::CompletedOrdersScreen(MainWindow& window, AppState& state)
    : QObject(&window), window_(window), state_(state) {}

}  // namespace lunvex
