#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "ui/AppState.h"
#include "ui/CaptionFit.h"
#include "ui/FirstPaint.h"
#include "ui/LogEdit.h"
#include "ui/MessageBox.h"
#include "ui/ResultGrid.h"
#include "ui/ScreenFit.h"
#include "ui/ServiceTime.h"
#include "ui/TitleClock.h"
#include "ui/TrainPicture.h"
#include "ui/WindowGrowth.h"
#include "ui/account/LoginScreen.h"
#include "ui/account/QueryScreen.h"
#include "ui/account/StationPickerScreen.h"
#include "ui/grab/GrabScreen.h"
#include "ui/orders/CompletedOrdersScreen.h"
#include "ui/orders/UnfinishedOrdersScreen.h"

namespace lunvex {

namespace {

constexpr int kTitleClockIntervalMs = 1000;

// The local time, to the second (the date pickers compare whole date-time values).
QDateTime LocalNow() {
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

// The program speaks Chinese whatever the system's locale: calendars, date pickers, dialogs.
// Set before any control exists, since a new widget (a calendar popup too) takes the default.
void UseChineseLocale(QWidget& window) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    window.setLocale(chinese);
}

}  // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), clock_(LocalNow) {
    setObjectName(QStringLiteral("MainWindow"));
    UseChineseLocale(*this);
    MakeFormPage();
    BuildForm();
    controls_ = MainWindowControls::FromForm(*this);
    FitMainWindowCaptions(controls_);
    FollowReadingOrder();
    LetTheListsGrow();
    SetCreationMoment(ServiceNow());
    ShowDecorativePicture();
    OnCreated();
    connect(controls_.titleClock, &QTimer::timeout, this, &MainWindow::OnClockTick);
    controls_.titleClock->start(kTitleClockIntervalMs);
    InstallScreens();
    // The captcha panel opens over the form: scrolled into view when the window is smaller.
    controls_.captchaPanel->installEventFilter(this);
    // A window of the design's size may not fit the screen (a scale factor of 2 on a 1600x1000
    // screen leaves 800x500).
    ScreenFit::Keep(*this);
}

MainWindow::~MainWindow() = default;

// The controls lie on a page of the design's size inside a scroll area that fills the window:
// larger, the page grows with the window (WindowGrowth); smaller, it keeps its size and scrolls.
void MainWindow::MakeFormPage() {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("formScrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    formPage_ = new QWidget;
    formPage_->setObjectName(QStringLiteral("formPage"));
    scrollArea_->setWidget(formPage_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == controls_.captchaPanel && event->type() == QEvent::Show) {
        scrollArea_->ensureWidgetVisible(controls_.captchaPanel, 0, 0);
    }
    if (watched == controls_.decorativePicture && event->type() == QEvent::Show) {
        PaintDecorativePicture();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::SetPresaleDays(int days) {
    if (std::exchange(state_.presaleDays, days) != days) {
        emit presaleDaysChanged();
    }
}

void MainWindow::SetClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(LocalNow);
}

QDateTime MainWindow::CreatedAt() const {
    return createdAt_;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!MayCloseWhileGrabbing()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        emit Closed();
    }
}

// Closing ends the program and with it every worker and a timed start: the user is asked first,
// and keeping on grabbing is the default answer. On yes, grabbing stops before the window goes.
bool MainWindow::MayCloseWhileGrabbing() {
    if (!grabScreen_->IsGrabbingOrArmed()) {
        return true;
    }
    if (!AskBeforeGoingAhead(this,
                             QStringLiteral("正在抢票（或已设定定时开抢）。关闭窗口将停止抢票；"
                                            "抢票列表会保留，下次启动时仍在。确定关闭吗？"),
                             QStringLiteral("停止抢票并关闭"), QStringLiteral("继续抢票"))) {
        return false;
    }
    grabScreen_->OnStopGrabbing();
    return true;
}

// Tab moves through each page in reading order, which is the order the controls were made in
// but for the completed-order page, whose query button stands right of the dates, above the list.
void MainWindow::FollowReadingOrder() {
    QWidget::setTabOrder(controls_.completedEndDateEdit, controls_.queryOrdersButton);
    QWidget::setTabOrder(controls_.queryOrdersButton, controls_.completedOrderList);
}

// Made larger or maximised, the window gives the room to the tab control, the lists and the
// result grid; every other control keeps its place.
void MainWindow::LetTheListsGrow() {
    using G = WindowGrowth;
    auto* growth = new WindowGrowth(*formPage_);
    growth->Grow(*controls_.pages, G::kBoth);
    growth->Grow(*controls_.accountPanel, G::kTaller);
    growth->Grow(*controls_.passengerList, G::kTaller);
    growth->Grow(*controls_.resultFrame, G::kBoth);
    growth->Grow(*controls_.resultGrid, G::kBoth);
    // The grab list grows wider and takes the upper half of the extra height, the log below it
    // the lower half; the buttons and the settings beside the log move down with it.
    growth->Grow(*controls_.grabListFrame, G::kBoth, G::kUpperHalf);
    growth->Grow(*controls_.grabList, G::kBoth, G::kUpperHalf);
    growth->Grow(*controls_.grabLogFrame, G::kTaller, G::kLowerHalf);
    growth->Grow(*controls_.grabLog, G::kTaller, G::kLowerHalf);
    for (QWidget* besideTheLog : {static_cast<QWidget*>(controls_.startGrabButton),
                                  static_cast<QWidget*>(controls_.stopGrabButton),
                                  static_cast<QWidget*>(controls_.spareFrame)}) {
        growth->MoveDownByUpperHalf(*besideTheLog);
    }
    // The unfinished order's countdown and buttons lie right below its list.
    growth->Grow(*controls_.unfinishedOrderFrame, G::kWider);
    growth->Grow(*controls_.unfinishedOrderList, G::kWider);
    growth->Grow(*controls_.completedOrderFrame, G::kBoth);
    growth->Grow(*controls_.completedOrderList, G::kBoth);
}

void MainWindow::InstallScreens() {
    // Each screen is a child QObject of the window and lives as long as it.
    new LoginScreen(*this, controls_, state_);
    new StationPickerScreen(*this, controls_, state_);
    new QueryScreen(*this, controls_, state_);
    grabScreen_ = new GrabScreen(*this, controls_, state_);
    auto* unfinishedOrders = new UnfinishedOrdersScreen(*this, controls_, state_);
    connect(unfinishedOrders, &UnfinishedOrdersScreen::orderCancelled, grabScreen_,
            [this](const QString& orderId) {
                grabScreen_->OnOrderGone(orderId.toStdString(), RowStatus::kCancelled);
            });
    connect(unfinishedOrders, &UnfinishedOrdersScreen::orderExpired, grabScreen_,
            [this](const QString& orderId) {
                grabScreen_->OnOrderGone(orderId.toStdString(), RowStatus::kExpired);
            });
    // A paid order is no longer listed: the journeys it held may order again.
    connect(unfinishedOrders, &UnfinishedOrdersScreen::unfinishedOrdersSeen, grabScreen_,
            &GrabScreen::OnUnfinishedOrdersSeen);
    new CompletedOrdersScreen(*this, controls_, state_);
}

// The travel date, the completed-order dates and the hidden reference date all start with the
// moment the window was created, time of day included, on the service's clock: a travel date of
// "today" must be today for the service.
void MainWindow::SetCreationMoment(const QDateTime& moment) {
    createdAt_ = moment;
    for (QDateTimeEdit* picker :
         {controls_.travelDateEdit, controls_.createdAtEdit, controls_.completedStartDateEdit,
          controls_.completedEndDateEdit}) {
        picker->setDateTime(moment);
    }
}

// The picture lies on the grab page, not the first one shown: it is painted when it first
// shows, or else soon after the window is on screen, and is not waited for by the first frame.
void MainWindow::ShowDecorativePicture() {
    controls_.decorativePicture->installEventFilter(this);
    RunAfterFirstPaint(*this, [this] { PaintDecorativePicture(); });
}

void MainWindow::PaintDecorativePicture() {
    QLabel* box = controls_.decorativePicture;
    if (box->pixmap().isNull()) {
        box->setPixmap(QPixmap::fromImage(PaintTrainLandscape(box->size())));
    }
}

void MainWindow::OnCreated() {
    QTableWidget* grid = controls_.resultGrid;
    WriteResultGridHeader(*grid);
    grid->setColumnWidth(13, 60);
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(2, 60);
    grid->setColumnWidth(3, 60);
    controls_.grabLog->AppendText(QStringLiteral("欢迎使用本软件，请多提意见！\r\n"));
}

void MainWindow::OnClockTick() {
    setWindowTitle(TitleWithClock(clock_()) + DemoMark());
}

QString MainWindow::DemoMark() const {
    return state_.isDemo ? QStringLiteral("  [演示模式：内置模拟服务]") : QString();
}

}  // namespace lunvex
