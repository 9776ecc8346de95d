#pragma once
// The booking dialog's controls, found once by form name when the dialog is built. Each pointer
// is set and of its kind (a missing or mistyped control stops the dialog's construction with its
// form name); objectName stays the form name.

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lunvex {

struct BookingDialogControls {
    // Takes every control below from `dialog`'s form; throws MissingControl.
    static BookingDialogControls FromForm(const QWidget& dialog);

    QLineEdit* trainCodeEdit = nullptr;    // 编辑框1
    QLineEdit* travelDateEdit = nullptr;   // 编辑框2
    QLineEdit* fromStationEdit = nullptr;  // 编辑框3
    QLineEdit* toStationEdit = nullptr;    // 编辑框4
    QComboBox* passengerCombo = nullptr;   // 组合框1
    QComboBox* ticketTypeCombo = nullptr;  // 组合框2
    QComboBox* berthCombo = nullptr;       // 组合框3
    QComboBox* seatLetterCombo = nullptr;  // 组合框4
    QLineEdit* idTypeEdit = nullptr;       // 编辑框5
    QLineEdit* idNumberEdit = nullptr;     // 编辑框6
    QLabel* seatOrderLabel = nullptr;      // 透明标签13
    QLabel* seatLetterHint = nullptr;      // 透明标签14, beside the seat letter
    // 选择框1 to 选择框8: 商务座, 一等座, 二等座, 软卧, 硬卧, 软座, 硬座, 无座.
    std::array<QCheckBox*, 8> seatClassBoxes{};
    QPushButton* backButton = nullptr;     // 超级按钮1
    QPushButton* confirmButton = nullptr;  // 超级按钮2
};

}  // namespace lunvex
