#include "ui/account/StationPickerScreen.h"

#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {

StationPickerScreen::StationPickerScreen(MainWindow& window, AppState& state)
    : QObject(&window), window_(window), state_(state) {}

}  // namespace lunvex
