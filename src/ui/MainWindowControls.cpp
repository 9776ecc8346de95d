#include "ui/MainWindowControls.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "ui/ClickableLabel.h"
#include "ui/FormControl.h"
#include "ui/LogEdit.h"

namespace lunvex {

namespace {

// The position here is the cell's index in captchaCells, so the order matters: index 0 is 透明标签7
// and index 7 is 透明标签14. On the form the first four make the upper row and the last four the lower
// row.
constexpr std::array<const char*, 8> kCaptchaCellNames{"透明标签7",  "透明标签8",  "透明标签9",
                                                       "透明标签10", "透明标签11", "透明标签12",
                                                       "透明标签13", "透明标签14"};

void TakeWindowWide(const QWidget& w, MainWindowControls& c) {
    c.pages = RequireControl<QTabWidget>(w, "高级选择夹1");
    c.createdAtEdit = RequireControl<QDateTimeEdit>(w, "日期框2");
    // A QTimer is a QObject but not a widget, so the lookup has to cover more than the window's
    // child widgets.
    c.titleClock = RequireControl<QTimer>(w, "时钟1");
}

void TakeAccountAndCaptcha(const QWidget& w, MainWindowControls& c) {
    c.accountPanel = RequireControl<QGroupBox>(w, "分组框1");
    c.accountEdit = RequireControl<QLineEdit>(w, "编辑框1");
    c.passwordEdit = RequireControl<QLineEdit>(w, "编辑框2");
    c.signInButton = RequireControl<QPushButton>(w, "超级按钮1");
    c.passengerList = RequireControl<QTreeWidget>(w, "超级列表框1");
    c.captchaPanel = RequireControl<QWidget>(w, "外形框1");
    c.captchaPicture = RequireControl<QLabel>(w, "图片框1");
    // One bound serves both arrays because each has eight entries; a longer name list would write
    // past the end of captchaCells.
    for (size_t i = 0; i < kCaptchaCellNames.size(); ++i) {
        c.captchaCells[i] = RequireControl<ClickableLabel>(w, kCaptchaCellNames[i]);
    }
    c.refreshCaptchaButton = RequireControl<QPushButton>(w, "超级按钮2");
    c.confirmSignInButton = RequireControl<QPushButton>(w, "超级按钮3");
}

void TakeQueryPage(const QWidget& w, MainWindowControls& c) {
    c.travelDateEdit = RequireControl<QDateTimeEdit>(w, "日期框1");
    c.fromStationEdit = RequireControl<QLineEdit>(w, "编辑框3");
    c.fromStationCombo = RequireControl<QComboBox>(w, "组合框1");
    c.toStationEdit = RequireControl<QLineEdit>(w, "编辑框4");
    c.toStationCombo = RequireControl<QComboBox>(w, "组合框2");
    c.adultRadio = RequireControl<QRadioButton>(w, "单选框1");
    c.studentRadio = RequireControl<QRadioButton>(w, "单选框2");
    c.queryButton = RequireControl<QPushButton>(w, "超级按钮4");
    c.resultFrame = RequireControl<QGroupBox>(w, "分组框2");
    c.resultGrid = RequireControl<QTableWidget>(w, "高级表格1");
}

void TakeGrabPage(const QWidget& w, MainWindowControls& c) {
    c.grabListFrame = RequireControl<QGroupBox>(w, "分组框3");
    c.grabList = RequireControl<QTreeView>(w, "超级列表框2");
    c.grabLogFrame = RequireControl<QGroupBox>(w, "分组框4");
    c.grabLog = RequireControl<LogEdit>(w, "编辑框5");
    c.tryCountLabel = RequireControl<QLabel>(w, "透明标签20");
    c.startGrabButton = RequireControl<QPushButton>(w, "超级按钮5");
    c.stopGrabButton = RequireControl<QPushButton>(w, "超级按钮6");
    c.spareFrame = RequireControl<QGroupBox>(w, "分组框5");
    c.decorativePicture = RequireControl<QLabel>(w, "图片框2");
}

void TakeOrderPages(const QWidget& w, MainWindowControls& c) {
    c.unfinishedOrderFrame = RequireControl<QGroupBox>(w, "分组框6");
    c.unfinishedOrderList = RequireControl<QTreeWidget>(w, "超级列表框3");
    c.paymentCountdownLabel = RequireControl<QLabel>(w, "标签1");
    c.paymentCountdownTimer = RequireControl<QTimer>(w, "时钟2");
    c.cancelOrderButton = RequireControl<QPushButton>(w, "超级按钮7");
    c.payOrderButton = RequireControl<QPushButton>(w, "超级按钮8");
    c.paymentPanel = RequireControl<QGroupBox>(w, "分组框7");
    c.paymentQrFrame = RequireControl<QGroupBox>(w, "分组框8");
    c.paymentQrTitle = RequireControl<QLabel>(w, "透明标签16");
    // Index 0 is 微信支付, 1 is 支付宝支付 and 2 is 银行卡支付, as the form labels these buttons.
    c.paymentMethodBoxes = {RequireControl<QRadioButton>(w, "单选框3"),
                            RequireControl<QRadioButton>(w, "单选框4"),
                            RequireControl<QRadioButton>(w, "单选框5")};
    c.completedOrderFrame = RequireControl<QGroupBox>(w, "分组框9");
    c.completedStartDateEdit = RequireControl<QDateTimeEdit>(w, "日期框3");
    c.completedEndDateEdit = RequireControl<QDateTimeEdit>(w, "日期框4");
    c.completedOrderList = RequireControl<QTreeWidget>(w, "超级列表框4");
    c.queryOrdersButton = RequireControl<QPushButton>(w, "超级按钮9");
}

}  // namespace

MainWindowControls MainWindowControls::FromForm(const QWidget& window) {
    // If a helper throws, this local struct is discarded, so the caller never receives a partly
    // filled one.
    MainWindowControls controls;
    TakeWindowWide(window, controls);
    TakeAccountAndCaptcha(window, controls);
    TakeQueryPage(window, controls);
    TakeGrabPage(window, controls);
    TakeOrderPages(window, controls);
    return controls;
}

}  // namespace lunvex
