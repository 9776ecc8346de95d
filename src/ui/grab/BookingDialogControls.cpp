#include "ui/grab/BookingDialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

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
        c.seatClassBoxes[i] = RequireControl<QCheckBox>(dialog, kSeatClassBoxNames[i]);
    }
    c.backButton = RequireControl<QPushButton>(dialog, "超级按钮1");
    c.confirmButton = RequireControl<QPushButton>(dialog, "超级按钮2");
    c.travellerList = RequireControl<QTreeWidget>(dialog, "乘客列表");
    c.dateBox = RequireControl<QDateTimeEdit>(dialog, "日期框");
    c.addDateButton = RequireControl<QPushButton>(dialog, "添加日期");
    c.removeDateButton = RequireControl<QPushButton>(dialog, "删除日期");
    c.lastOnSaleLabel = RequireControl<QLabel>(dialog, "可售日期");
    c.dateBoxHint = RequireControl<QLabel>(dialog, "日期提示");
    c.presaleDaysBox = RequireControl<QSpinBox>(dialog, "预售天数");
    c.saleTimeBox = RequireControl<QTimeEdit>(dialog, "起售时间");
    c.dateList = RequireControl<QTreeWidget>(dialog, "日期列表");
    c.windowBox = RequireControl<QCheckBox>(dialog, "时间段");
    c.earliestBox = RequireControl<QTimeEdit>(dialog, "最早出发");
    c.latestBox = RequireControl<QTimeEdit>(dialog, "最晚出发");
    c.cityBox = RequireControl<QCheckBox>(dialog, "同城车站");
    c.roundCostLabel = RequireControl<QLabel>(dialog, "每轮查询");
    return c;
}

}  // namespace lunvex
