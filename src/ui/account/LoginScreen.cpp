#include "ui/account/LoginScreen.h"

#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {

LoginScreen::LoginScreen(MainWindow& window, AppState& state)
    : QObject(&window), window_(window), state_(state) {}

}  // namespace lunvex
