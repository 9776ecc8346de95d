/*
 * Sets up a modal dialog without a Qt parent; the window and state it refers to must outlive it.
 */
#include "grab/BookingDialog.h"

#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {

BookingDialog::BookingDialog(MainWindow& window, AppState& state)
    : QDialog(nullptr), window_(window), state_(state) {
    setObjectName(QStringLiteral("BookingDialog"));
    setModal(true);
}

}  // namespace lunvex
