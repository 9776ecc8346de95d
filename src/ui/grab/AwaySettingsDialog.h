#pragma once
// The 通知设置 dialog: the webhook and mail channels of away mode, each enabled on its own, and
// 发送测试, which sends a test message with a sample order through every enabled channel as
// filled in and shows how each went (wrapped within the dialog's width, the whole text in the
// tool tip). A webhook template with a placeholder Lunvex does not know is refused, naming it,
// by 发送测试 and by 确定; switching 格式 offers the other kind's template unless the user wrote
// one of their own. The two channels lie in a scroll area: on a screen too small for the whole
// dialog (a scale factor of 2) it fits the screen, and 发送测试, 确定 and 取消 stay in view.

#include <QDialog>
#include <string>

#include "away/ChannelSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace lunvex {

class AwaySettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `payUrl`: the service's unfinished-order page, for the test message's sample order.
    AwaySettingsDialog(const AwaySettings& settings, std::string payUrl, QWidget* parent);

    AwaySettings Settings() const;

public slots:
    void accept() override;

private slots:
    void OnSendTest();
    void OnBodyKindChosen(int index);

private:
    QString TemplateProblem() const;
    void ShowOutcome(const QString& text);
    QWidget* BuildChannelArea(const AwaySettings& settings);
    QSize WholeSize() const;
    QWidget* BuildWebhookGroup(const WebhookSettings& webhook);
    QWidget* BuildMailGroup(const MailSettings& mail);

    QScrollArea* channelArea_ = nullptr;
    QCheckBox* webhookEnabled_ = nullptr;
    QLineEdit* webhookUrl_ = nullptr;
    QComboBox* bodyKind_ = nullptr;
    QPlainTextEdit* bodyTemplate_ = nullptr;
    QCheckBox* mailEnabled_ = nullptr;
    QLineEdit* mailServer_ = nullptr;
    QSpinBox* mailPort_ = nullptr;
    QComboBox* mailSecurity_ = nullptr;
    QLineEdit* mailAccount_ = nullptr;
    QLineEdit* mailPassword_ = nullptr;
    QLineEdit* mailSender_ = nullptr;
    QLineEdit* mailRecipients_ = nullptr;
    std::string payUrl_;
    int shownKind_ = 0;  // the 格式 whose template the box was given
    QPushButton* sendTestButton_ = nullptr;
    QLabel* testOutcome_ = nullptr;
};

}  // namespace lunvex
