#include "ui/account/LoginScreen.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "client/IdNumberMask.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "ui/AppState.h"
#include "ui/BackgroundWork.h"
#include "ui/CellText.h"
#include "ui/ClickableLabel.h"
#include "ui/ColumnFit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/MessageBox.h"
#include "ui/UiWait.h"
#include "ui/account/QrSignInPanel.h"

namespace lunvex {

namespace {

// The list lies a little left of its frame's edge (the form puts it at -7), so the frame hides
// the start of the first column: that column is made wider by the hidden part and its title set
// to the right, like its numbers, so that 序号 shows whole.
void KeepTheFirstColumnClearOfTheFrame(QTreeWidget& list) {
    const int hidden = std::max(0, -list.x());
    if (hidden == 0 || list.columnCount() == 0) {
        return;
    }
    list.headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    list.setColumnWidth(0, list.columnWidth(0) + hidden);
}

// The picture point sent for each captcha cell while it is ticked (top row left to right, then
// the bottom row).
constexpr std::array<const char*, 8> kCellPoints{"38.5,40",    "110.5,35", "180,42",  "253,50",
                                                 "33.5,111.5", "109,110",  "182,115", "255,117"};

const QString kTick = QStringLiteral("√");
constexpr const char* kCaptchaRejected = "验证码错误";

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString RefusalText(const std::string& message) {
    if (message == kCaptchaRejected) {
        return QStringLiteral("验证码错误!请重新输入");
    }
    return message.empty() ? QStringLiteral("登录失败！") : QString::fromStdString(message);
}

QTreeWidgetItem* PassengerRow(int index, const PassengerRecord& p) {
    auto text = [](const std::string& s) { return QString::fromUtf8(s); };
    const QStringList cells{QString::number(index + 1),
                            text(p.passenger_name),
                            text(p.sex_name),
                            text(p.passenger_type_name + "(" + p.passenger_type + ")"),
                            text(p.passenger_id_type_name + "[" + p.passenger_id_type_code + "]"),
                            text(MaskIdNumber(p.passenger_id_no)),
                            text(p.mobile_no)};
    auto* item = new QTreeWidgetItem;
    for (int column = 0; column < cells.size(); ++column) {
        SetCellText(*item, column, cells[column]);
    }
    return item;
}

}  // namespace

LoginScreen::LoginScreen(MainWindow& window, const MainWindowControls& controls, AppState& state)
    : QObject(&window),
      window_(window),
      state_(state),
      account_(controls.accountEdit),
      password_(controls.passwordEdit),
      signInButton_(controls.signInButton),
      confirmButton_(controls.confirmSignInButton),
      captchaPanel_(controls.captchaPanel),
      captchaPicture_(controls.captchaPicture),
      passengerList_(controls.passengerList),
      pages_(controls.pages),
      fromStation_(controls.fromStationEdit),
      cells_(controls.captchaCells),
      qrPanel_(new QrSignInPanel(window, controls, state, this)) {
    // The QR road ends where the captcha road ends.
    connect(qrPanel_, &QrSignInPanel::signedIn, this, &LoginScreen::OnSignedIn);
    connect(signInButton_, &QPushButton::clicked, this, &LoginScreen::OnSignIn);
    connect(controls.refreshCaptchaButton, &QPushButton::clicked, this,
            &LoginScreen::OnRefreshCaptcha);
    connect(confirmButton_, &QPushButton::clicked, this, &LoginScreen::OnConfirmSignIn);
    for (int i = 0; i < 8; ++i) {
        connect(cells_[i], &ClickableLabel::pressed, this, [this, i] { OnToggleCell(i + 1); });
    }
    BindKeys();
    AddCloseButton();
    loaderThread_.setMaxThreadCount(1);
    // The session is lost on a grab worker's thread; the panel opens on the UI thread.
    sessionListener_ = state_.session.AddListener([this](UserSession::Standing, auto to) {
        if (to == UserSession::Standing::kLost) {
            QMetaObject::invokeMethod(this, &LoginScreen::OnSessionLost, Qt::QueuedConnection);
        }
    });
}

// Enter in the account boxes or on the focused sign-in button signs in; with the focus in the
// captcha panel the number keys tick cells and Enter confirms; Escape hides the panel while it
// shows.
void LoginScreen::BindKeys() {
    connect(account_, &QLineEdit::returnPressed, this, &LoginScreen::OnSignIn);
    connect(password_, &QLineEdit::returnPressed, this, &LoginScreen::OnSignIn);
    signInButton_->setAutoDefault(true);
    captchaPanel_->setFocusPolicy(Qt::ClickFocus);  // a click on a cell brings the focus in
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* confirm = new QShortcut(QKeySequence(key), captchaPanel_);
        confirm->setContext(Qt::WidgetWithChildrenShortcut);
        // With nothing ticked Enter still answers, with the message the button cannot give.
        connect(confirm, &QShortcut::activated, this, [this] {
            if (!refreshing_) {
                OnConfirmSignIn();
            }
        });
    }
    // The number keys 1 to 8 tick the cells, top row left to right, then the bottom row.
    for (int cell = 1; cell <= 8; ++cell) {
        auto* tick = new QShortcut(QKeySequence(Qt::Key_0 + cell), captchaPanel_);
        tick->setContext(Qt::WidgetWithChildrenShortcut);
        connect(tick, &QShortcut::activated, this, [this, cell] { OnToggleCell(cell); });
    }
    // A shortcut of a hidden widget never fires, so Escape is only taken while the panel shows.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), captchaPanel_);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, captchaPanel_, &QWidget::hide);
}

void LoginScreen::AddCloseButton() {
    auto* close = new QToolButton(captchaPanel_);
    close->setObjectName(QStringLiteral("captchaCloseButton"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setGeometry(captchaPanel_->width() - 26, captchaPanel_->height() - 30, 24, 24);
    connect(close, &QToolButton::clicked, captchaPanel_, &QWidget::hide);
}

LoginScreen::~LoginScreen() {
    state_.session.RemoveListener(sessionListener_);
}

void LoginScreen::OnSignIn() {
    if (account_->text().isEmpty() || password_->text().isEmpty()) {
        ShowMessage(&window_, QStringLiteral("请输入帐号密码！"));
        return;
    }
    ClearCaptcha();
    qrPanel_->Close();
    captchaPanel_->show();
    captchaPanel_->raise();
    captchaPanel_->setFocus();
    FetchAndShowCaptcha();
    PauseWithoutFreezing(kSignInPauseMs);
}

void LoginScreen::OnRefreshCaptcha() {
    refreshing_ = true;
    ClearCaptcha();
    RefreshAfterPause();
}

void LoginScreen::OnToggleCell(int cell) {
    if (cell < 1 || cell > 8) {
        return;
    }
    // The ticked cells are the points kept for them; the cells only draw them.
    std::string& point = state_.captchaPoints[static_cast<size_t>(cell - 1)];
    point = point.empty() ? std::string(kCellPoints[static_cast<size_t>(cell - 1)]) : std::string();
    ShowTicks();
}

void LoginScreen::ShowTicks() {
    for (size_t i = 0; i < cells_.size(); ++i) {
        cells_[i]->setText(state_.captchaPoints[i].empty() ? QString() : kTick);
    }
    const bool anyTicked = std::any_of(state_.captchaPoints.begin(), state_.captchaPoints.end(),
                                       [](const std::string& point) { return !point.empty(); });
    confirmButton_->setEnabled(anyTicked && !refreshing_);
}

QString LoginScreen::CaptchaAnswer() const {
    std::string answer;
    for (const std::string& point : state_.captchaPoints) {
        if (!point.empty()) {
            answer += point + ",";
        }
    }
    if (!answer.empty()) {
        answer.pop_back();
    }
    return QString::fromUtf8(answer);
}

void LoginScreen::OnConfirmSignIn() {
    const bool anyTicked = std::any_of(state_.captchaPoints.begin(), state_.captchaPoints.end(),
                                       [](const std::string& point) { return !point.empty(); });
    if (!anyTicked) {
        ShowMessage(&window_, QStringLiteral("请选择验证码！"));
        return;
    }
    const std::string answer = Utf8(CaptchaAnswer());
    const std::string account = Utf8(account_->text());
    const std::string password = Utf8(password_->text());
    const ServiceStatus signedIn =
        RunWithoutFreezing([&] { return state_.client.Login(account, password, answer); });
    if (signedIn) {
        OnSignedIn();
        return;
    }
    const std::string& message = signedIn.error().message;
    if (signedIn.error().kind == ServiceErrorKind::kUnreachable) {
        // No reply is no verdict: the user learns why the service could not be reached, and the
        // captcha stays as it is for another try.
        ShowMessage(&window_, QString::fromStdString(message));
        return;
    }
    // A refused step (the captcha, a wrong password, an unknown or locked account) spends the
    // captcha: the service's own words, then a fresh picture for the next try.
    ShowMessage(&window_, RefusalText(message));
    refreshing_ = true;
    ClearCaptcha();
    RefreshAfterPause();
}

void LoginScreen::ClearCaptcha() {
    for (std::string& point : state_.captchaPoints) {
        point.clear();
    }
    ShowTicks();
}

void LoginScreen::FetchAndShowCaptcha() {
    TransferFailure failure = TransferFailure::None;
    const ByteSet picture =
        RunWithoutFreezing([this, &failure] { return state_.client.FetchCaptcha(&failure); });
    if (failure != TransferFailure::None) {
        ShowMessage(&window_, QString::fromStdString(UnreachableResult(failure)));
    }
    QPixmap pixmap;
    if (!picture.empty()) {
        pixmap.loadFromData(reinterpret_cast<const uchar*>(picture.data()),
                            static_cast<uint>(picture.size()));
    }
    captchaPicture_->setPixmap(pixmap);
}

// Steps shared by the refresh button and a rejected captcha, after the button was disabled and
// the cells cleared.
void LoginScreen::RefreshAfterPause() {
    FetchAndShowCaptcha();
    PauseWithoutFreezing(kRefreshPauseMs);
    refreshing_ = false;
    ShowTicks();  // a cell ticked during the pause makes 确认登录 usable now
}

void LoginScreen::OnSignedIn() {
    state_.session.SignIn();
    captchaPanel_->hide();
    // The focus left with the panel: it goes on to the query's departure box, or to the page
    // tabs when another page shows.
    if (fromStation_->isVisible()) {
        fromStation_->setFocus();
    } else {
        pages_->setFocus();
    }
    account_->setEnabled(false);
    password_->setEnabled(false);
    signInButton_->setEnabled(false);
    qrPanel_->SetAvailable(false);
    StartPassengerLoader();
}

void LoginScreen::OnSessionLost() {
    account_->setEnabled(true);
    password_->setEnabled(true);
    signInButton_->setEnabled(true);
    qrPanel_->SetAvailable(true);
}

// The loader talks to the service on its own thread; the UI thread, which alone touches the
// list view, puts what it loaded in the passenger list and shows it. A sign-in after a lost
// session loads the list again and replaces the one shown; a failed load keeps the list of an
// earlier sign-in.
void LoginScreen::StartPassengerLoader() {
    RunThenDeliver(
        loaderThread_, this,
        [&client = state_.client] {
            return client.LoadPassengers().value_or(std::vector<PassengerRecord>{});
        },
        [this](const std::vector<PassengerRecord>& loaded) {
            if (!loaded.empty()) {
                state_.passengerList.Update([&](auto& list) { list = loaded; });
            }
            ShowPassengers();
        });
}

void LoginScreen::ShowPassengers() {
    passengerList_->clear();
    for (const PassengerRecord& passenger : state_.passengerList.Get()) {
        passengerList_->addTopLevelItem(
            PassengerRow(passengerList_->topLevelItemCount(), passenger));
    }
    // Seven columns in the narrow panel: cut to one width they were slivers; each stays whole
    // and the list scrolls sideways.
    FitColumnsToContent(*passengerList_, {}, NarrowList::kScrollSideways);
    KeepTheFirstColumnClearOfTheFrame(*passengerList_);
    if (passengerList_->topLevelItemCount() > 0) {
        passengerList_->setCurrentItem(passengerList_->topLevelItem(0));
    }
    emit passengersShown();
}

}  // namespace lunvex
