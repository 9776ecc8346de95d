#pragma once
// The booking dialog as a test fills it in: its controls by role, taken from the dialog a
// watcher was handed, its seat class boxes by the class they stand for, and the journey's
// travellers and dates.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>

#include "ui/grab/BookingDialog.h"

namespace lunvex::testing {

// The booking dialog's controls; null when `dialog` is another dialog.
inline const BookingDialogControls* BookingControls(QDialog& dialog) {
    const auto* booking = qobject_cast<BookingDialog*>(&dialog);
    return booking == nullptr ? nullptr : &booking->Controls();
}

// The seat class box of `seatClass` ("二等座"), or null.
inline QCheckBox* SeatClassBox(const BookingDialogControls& controls, const QString& seatClass) {
    for (QCheckBox* box : controls.seatClassBoxes) {
        if (box->text() == seatClass) {
            return box;
        }
    }
    return nullptr;
}

// Chooses the passenger item and the ticket type item (组合框2: 0 成人票 … 2 学生票) and ticks
// the seat classes in order.
inline void ChooseBooking(const BookingDialogControls& controls, int passenger, int ticketType,
                          std::initializer_list<const char*> seatClasses) {
    controls.passengerCombo->setCurrentIndex(passenger);
    controls.ticketTypeCombo->setCurrentIndex(ticketType);
    for (const char* seatClass : seatClasses) {
        SeatClassBox(controls, QString::fromUtf8(seatClass))->click();
    }
}

// Ticks passenger item `passenger` of 乘客列表 as a traveller and gives it 组合框2's item
// `ticketType`: ticking makes it the traveller the boxes edit.
inline void TickTraveller(const BookingDialogControls& controls, int passenger, int ticketType) {
    controls.travellerList->topLevelItem(passenger)->setCheckState(0, Qt::Checked);
    controls.ticketTypeCombo->setCurrentIndex(ticketType);
}

// Sets the date box to `date` and adds it.
inline void AddDate(const BookingDialogControls& controls, const QDate& date) {
    controls.dateBox->setDate(date);
    controls.addDateButton->click();
}

}  // namespace lunvex::testing
