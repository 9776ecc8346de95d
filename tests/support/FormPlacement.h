#pragma once
// Where a form's controls lie: each named control (objectName set, Qt's own parts left out) of
// a window should lie inside its parent control (its nearest named ancestor; for the controls of
// a tab page, the tab control) and inside the window's client area.

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace lunvex::testing {

// The controls of `form` that stick out of their parent or of the form, one line each; those
// named in `mayOverhang` are left out.
QStringList ControlsOutOfPlace(const QWidget& form, const QSet<QString>& mayOverhang = {});

}  // namespace lunvex::testing
