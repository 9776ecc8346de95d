#pragma once
// The booking dialog's controls, found once by form name when the dialog is built. Each pointer
// is set and of its kind (a missing or mistyped control stops the dialog's construction with its
// form name); objectName stays the form name.

#include <array>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QTreeWidget;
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

    // The journey's frames beside them.
    // 乘客列表: the account's passengers, in 组合框1's order, ticked when they travel, with the
    // ticket type chosen for each.
    QTreeWidget* travellerList = nullptr;
    QDateTimeEdit* dateBox = nullptr;         // 日期框: a date to add
    QPushButton* addDateButton = nullptr;     // 添加日期
    QPushButton* removeDateButton = nullptr;  // 删除日期: the date selected in the list
    QLabel* lastOnSaleLabel = nullptr;        // 可售日期: "可售至1月15日"
    QLabel* dateBoxHint = nullptr;       // 日期提示: whether the date box's date is on sale
    QSpinBox* presaleDaysBox = nullptr;  // 预售天数
    QTimeEdit* saleTimeBox = nullptr;    // 起售时间: 未设置 at its minimum
    QTreeWidget* dateList = nullptr;     // 日期列表: the journey's dates and their standing
    QCheckBox* windowBox = nullptr;      // 时间段: a departure window for the trains
    QTimeEdit* earliestBox = nullptr;    // 最早出发
    QTimeEdit* latestBox = nullptr;      // 最晚出发
    QCheckBox* cityBox = nullptr;        // 同城车站: widen the pairs to the cities
    QLabel* roundCostLabel = nullptr;    // 每轮查询: "每轮查询 3 次"
};

}  // namespace lunvex
