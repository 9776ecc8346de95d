#include "ui/account/QrSignInPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include "client/QrSignIn.h"
#include "client/TicketClient.h"
#include "ui/AppState.h"
#include "ui/BackgroundWork.h"
#include "ui/ClickableLabel.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"

namespace lunvex {
namespace {

constexpr int kPictureSide = 200;

QString LineFor(QrCodeState state) {
    switch (state) {
        case QrCodeState::kWaiting:
            return QStringLiteral("等待扫码");
        case QrCodeState::kScanned:
            return QStringLiteral("已扫描，请在手机上确认");
        case QrCodeState::kConfirmed:
            return QStringLiteral("已确认，正在登录…");
        case QrCodeState::kExpired:
            return QStringLiteral("二维码已过期，请点击二维码或按回车刷新");
    }
    return {};
}

QString ErrorLine(const ServiceError& error) {
    return QString::fromStdString(error.message) + QStringLiteral("（点击二维码或按回车重试）");
}

}  // namespace

QrSignInPanel::QrSignInPanel(MainWindow& window, const MainWindowControls& controls,
                             AppState& state, QObject* parent)
    : QObject(parent), state_(state), captchaPanel_(controls.captchaPanel) {
    // Beside 登录12306, in the account frame's room to its right.
    const QRect signIn = controls.signInButton->geometry();
    button_ = new QPushButton(QStringLiteral("扫码登录"), controls.accountPanel);
    button_->setObjectName(QStringLiteral("qrSignInButton"));
    button_->setToolTip(QStringLiteral("扫码登录 (Alt+Q)"));
    button_->setGeometry(signIn.right() + 5, signIn.top(), 62, signIn.height());
    button_->show();
    connect(button_, &QPushButton::clicked, this, &QrSignInPanel::Open);

    BuildPanel(*controls.captchaPanel->parentWidget(), *controls.captchaPanel);
    pollTimer_ = new QTimer(this);
    pollTimer_->setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the service is asked at most once a second.
    pollTimer_->setTimerType(Qt::PreciseTimer);
    pollTimer_->setInterval(kPollIntervalMs);
    connect(pollTimer_, &QTimer::timeout, this, &QrSignInPanel::CheckCode);
    BindKeys(window);
}

QrSignInPanel::~QrSignInPanel() = default;

void QrSignInPanel::BuildPanel(QWidget& parent, const QWidget& place) {
    panel_ = new QWidget(&parent);
    panel_->setObjectName(QStringLiteral("qrSignInPanel"));
    panel_->setGeometry(place.geometry());
    panel_->setAutoFillBackground(true);
    panel_->setFocusPolicy(Qt::StrongFocus);
    panel_->hide();
    const int width = panel_->width();

    auto* hint = new QLabel(QStringLiteral("请使用12306手机客户端扫码登录"), panel_);
    hint->setObjectName(QStringLiteral("qrHintLabel"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setGeometry(0, 8, width, 24);

    picture_ = new ClickableLabel(panel_);
    picture_->setObjectName(QStringLiteral("qrPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setGeometry((width - kPictureSide) / 2, 36, kPictureSide, kPictureSide);
    connect(picture_, &ClickableLabel::pressed, this, [this] {
        panel_->setFocus();
        RefreshIfLapsed();
    });

    stateLine_ = new QLabel(panel_);
    stateLine_->setObjectName(QStringLiteral("qrStateLabel"));
    stateLine_->setAlignment(Qt::AlignCenter);
    stateLine_->setWordWrap(true);
    stateLine_->setGeometry(8, 240, width - 40, 48);

    auto* close = new QToolButton(panel_);
    close->setObjectName(QStringLiteral("qrCloseButton"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setGeometry(width - 26, panel_->height() - 30, 24, 24);
    connect(close, &QToolButton::clicked, this, &QrSignInPanel::Close);
}

void QrSignInPanel::BindKeys(MainWindow& window) {
    auto* open = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Q), &window);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this, [this] {
        if (button_->isEnabled()) {
            Open();
        }
    });
    // A hidden widget's shortcuts never fire: Escape is taken only while the panel shows, and
    // Enter only with the focus in it (where opening it puts the focus), so that Enter in the
    // other boxes keeps its own meaning.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), panel_);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QrSignInPanel::Close);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* refresh = new QShortcut(QKeySequence(key), panel_);
        refresh->setContext(Qt::WidgetWithChildrenShortcut);
        connect(refresh, &QShortcut::activated, this, &QrSignInPanel::RefreshIfLapsed);
    }
}

bool QrSignInPanel::IsOpen() const {
    return panel_->isVisible();
}

void QrSignInPanel::SetAvailable(bool available) {
    button_->setEnabled(available);
    if (!available) {
        Close();
    }
}

void QrSignInPanel::Open() {
    ++showing_;
    pollTimer_->stop();
    captchaPanel_->hide();
    panel_->show();
    panel_->raise();
    panel_->setFocus();
    RequestCode();
}

void QrSignInPanel::Close() {
    ++showing_;
    pollTimer_->stop();
    uuid_.clear();
    panel_->hide();
}

void QrSignInPanel::ShowLine(const QString& text) {
    stateLine_->setText(text);
}

void QrSignInPanel::RefreshIfLapsed() {
    if (IsOpen() && lapsed_) {
        ++showing_;
        RequestCode();
    }
}

void QrSignInPanel::RequestCode() {
    lapsed_ = false;
    uuid_.clear();
    picture_->setPixmap({});
    ShowLine(QStringLiteral("正在获取二维码…"));
    RunThenDeliver(
        exchangeThread_, this, [&client = state_.client] { return QrSignIn(client).CreateCode(); },
        [this, showing = showing_](const ServiceResult<QrSignInCode>& code) {
            if (showing != showing_) {
                return;
            }
            if (!code) {
                lapsed_ = true;
                ShowLine(ErrorLine(code.error()));
                emit stateShown();
                return;
            }
            QPixmap pixmap;
            pixmap.loadFromData(reinterpret_cast<const uchar*>(code->png.data()),
                                static_cast<uint>(code->png.size()));
            picture_->setPixmap(pixmap.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio,
                                              Qt::FastTransformation));
            uuid_ = code->uuid;
            ShowLine(LineFor(QrCodeState::kWaiting));
            pollTimer_->start();
            emit codeShown();
        });
}

void QrSignInPanel::CheckCode() {
    if (uuid_.empty()) {
        return;
    }
    RunThenDeliver(
        exchangeThread_, this,
        [&client = state_.client, uuid = uuid_] { return QrSignIn(client).CheckCode(uuid); },
        [this, showing = showing_](const ServiceResult<QrCodeState>& state) {
            if (showing != showing_) {
                return;
            }
            if (!state) {
                // No reply is no verdict on the code: it is asked about again. A refusal (an
                // unknown or used code) needs a new one.
                if (state.error().kind == ServiceErrorKind::kUnreachable) {
                    ShowLine(QString::fromStdString(state.error().message));
                    pollTimer_->start();
                } else {
                    lapsed_ = true;
                    ShowLine(ErrorLine(state.error()));
                }
                emit stateShown();
                return;
            }
            ShowLine(LineFor(*state));
            if (*state == QrCodeState::kExpired) {
                lapsed_ = true;
            } else if (*state == QrCodeState::kConfirmed) {
                HandOff();
            } else {
                pollTimer_->start();
            }
            emit stateShown();
        });
}

void QrSignInPanel::HandOff() {
    uuid_.clear();
    RunThenDeliver(
        exchangeThread_, this, [&client = state_.client] { return QrSignIn(client).HandOff(); },
        [this, showing = showing_](const ServiceResult<std::string>& userName) {
            if (showing != showing_) {
                return;
            }
            if (!userName) {
                lapsed_ = true;
                ShowLine(ErrorLine(userName.error()));
                emit stateShown();
                return;
            }
            Close();
            emit signedIn();
        });
}

}  // namespace lunvex
