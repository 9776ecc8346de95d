#pragma once
// The program's message boxes: a message (the text, one OK button, the title "信息：", modal) and
// a question whose safe answer is the default and also what Escape gives.

#include <QString>

class QWidget;

namespace lunvex {

void ShowMessage(QWidget* parent, const QString& text);

// Asks `question` with two buttons: `goAhead` and `holdBack`. `holdBack` is the default button
// and the answer of Escape or closing the box; true only when the user picks `goAhead`.
bool AskBeforeGoingAhead(QWidget* parent, const QString& question, const QString& goAhead,
                         const QString& holdBack);

}  // namespace lunvex
