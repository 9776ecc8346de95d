#include "ui/orders/PaymentPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>

#include "ui/BrowserOpener.h"
#include "ui/MainWindowControls.h"
#include "ui/MessageBox.h"
#include "ui/QrCode.h"
#include "ui/ServiceTime.h"

namespace lunvex {

namespace {

// The details column between the payment methods and the code area of 分组框7.
constexpr int kColumnLeft = 196;
constexpr int kColumnWidth = 224;
constexpr int kLineHeight = 24;
// Pixels left free on each side between the frame's edge and the code's label.
constexpr int kQrMargin = 4;

// The label is a child of the panel, which deletes it; the returned pointer does not own it.
QLabel* AddLine(QGroupBox& panel, const char* objectName, int top, int height = kLineHeight) {
    auto* label = new QLabel(&panel);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);  // service texts are never read as markup
    label->setGeometry(kColumnLeft, top, kColumnWidth, height);
    return label;
}

}  // namespace

PaymentPanel::PaymentPanel(const MainWindowControls& controls, const std::string& serviceBaseUrl,
                           QObject* parent)
    : QObject(parent),
      panel_(*controls.paymentPanel),
      pageUrl_(QString::fromStdString(UnfinishedOrderPageUrl(serviceBaseUrl))),
      opener_([this](const QUrl& url, std::function<void()> failed) {
          OpenInBrowser(url, *this, std::move(failed));
      }) {
    BuildControls(panel_);
    ShowMethodsChosenOnTheService(controls);
    QGroupBox& frame = *controls.paymentQrFrame;
    qrCode_ = new QLabel(&frame);
    qrCode_->setObjectName(QStringLiteral("paymentQrCode"));
    qrCode_->setAlignment(Qt::AlignCenter);
    qrCode_->setGeometry(frame.rect().adjusted(kQrMargin, kQrMargin, -kQrMargin, -kQrMargin));
    ClearOrder();
}

void PaymentPanel::BuildControls(QGroupBox& panel) {
    orderNumber_ = AddLine(panel, "paymentOrderNumber", 36);
    amount_ = AddLine(panel, "paymentAmount", 64);
    deadline_ = AddLine(panel, "paymentDeadline", 92);
    openPage_ = new QPushButton(QStringLiteral("在浏览器中支付"), &panel);
    openPage_->setObjectName(QStringLiteral("paymentOpenPage"));
    openPage_->setGeometry(kColumnLeft, 128, 150, 32);
    connect(openPage_, &QPushButton::clicked, this, &PaymentPanel::OnOpenPage);
    // Three line heights, 72 pixels, leave room for the wrapped text.
    hint_ = AddLine(panel, "paymentHint", 166, 3 * kLineHeight);
    hint_->setWordWrap(true);
    hint_->setText(
        QStringLiteral("支付方式在12306的支付页面上选择。在12306网站登录后完成支付，"
                       "也可用手机扫描右侧二维码。"));
}

// Lunvex pays nothing itself, so the method boxes have nothing to choose: they are shown as not
// applicable and say where the method is chosen.
void PaymentPanel::ShowMethodsChosenOnTheService(const MainWindowControls& controls) {
    // The boxes belong to the main window; they are only disabled and given a tooltip, and their
    // checked state is left as it is.
    for (QRadioButton* box : controls.paymentMethodBoxes) {
        box->setEnabled(false);
        box->setToolTip(QStringLiteral("此处不选支付方式：支付方式在12306的支付页面上选择"));
    }
}

void PaymentPanel::SetUrlOpener(UrlOpener opener) {
    opener_ = std::move(opener);
}

void PaymentPanel::ShowOrder(const PaymentDetails& order) {
    if (order.sequenceNo.empty()) {
        ClearOrder();
        return;
    }
    orderNumber_->setText(QStringLiteral("订单号：") + QString::fromStdString(order.sequenceNo));
    // An absent amount empties and hides the line, so the amount of an order shown before does not
    // remain beside the new number.
    amount_->setText(order.amount.empty()
                         ? QString()
                         : QStringLiteral("金额：") + QString::fromStdString(order.amount) +
                               QStringLiteral("元"));
    amount_->setVisible(!order.amount.empty());
    deadline_->setText(QStringLiteral("支付截止：") + ServiceTimeText(order.deadline));
    deadline_->setVisible(!order.deadline.empty());
    // ClearOrder disables the button and removes the code, so both have to be brought back here.
    openPage_->setEnabled(true);
    ShowQrCode();
}

// Besides the texts, this drops the code's pixmap, so an idle panel offers nothing to scan.
void PaymentPanel::ClearOrder() {
    orderNumber_->setText(QStringLiteral("没有待支付的订单"));
    amount_->clear();
    amount_->setVisible(false);
    deadline_->clear();
    deadline_->setVisible(false);
    openPage_->setEnabled(false);
    qrCode_->clear();
}

void PaymentPanel::ShowQrCode() {
    // The code is square, so the shorter side of the label limits it.
    const int side = std::min(qrCode_->width(), qrCode_->height());
    // Full encoding leaves a plain ASCII address, the same form the message in OnOpenPage shows.
    const QImage code = DrawQr(EncodeQr(pageUrl_.toString(QUrl::FullyEncoded).toUtf8()), side);
    qrCode_->setPixmap(QPixmap::fromImage(code));
}

// Whatever keeps the page from opening (no opener, no browser behind it, an opener that fails
// later), the address is offered to copy.
void PaymentPanel::OnOpenPage() {
    const QUrl url = pageUrl_;
    const auto showAddress = [this, url] {
        ShowMessage(panel_.window(), QStringLiteral("无法打开浏览器，请在浏览器中打开：") +
                                         url.toString(QUrl::FullyEncoded));
    };
    if (!opener_) {
        showAddress();
        return;
    }
    opener_(url, showAddress);
}

}  // namespace lunvex
