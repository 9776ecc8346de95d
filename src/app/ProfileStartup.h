#pragma once
// The main window over what the profile folder keeps: the grab list and the user's choices come
// back when the window starts, and every later change is saved at once.

namespace lunvex {

class MainWindow;
struct AppState;

// Builds the main window (not shown yet) over `state`. With a profile folder: the kept grab list
// is put back, rows whose travel date has passed on the service's clock dropped with one log
// line each; a damaged list file is moved aside, the list starts empty and one message says so
// once the window runs; a list file that cannot be read is left where it is, never saved over,
// and the message says why; the preferences are put back. Every later change of the list (on
// the saver's thread; a failed save logs "抢票列表保存失败：" and the reason once) and of the
// preferences is saved.
MainWindow* OpenMainWindow(AppState& state);

}  // namespace lunvex
