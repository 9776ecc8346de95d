// The 通知设置 dialog as a user fills it: 发送测试 sends a sample order a template can be seen
// with, a template with an unknown placeholder is refused naming it, switching 格式 offers the
// other kind's template, and a long outcome wraps instead of widening the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include "away/BodyTemplate.h"
#include "net/HttpExchange.h"
#include "net/LoopbackServer.h"
#include "support/MessageBoxWatcher.h"
#include "support/WebhookSink.h"
#include "ui/grab/AwaySettingsDialog.h"

namespace lunvex {
namespace {

const std::string kPayUrl = "https://127.0.0.1:9/otn/queryOrder/initNoComplete";

class AwaySettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TransportOptions options;
        options.caFile = testing::LoopbackServer::CaFile();
        SetTransportOptions(options);
        AwaySettings settings;
        settings.webhook.enabled = true;
        settings.webhook.url = sink_.Url();
        dialog_ = std::make_unique<AwaySettingsDialog>(settings, kPayUrl, nullptr);
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    template <typename T = QWidget>
    T* Find(const char* name) const {
        T* found = dialog_->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString Outcome() const { return Find<QLabel>("测试结果")->text(); }
    void SetTemplate(const QString& text) { Find<QPlainTextEdit>("正文模板")->setPlainText(text); }
    QString Template() const { return Find<QPlainTextEdit>("正文模板")->toPlainText(); }
    void SendTest() { QTest::mouseClick(Find<QPushButton>("发送测试"), Qt::LeftButton); }

    testing::WebhookSink sink_;
    std::unique_ptr<AwaySettingsDialog> dialog_;
};

TEST_F(AwaySettingsDialogTest, TheTestCarriesASampleOrderForTheTemplate) {
    Find<QComboBox>("正文格式")->setCurrentIndex(1);  // 表单
    SetTemplate("order={orderNo}&deadline={deadline}&who={passengers}&pay={payUrl}");
    SendTest();
    EXPECT_EQ(Outcome(), "网络钩子：已发送");
    const std::vector<std::string> bodies = sink_.WaitForBodies(1);
    ASSERT_EQ(bodies.size(), 1u);
    const QUrlQuery form(QString::fromStdString(bodies[0]));
    for (const char* field : {"order", "deadline", "who"}) {
        EXPECT_FALSE(form.queryItemValue(field, QUrl::FullyDecoded).isEmpty()) << field;
    }
    EXPECT_TRUE(form.queryItemValue("deadline", QUrl::FullyDecoded).contains("北京时间"));
    EXPECT_EQ(form.queryItemValue("pay", QUrl::FullyDecoded).toStdString(), kPayUrl);
}

// Neither 发送测试 nor 确定 lets a template with {nosuch} go: both name it, nothing is sent and
// the dialog stays open.
TEST_F(AwaySettingsDialogTest, AnUnknownPlaceholderIsRefusedNamingIt) {
    SetTemplate(R"({"text":"{text}","x":"{nosuch}"})");
    SendTest();
    EXPECT_TRUE(Outcome().contains("{nosuch}")) << Outcome().toStdString();
    EXPECT_TRUE(Outcome().contains("未知的占位符")) << Outcome().toStdString();
    testing::MessageBoxWatcher boxes;
    dialog_->accept();
    ASSERT_TRUE(boxes.WaitForCount(1));
    EXPECT_TRUE(boxes.Texts().front().contains("{nosuch}"));
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_NE(dialog_->result(), QDialog::Accepted);
    // Mended, it goes; the only body the sink ever got is the mended one.
    SetTemplate(R"({"text":"{text}","x":"{orderNo}"})");
    SendTest();
    EXPECT_EQ(Outcome(), "网络钩子：已发送");
    const std::vector<std::string> bodies = sink_.WaitForBodies(1);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].find("nosuch"), std::string::npos) << bodies[0];
}

TEST_F(AwaySettingsDialogTest, SwitchingTheFormatOffersItsTemplateButKeepsAnEditedOne) {
    auto* kind = Find<QComboBox>("正文格式");
    EXPECT_EQ(Template().toStdString(), DefaultBodyTemplate(BodyKind::kJson));
    kind->setCurrentIndex(1);
    EXPECT_EQ(Template().toStdString(), DefaultBodyTemplate(BodyKind::kForm));
    kind->setCurrentIndex(0);
    EXPECT_EQ(Template().toStdString(), DefaultBodyTemplate(BodyKind::kJson));
    SetTemplate(R"({"msg":"{title}"})");
    kind->setCurrentIndex(1);
    EXPECT_EQ(Template(), R"({"msg":"{title}"})");
}

// A long outcome wraps within the dialog's width, whole in the tool tip.
TEST_F(AwaySettingsDialogTest, ALongOutcomeDoesNotWidenTheDialog) {
    const int width = dialog_->width();
    QString many;
    for (int i = 0; i < 40; ++i) {
        many += QStringLiteral("{unknownPlaceholder%1}").arg(i);
    }
    SetTemplate(many);
    SendTest();
    QApplication::processEvents();
    auto* outcome = Find<QLabel>("测试结果");
    EXPECT_TRUE(outcome->text().contains("{unknownPlaceholder39}"));
    EXPECT_EQ(outcome->toolTip(), outcome->text());
    EXPECT_TRUE(outcome->wordWrap());
    EXPECT_EQ(dialog_->width(), width);
    EXPECT_LE(outcome->geometry().right(), dialog_->rect().right());
}

}  // namespace
}  // namespace lunvex
