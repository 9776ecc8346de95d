// The payment panel against the simulator: the order to pay, the service's page opened in the
// browser (the opener is the test's), and the QR code of that page.
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <functional>

#include "client/OrderListReader.h"
#include "ui/BrowserOpener.h"
#include "ui/orders/OrderPagesFixture.h"
#include "ui/orders/PaymentPanel.h"
#include "ui/orders/QrReadBack.h"

namespace lunvex::testing {
namespace {

class PaymentPanelPage : public OrderPages {
protected:
    void SetUp() override {
        OrderPages::SetUp();
        panel_ = window_->findChild<PaymentPanel*>();
        ASSERT_NE(panel_, nullptr);
        panel_->SetUrlOpener([this](const QUrl& url, const std::function<void()>& failed) {
            opened_.push_back(url);
            if (!browserOpens_) {
                failed();
            }
        });
    }

    QString Line(const char* name) const {
        auto* label = window_->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label == nullptr || !label->isVisibleTo(Controls().paymentPanel) ? QString()
                                                                                : label->text();
    }
    QPushButton* OpenButton() const {
        return window_->findChild<QPushButton*>(QStringLiteral("paymentOpenPage"));
    }
    QImage QrPicture() const {
        auto* code = window_->findChild<QLabel*>(QStringLiteral("paymentQrCode"));
        EXPECT_NE(code, nullptr);
        EXPECT_EQ(code->parentWidget(), Controls().paymentQrFrame);
        return code == nullptr ? QImage() : code->pixmap().toImage();
    }
    std::string PageUrl() const { return sim_.BaseUrl() + "/otn/queryOrder/initNoComplete"; }

    PaymentPanel* panel_ = nullptr;
    std::vector<QUrl> opened_;
    // Read on each call of the opener, so a test may change it after SetUp.
    bool browserOpens_ = true;
};

// Yuan as the service writes it ("1107.0").
std::string Yuan(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", amount);
    return text;
}

TEST_F(PaymentPanelPage, ShowsTheOrderAndOpensItsPageOnTheService) {
    SignIn();
    sim::CompletedOrderSpec spec = OrderFor("张三", "110101199001011234");
    spec.fellowPassengers = {{.name = "李四", .idNo = "110101199202022345"}};
    const std::string sequenceNo = sim_.AddUnpaidOrder(kUserName, spec);
    ShowUnfinishedOrders();
    const double fare = UnfinishedList()->topLevelItem(0)->text(8).toDouble();
    sim_.ClearRequestLog();

    Click(Controls().payOrderButton);
    EXPECT_TRUE(Controls().paymentPanel->isVisible());
    EXPECT_EQ(Line("paymentOrderNumber").toStdString(), "订单号：" + sequenceNo);
    EXPECT_EQ(Line("paymentAmount").toStdString(), "金额：" + Yuan(2 * fare) + "元");
    EXPECT_EQ(Line("paymentDeadline").toStdString(),
              "支付截止：" + OrderInService(sequenceNo)->loseTime + " 北京时间");
    EXPECT_TRUE(sim_.RequestLog().empty()) << "showing the panel asks the service nothing";

    ASSERT_TRUE(OpenButton()->isEnabled());
    Click("paymentOpenPage");
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].toString().toStdString(), PageUrl());
    EXPECT_EQ(watcher_.Count(), 0);
    // It is the service's page of this account's unpaid orders.
    const std::string page = HttpExchange({.url = PageUrl()}, &state_->cookieJar).body;
    EXPECT_NE(page.find(sequenceNo), std::string::npos);

    // The QR code in 分组框8 holds the same address.
    const ReadQr code = ReadQrBack(QrPicture());
    EXPECT_GE(code.scale, 2);
    EXPECT_EQ(code.matrix.dark, EncodeQr(QByteArray::fromStdString(PageUrl())).dark);
}

// The method is chosen on the service's page: the boxes do not apply, and the panel says so.
TEST_F(PaymentPanelPage, PaymentMethodsAreChosenOnTheServicesPage) {
    SignIn();
    AddUnpaidOrder();
    ShowUnfinishedOrders();
    Click(Controls().payOrderButton);
    for (QRadioButton* box : Controls().paymentMethodBoxes) {
        const std::string name = box->text().toStdString();
        EXPECT_TRUE(box->isVisible()) << name;
        EXPECT_FALSE(box->isEnabled()) << name;
        EXPECT_EQ(box->toolTip(), "此处不选支付方式：支付方式在12306的支付页面上选择") << name;
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_FALSE(box->isChecked()) << name;
    }
    EXPECT_TRUE(Line("paymentHint").startsWith("支付方式在12306的支付页面上选择。"));
    auto* hint = window_->findChild<QLabel*>(QStringLiteral("paymentHint"));
    EXPECT_TRUE(Controls().paymentPanel->rect().contains(hint->geometry()));
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));  // the whole text shows
}

TEST_F(PaymentPanelPage, WithoutAnOrderThereIsNothingToOpen) {
    TurnToPage(2);
    WaitForLoads();
    Click(Controls().payOrderButton);
    EXPECT_EQ(Line("paymentOrderNumber"), "没有待支付的订单");
    EXPECT_EQ(Line("paymentAmount"), "");
    EXPECT_EQ(Line("paymentDeadline"), "");
    EXPECT_FALSE(OpenButton()->isEnabled());
    Click("paymentOpenPage");
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(QrPicture().isNull());
}

// Once the order is gone (cancelled here), the panel no longer offers to pay it.
TEST_F(PaymentPanelPage, ACancelledOrderLeavesThePanel) {
    SignIn();
    AddUnpaidOrder();
    ShowUnfinishedOrders();
    Click(Controls().payOrderButton);
    ASSERT_TRUE(OpenButton()->isEnabled());
    ASSERT_FALSE(QrPicture().isNull());

    UnfinishedList()->setCurrentItem(UnfinishedList()->topLevelItem(0));
    AgreeToQuestions();
    Click(Controls().cancelOrderButton);
    ASSERT_EQ(watcher_.Count(), 2);
    EXPECT_EQ(Line("paymentOrderNumber"), "没有待支付的订单");
    EXPECT_FALSE(OpenButton()->isEnabled());
    EXPECT_TRUE(QrPicture().isNull());
}

TEST_F(PaymentPanelPage, ABrowserThatWillNotOpenLeavesTheAddressToCopy) {
    SignIn();
    AddUnpaidOrder();
    ShowUnfinishedOrders();
    Click(Controls().payOrderButton);
    browserOpens_ = false;
    Click("paymentOpenPage");
    ASSERT_TRUE(watcher_.WaitForCount(1));
    EXPECT_EQ(
        watcher_.Texts(),
        QStringList{QString::fromStdString("无法打开浏览器，请在浏览器中打开：" + PageUrl())});
    EXPECT_EQ(opened_.size(), 1u);
}

// The program's own opener: whether xdg-open is missing, cannot run, or runs and fails (no
// browser behind it: "no method available"), the address is offered; an opener that succeeds
// leaves nothing to say.
TEST_F(PaymentPanelPage, WhateverKeepsTheBrowserClosedTheAddressIsShown) {
    SignIn();
    AddUnpaidOrder();
    ShowUnfinishedOrders();
    Click(Controls().payOrderButton);
    panel_->SetUrlOpener([this](const QUrl& url, std::function<void()> failed) {  // the default
        OpenInBrowser(url, *panel_, std::move(failed));
    });
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const auto writeOpener = [&bin](const QByteArray& script) {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write("#!/bin/sh\n" + script + "\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QString address =
        QString::fromStdString("无法打开浏览器，请在浏览器中打开：" + PageUrl());
    struct Case {
        const char* what;
        QByteArray script;  // the opener's body; empty: no opener in PATH
        bool opens;
    };
    const std::vector<Case> cases{
        {"no browser behind xdg-open", "echo 'xdg-open: no method available' >&2; exit 3", false},
        {"the opener crashes", "kill -SEGV $$", false},
        {"no opener at all", "", false},
        {"the opener opens the page", "echo \"$1\" > \"${0%/*}/opened\"; exit 0", true},
    };
    qputenv("PATH", bin.path().toLocal8Bit());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        watcher_.Clear();
        QFile::remove(bin.filePath(QStringLiteral("opened")));
        if (c.script.isEmpty()) {
            QFile::remove(bin.filePath(QStringLiteral("xdg-open")));
        } else {
            writeOpener(c.script);
        }
        Click("paymentOpenPage");
        if (c.opens) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&bin] { return QFile::exists(bin.filePath(QStringLiteral("opened"))); }, 10000));
            QFile opened(bin.filePath(QStringLiteral("opened")));
            ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
            EXPECT_EQ(opened.readAll().trimmed().toStdString(), PageUrl());
            // The opener has ended well: nothing is said.
            ASSERT_TRUE(QTest::qWaitFor(
                [this] { return panel_->findChildren<QProcess*>().isEmpty(); }, 10000));
            QApplication::processEvents();
            EXPECT_EQ(watcher_.Count(), 0);
        } else {
            ASSERT_TRUE(watcher_.WaitForCount(1));
            EXPECT_EQ(watcher_.Texts(), QStringList{address});
        }
    }
    qputenv("PATH", path);
}

}  // namespace
}  // namespace lunvex::testing
