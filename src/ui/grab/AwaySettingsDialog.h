#pragma once
// The 通知设置 dialog: the webhook and mail channels of away mode, each enabled on its own, and
// 发送测试, which sends a test message through every enabled channel as filled in and shows how
// each went in one line.

#include <QDialog>

#include "away/ChannelSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace lunvex {

class AwaySettingsDialog : public QDialog {
    Q_OBJECT
public:
    AwaySettingsDialog(const AwaySettings& settings, QWidget* parent);

    AwaySettings Settings() const;

private slots:
    void OnSendTest();

private:
    QWidget* BuildWebhookGroup(const WebhookSettings& webhook);
    QWidget* BuildMailGroup(const MailSettings& mail);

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
    QPushButton* sendTestButton_ = nullptr;
    QLabel* testOutcome_ = nullptr;
};

}  // namespace lunvex
