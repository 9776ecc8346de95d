#pragma once
// The main window's controls that its screens use, found once by form name when the window is
// built. Each pointer is set and of its kind (a missing or mistyped control stops the window's
// construction with its form name); objectName stays the form name.

#include <array>

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace lunvex {

class ClickableLabel;
class LogEdit;

struct MainWindowControls {
    // Takes every control below from `window`'s form; throws MissingControl.
    static MainWindowControls FromForm(const QWidget& window);

    // Window-wide.
    QTabWidget* pages = nullptr;             // 高级选择夹1
    QDateTimeEdit* createdAtEdit = nullptr;  // 日期框2, hidden: the window's creation moment
    QTimer* titleClock = nullptr;            // 时钟1

    // The account panel.
    QGroupBox* accountPanel = nullptr;     // 分组框1
    QLineEdit* accountEdit = nullptr;      // 编辑框1
    QLineEdit* passwordEdit = nullptr;     // 编辑框2
    QPushButton* signInButton = nullptr;   // 超级按钮1
    QTreeWidget* passengerList = nullptr;  // 超级列表框1

    // The captcha panel.
    QWidget* captchaPanel = nullptr;                // 外形框1
    QLabel* captchaPicture = nullptr;               // 图片框1
    std::array<ClickableLabel*, 8> captchaCells{};  // 透明标签7 to 透明标签14
    QPushButton* refreshCaptchaButton = nullptr;    // 超级按钮2
    QPushButton* confirmSignInButton = nullptr;     // 超级按钮3

    // Page 0, the ticket query.
    QDateTimeEdit* travelDateEdit = nullptr;  // 日期框1
    QLineEdit* fromStationEdit = nullptr;     // 编辑框3
    QComboBox* fromStationCombo = nullptr;    // 组合框1
    QLineEdit* toStationEdit = nullptr;       // 编辑框4
    QComboBox* toStationCombo = nullptr;      // 组合框2
    QRadioButton* adultRadio = nullptr;       // 单选框1
    QRadioButton* studentRadio = nullptr;     // 单选框2
    QPushButton* queryButton = nullptr;       // 超级按钮4
    QGroupBox* resultFrame = nullptr;         // 分组框2
    QTableWidget* resultGrid = nullptr;       // 高级表格1

    // Page 1, grabbing.
    QGroupBox* grabListFrame = nullptr;      // 分组框3
    QTreeView* grabList = nullptr;           // 超级列表框2
    QGroupBox* grabLogFrame = nullptr;       // 分组框4
    LogEdit* grabLog = nullptr;              // 编辑框5
    QLabel* tryCountLabel = nullptr;         // 透明标签20
    QPushButton* startGrabButton = nullptr;  // 超级按钮5
    QPushButton* stopGrabButton = nullptr;   // 超级按钮6
    QGroupBox* spareFrame = nullptr;         // 分组框5, holds the grab settings
    QLabel* decorativePicture = nullptr;     // 图片框2

    // Page 2, the unfinished order.
    QGroupBox* unfinishedOrderFrame = nullptr;          // 分组框6
    QTreeWidget* unfinishedOrderList = nullptr;         // 超级列表框3
    QLabel* paymentCountdownLabel = nullptr;            // 标签1
    QTimer* paymentCountdownTimer = nullptr;            // 时钟2
    QPushButton* cancelOrderButton = nullptr;           // 超级按钮7
    QPushButton* payOrderButton = nullptr;              // 超级按钮8
    QGroupBox* paymentPanel = nullptr;                  // 分组框7
    QGroupBox* paymentQrFrame = nullptr;                // 分组框8, in the payment panel
    QLabel* paymentQrTitle = nullptr;                   // 透明标签16, above 分组框8
    std::array<QRadioButton*, 3> paymentMethodBoxes{};  // 单选框3 to 单选框5, in the payment panel

    // Page 3, the completed orders.
    QGroupBox* completedOrderFrame = nullptr;         // 分组框9
    QDateTimeEdit* completedStartDateEdit = nullptr;  // 日期框3
    QDateTimeEdit* completedEndDateEdit = nullptr;    // 日期框4
    QTreeWidget* completedOrderList = nullptr;        // 超级列表框4
    QPushButton* queryOrdersButton = nullptr;         // 超级按钮9
};

}  // namespace lunvex
