#pragma once
// The program's message box: the text, one OK button, the title "信息：", modal.

#include <QString>

class QWidget;

namespace lunvex {

void ShowMessage(QWidget* parent, const QString& text);

}  // namespace lunvex
