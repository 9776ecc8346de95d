#pragma once
// Qt's own texts (the standard dialog buttons, the line edits' context menus, the calendar's
// tool tips) in Chinese, from the Qt translations installed on this machine.

namespace lunvex {

// Loads Qt's Chinese translations into the application; false when none is installed (Qt's
// texts then stay English).
bool InstallQtChineseTranslations();

}  // namespace lunvex
