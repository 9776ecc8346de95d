/*
 * Shows modal boxes and returns once the user has answered. exec runs a nested event loop, so
 * timers and other signals still arrive while a box is open, and callers must be ready for that.
 */
#include "ui/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace lunvex {

void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("信息框"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool AskBeforeGoingAhead(QWidget* parent, const QString& question, const QString& goAhead,
                         const QString& holdBack) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("信息："), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("询问框"));
    box.setWindowModality(Qt::ApplicationModal);
    // Only the captions change; the buttons stay Yes and No, which is why the default, the Escape
    // answer and the result below can still name them.
    box.button(QMessageBox::Yes)->setText(goAhead);
    box.button(QMessageBox::No)->setText(holdBack);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace lunvex
