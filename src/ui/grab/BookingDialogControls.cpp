/*
 * Collects the booking dialog's widgets by form name into one struct of typed raw pointers,
 * stopping at the first lookup that throws, so the caller never gets a half-filled struct.
 */
#include "ui/grab/BookingDialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/FormControl.h"

namespace lunvex {

namespace {

// Entry i fills seatClassBoxes[i], so the order here must match the class order given in the
// header: entry 0, 选择框1, is 商务座 and entry 7, 选择框8, is 无座.
constexpr std::array<const char*, 8> kSeatClassBoxNames{"选择框1", "选择框2", "选择框3", "选择框4",
                                                        "选择框5", "选择框6", "选择框7", "选择框8"};

}  // namespace

BookingDialogControls BookingDialogControls::FromForm(const QWidget& dialog) {
    BookingDialogControls c;
    c.trainCodeEdit = RequireControl<QLineEdit>(dialog, "编辑框1");
    c.travelDateEdit = RequireControl<QLineEdit>(dialog, "编辑框2");
    c.fromStationEdit = RequireControl<QLineEdit>(dialog, "编辑框3");
    c.toStationEdit = RequireControl<QLineEdit>(dialog, "编辑框4");
    c.passengerCombo = RequireControl<QComboBox>(dialog, "组合框1");
    c.ticketTypeCombo = RequireControl<QComboBox>(dialog, "组合框2");
    c.berthCombo = RequireControl<QComboBox>(dialog, "组合框3");
    c.seatLetterCombo = RequireControl<QComboBox>(dialog, "组合框4");
    c.idTypeEdit = RequireControl<QLineEdit>(dialog, "编辑框5");
    c.idNumberEdit = RequireControl<QLineEdit>(dialog, "编辑框6");
    c.seatOrderLabel = RequireControl<QLabel>(dialog, "透明标签13");
    c.seatLetterHint = RequireControl<QLabel>(dialog, "透明标签14");
    for (size_t i = 0; i < kSeatClassBoxNames.size(); ++i) {
        // The loop runs over the name table, and seatClassBoxes has the same 8 slots; changing the
        // size of one means changing the other.
        c.seatClassBoxes[i] = RequireControl<QCheckBox>(dialog, kSeatClassBoxNames[i]);
    }
    c.backButton = RequireControl<QPushButton>(dialog, "超级按钮1");
    c.confirmButton = RequireControl<QPushButton>(dialog, "超级按钮2");
    return c;
}

}  // namespace lunvex
