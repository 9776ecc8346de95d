#include "grab/GrabScreen.h"

#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {

GrabScreen::GrabScreen(MainWindow& window, AppState& state)
    : QObject(&window), window_(window), state_(state) {}

}  // namespace lunvex
