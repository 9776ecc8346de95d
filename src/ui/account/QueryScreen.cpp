#include "ui/account/QueryScreen.h"

#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {

QueryScreen::QueryScreen(MainWindow& window, AppState& state)
    : QObject(&window), window_(window), state_(state) {}

}  // namespace lunvex
