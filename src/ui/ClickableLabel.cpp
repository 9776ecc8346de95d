/*
 * Turns left presses into a signal and accepts them, so they stop here; other buttons get QLabel's
 * own handling.
 */
#include "ui/ClickableLabel.h"

#include <QMouseEvent>

namespace lunvex {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit pressed();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

}  // namespace lunvex
