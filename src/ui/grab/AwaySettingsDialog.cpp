/*
 * Fills a form from the away-mode settings it is given, lets the user edit and try them, and reads
 * them back on request. The constructor builds the widgets once; from then on the widgets hold the
 * edited values, and Settings() assembles a new AwaySettings from them without touching the one
 * passed in. The test button works on that same reading, so it tries what is on screen and not
 * what was last saved. Both the test and 确定 go through TemplateProblem() first. The only state
 * kept beside the widgets and the pay URL is shownKind_, which lets a change of format tell an
 * untouched default template from the user's own.
 */
#include "ui/grab/AwaySettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "away/AwayEvents.h"
#include "away/AwayNotifier.h"
#include "ui/MessageBox.h"
#include "ui/ScreenFit.h"
#include "ui/UiWait.h"

namespace lunvex {

namespace {

// Decodes UTF-8, the encoding toStdString() writes in Settings(), so valid text passes through the
// dialog unchanged.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Hands back the same pointer with its own type, so a control can be created, named and stored in
// its member in one expression.
template <typename Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

}  // namespace

// BuildChannelArea must run before the connections and before WholeSize(): it creates bodyKind_
// and channelArea_, which are null until then.
AwaySettingsDialog::AwaySettingsDialog(const AwaySettings& settings, std::string payUrl,
                                       QWidget* parent)
    : QDialog(parent), payUrl_(std::move(payUrl)) {
    setObjectName(QStringLiteral("通知设置"));
    setWindowTitle(QStringLiteral("通知设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildChannelArea(settings));
    sendTestButton_ = Named(new QPushButton(QStringLiteral("发送测试"), this), "发送测试");
    testOutcome_ = Named(new QLabel(this), "测试结果");
    // A long outcome (a server's reply) wraps within the dialog instead of widening it.
    testOutcome_->setWordWrap(true);
    // Ignored takes the label's own width hint out of the layout's sum; with the stretch of 1
    // below it gets whatever width the button leaves.
    testOutcome_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(sendTestButton_);
    testRow->addWidget(testOutcome_, 1);
    layout->addLayout(testRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // QDialog::accept is virtual, so 确定 runs this class's override with its template check,
    // although the base method is named here.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(sendTestButton_, &QPushButton::clicked, this, &AwaySettingsDialog::OnSendTest);
    // Connected only after the form is filled: setting the saved format while building must not
    // count as the user's choice, which could replace the saved template.
    connect(bodyKind_, &QComboBox::currentIndexChanged, this,
            &AwaySettingsDialog::OnBodyKindChosen);
    // Whole where the screen has room; on a smaller one (a scale factor of 2) the channels
    // scroll, and 发送测试 and the buttons stay in view.
    resize(WholeSize());
    ScreenFit::Keep(*this);
}

// Returns the scroll area holding both channel groups. The groups start as children of the dialog;
// adding them to the column's layout moves them under the channels widget.
QWidget* AwaySettingsDialog::BuildChannelArea(const AwaySettings& settings) {
    auto* channels = new QWidget;
    auto* column = new QVBoxLayout(channels);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(BuildWebhookGroup(settings.webhook));
    column->addWidget(BuildMailGroup(settings.mail));
    // Scrolled, never squeezed (squeezed, the last fields slid below the area's reach), and as
    // wide as the channels with the scroll bar beside them.
    channels->setMinimumSize(channels->sizeHint());
    // Kept as a member because WholeSize() needs both the area's own hint and that of the widget
    // in it.
    channelArea_ = Named(new QScrollArea(this), "通知方式");
    channelArea_->setFrameShape(QFrame::NoFrame);
    // The channels grow with the area, but the minimum size set above stops them shrinking with
    // it; below that height the vertical scroll bar appears.
    channelArea_->setWidgetResizable(true);
    // No horizontal bar is needed, since the minimum width set below already fits the channels and
    // a vertical bar: a 400 pixel hint with a 15 pixel bar gives 415.
    channelArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area takes ownership of the channels widget here; it was created without a parent.
    channelArea_->setWidget(channels);
    channelArea_->setMinimumWidth(channels->sizeHint().width() +
                                  channelArea_->verticalScrollBar()->sizeHint().width());
    return channelArea_;
}

// The dialog's size with the channels shown whole: a scroll area's own size hint is bounded.
QSize AwaySettingsDialog::WholeSize() const {
    // The height of everything but the channels: a dialog hint of 500 with an area hint of 400
    // leaves 100, so channels 620 high give a dialog 720 high.
    const int rest = sizeHint().height() - channelArea_->sizeHint().height();
    return {sizeHint().width(), channelArea_->widget()->sizeHint().height() + rest};
}

QWidget* AwaySettingsDialog::BuildWebhookGroup(const WebhookSettings& webhook) {
    auto* group = new QGroupBox(QStringLiteral("网络钩子"), this);
    auto* form = new QFormLayout(group);
    webhookEnabled_ = Named(new QCheckBox(QStringLiteral("启用"), group), "启用网络钩子");
    webhookEnabled_->setChecked(webhook.enabled);
    webhookUrl_ = Named(new QLineEdit(Text(webhook.url), group), "网络钩子地址");
    webhookUrl_->setPlaceholderText(QStringLiteral("https://…（保存在系统密钥环中）"));
    bodyKind_ = Named(new QComboBox(group), "正文格式");
    bodyKind_->addItems({QStringLiteral("JSON"), QStringLiteral("表单")});
    // Index 0 is JSON and 1 is 表单, in the order the items were added. Settings() and KindAt() use
    // the same numbers, so the three places must change together.
    shownKind_ = webhook.kind == BodyKind::kJson ? 0 : 1;
    bodyKind_->setCurrentIndex(shownKind_);
    bodyTemplate_ = Named(new QPlainTextEdit(Text(webhook.bodyTemplate), group), "正文模板");
    // The message of TemplateProblem() sends the user to this tip for the placeholders they may
    // use, so a new placeholder has to be listed here too.
    bodyTemplate_->setToolTip(QStringLiteral(
        "占位符：{title} {text} {train} {date} {from} {to} {passengers} {seats} {orderNo} "
        "{deadline} {payUrl}"));
    form->addRow(webhookEnabled_);
    form->addRow(QStringLiteral("地址"), webhookUrl_);
    form->addRow(QStringLiteral("格式"), bodyKind_);
    form->addRow(QStringLiteral("模板"), bodyTemplate_);
    return group;
}

QWidget* AwaySettingsDialog::BuildMailGroup(const MailSettings& mail) {
    auto* group = new QGroupBox(QStringLiteral("邮件"), this);
    auto* form = new QFormLayout(group);
    mailEnabled_ = Named(new QCheckBox(QStringLiteral("启用"), group), "启用邮件");
    mailEnabled_->setChecked(mail.enabled);
    mailServer_ = Named(new QLineEdit(Text(mail.server), group), "邮件服务器");
    mailPort_ = Named(new QSpinBox(group), "邮件端口");
    // The range has to come before the value: a QSpinBox starts with 0 to 99, so a port such as
    // 465 set first would be cut to 99.
    mailPort_->setRange(1, 65535);
    mailPort_->setValue(mail.port);
    mailSecurity_ = Named(new QComboBox(group), "加密方式");
    mailSecurity_->addItems({QStringLiteral("SSL/TLS"), QStringLiteral("STARTTLS")});
    // Two entries for two cases: whatever is not implicit TLS shows as STARTTLS, and Settings()
    // reads index 0 back as implicit TLS.
    mailSecurity_->setCurrentIndex(mail.security == MailSecurity::kImplicitTls ? 0 : 1);
    mailAccount_ = Named(new QLineEdit(Text(mail.account), group), "邮件账号");
    mailPassword_ = Named(new QLineEdit(Text(mail.password), group), "邮件密码");
    mailPassword_->setEchoMode(QLineEdit::Password);
    mailSender_ = Named(new QLineEdit(Text(mail.sender), group), "发件人");
    // The recipients share one line, joined by a comma and a space; Settings() splits at the comma
    // and trims, so the list comes back as it was.
    QStringList recipients;
    for (const std::string& recipient : mail.recipients) {
        recipients << Text(recipient);
    }
    mailRecipients_ = Named(new QLineEdit(recipients.join(QStringLiteral(", ")), group), "收件人");
    form->addRow(mailEnabled_);
    form->addRow(QStringLiteral("服务器"), mailServer_);
    form->addRow(QStringLiteral("端口"), mailPort_);
    form->addRow(QStringLiteral("加密"), mailSecurity_);
    form->addRow(QStringLiteral("账号"), mailAccount_);
    form->addRow(QStringLiteral("密码"), mailPassword_);
    form->addRow(QStringLiteral("发件人"), mailSender_);
    form->addRow(QStringLiteral("收件人"), mailRecipients_);
    return group;
}

// Reads the widgets afresh on each call. Addresses, server, account and sender are trimmed, as a
// pasted text often brings spaces along; the password and the template are taken as typed, since a
// space may belong to them.
AwaySettings AwaySettingsDialog::Settings() const {
    AwaySettings settings;
    WebhookSettings& webhook = settings.webhook;
    webhook.enabled = webhookEnabled_->isChecked();
    webhook.url = webhookUrl_->text().trimmed().toStdString();
    webhook.kind = bodyKind_->currentIndex() == 0 ? BodyKind::kJson : BodyKind::kForm;
    webhook.bodyTemplate = bodyTemplate_->toPlainText().toStdString();
    MailSettings& mail = settings.mail;
    mail.enabled = mailEnabled_->isChecked();
    mail.server = mailServer_->text().trimmed().toStdString();
    mail.port = mailPort_->value();
    mail.security =
        mailSecurity_->currentIndex() == 0 ? MailSecurity::kImplicitTls : MailSecurity::kStartTls;
    mail.account = mailAccount_->text().trimmed().toStdString();
    mail.password = mailPassword_->text().toStdString();
    mail.sender = mailSender_->text().trimmed().toStdString();
    // "a, b" gives the two recipients "a" and "b"; an empty field gives none, because empty parts
    // are skipped.
    for (const QString& recipient :
         mailRecipients_->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        mail.recipients.push_back(recipient.trimmed().toStdString());
    }
    return settings;
}

namespace {

// Index to kind in the order BuildWebhookGroup adds the entries; OnBodyKindChosen uses it for the
// format being left as well as for the new one.
BodyKind KindAt(int index) {
    return index == 0 ? BodyKind::kJson : BodyKind::kForm;
}

}  // namespace

// The box keeps what the user wrote; a template still the default of the kind it was given for
// (or none) becomes the new kind's default.
void AwaySettingsDialog::OnBodyKindChosen(int index) {
    const std::string written = bodyTemplate_->toPlainText().trimmed().toStdString();
    // Compared with the default of the kind being left, not of the new one: with the JSON default
    // in the box, choosing 表单 swaps in the form default, while an edited text matches neither
    // condition and stays.
    if (written.empty() || written == DefaultBodyTemplate(KindAt(shownKind_))) {
        bodyTemplate_->setPlainText(Text(DefaultBodyTemplate(KindAt(index))));
    }
    // Updated last, because the comparison above needs the old index, and also when the text was
    // kept, so that the next change compares with the format now shown.
    shownKind_ = index;
}

// Empty when the enabled webhook's template uses only known placeholders.
QString AwaySettingsDialog::TemplateProblem() const {
    // A disabled webhook is not checked, so an unfinished template does not keep the user from
    // saving or testing mail alone.
    if (!webhookEnabled_->isChecked()) {
        return {};
    }
    const std::vector<std::string> unknown =
        UnknownPlaceholders(bodyTemplate_->toPlainText().toStdString());
    if (unknown.empty()) {
        return {};
    }
    QStringList names;
    for (const std::string& name : unknown) {
        names << Text(name);
    }
    return QStringLiteral("模板中有未知的占位符：") + names.join(QStringLiteral("、")) +
           QStringLiteral("（可用的占位符见模板的提示）");
}

// Returning without calling the base method keeps the dialog open with its entries. The message is
// also put in the label, where it can still be read once the box is closed.
void AwaySettingsDialog::accept() {
    if (const QString problem = TemplateProblem(); !problem.isEmpty()) {
        ShowOutcome(problem);
        ShowMessage(this, problem);
        return;
    }
    QDialog::accept();
}

void AwaySettingsDialog::ShowOutcome(const QString& text) {
    testOutcome_->setText(text);
    testOutcome_->setToolTip(text);
}

// "网络钩子：已发送；邮件：SMTP 535：…"
void AwaySettingsDialog::OnSendTest() {
    // Takes the unsaved entries of the form. Having no channel is reported before the template is
    // looked at.
    const std::vector<AwayChannel> channels = AwayNotifier::Channels(Settings());
    if (channels.empty()) {
        ShowOutcome(QStringLiteral("未启用任何通知方式"));
        return;
    }
    if (const QString problem = TemplateProblem(); !problem.isEmpty()) {
        ShowOutcome(problem);
        return;
    }
    ShowOutcome(QStringLiteral("正在发送…"));
    // Disabled until the send has returned, so a second click cannot start another test meanwhile.
    sendTestButton_->setEnabled(false);
    const AwayMessage sample = TestMessage(payUrl_);
    // The lambda holds references to locals of this method, which is sound because the call
    // returns the finished text before they go. It touches no widget; the label is set afterwards.
    const std::string outcome = RunWithoutFreezing([&channels, &sample] {
        std::string line;
        // Channels are tried one after another, and each one's detail is added whatever came of
        // it, so a failed webhook does not hide the result of the mail.
        for (const AwayChannel& channel : channels) {
            const DeliveryOutcome sent = channel.send(sample);
            line += (line.empty() ? "" : "；") + channel.name + "：" + sent.detail;
        }
        return line;
    });
    sendTestButton_->setEnabled(true);
    ShowOutcome(Text(outcome));
}

}  // namespace lunvex
