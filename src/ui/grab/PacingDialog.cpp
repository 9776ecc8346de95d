/*
 * Lays out three number fields with captions and units, fills them from the current pacing and
 * decides whether the entered values may be accepted. The fields take numbers down to zero, so the
 * floor is checked only on confirming: OnConfirm tests the raw values and either explains the
 * refusal or closes the dialog. The caller then reads Settings(), which passes the same values
 * through ClampedPacing.
 */
#include "ui/grab/PacingDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "ui/MessageBox.h"

namespace lunvex {

namespace {

// Ten minutes, the upper end of both pause fields.
constexpr int kLongestPauseMs = 600000;

// The limits are filled in from the constants, so the risk note and the refusal message follow a
// change of the floor.
QString FloorText() {
    return QStringLiteral("查询间隔不能少于%1毫秒，查询失败后等待不能少于%2毫秒。")
        .arg(kShortestQueryPause.count())
        .arg(kShortestFailedQueryPause.count());
}

}  // namespace

PacingDialog::PacingDialog(const PacingSettings& current, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("抢票设置"));
    setWindowTitle(QStringLiteral("抢票设置"));
    setFixedSize(330, 250);
    // The rows are 36 pixels apart, at 16, 52 and 88, which puts the note below at 124.
    queryPause_ = AddField("编辑框1", QStringLiteral("查询间隔："), 16, kLongestPauseMs, 50,
                           QStringLiteral("毫秒"));
    spread_ = AddField("编辑框2", QStringLiteral("随机浮动："), 52, 100, 5, QStringLiteral("%"));
    failedQueryPause_ = AddField("编辑框3", QStringLiteral("查询失败后等待："), 88, kLongestPauseMs,
                                 500, QStringLiteral("毫秒"));
    // A spin box pulls a value outside its range to the nearest end, so a current pause of 700000
    // ms would appear as 600000.
    queryPause_->setValue(static_cast<int>(current.queryPause.count()));
    spread_->setValue(current.spreadPercent);
    failedQueryPause_->setValue(static_cast<int>(current.failedQueryPause.count()));

    auto* riskNote =
        new QLabel(QStringLiteral("查询越快，越容易被服务当作攻击：本机地址可能被封禁一段时间，"
                                  "账号也可能受限。") +
                       FloorText(),
                   this);
    riskNote->setObjectName(QStringLiteral("风险提示"));
    riskNote->setGeometry(16, 124, 298, 72);
    riskNote->setWordWrap(true);

    auto* confirm = new QPushButton(QStringLiteral("确定"), this);
    confirm->setObjectName(QStringLiteral("超级按钮1"));
    confirm->setGeometry(80, 204, 80, 30);
    confirm->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("超级按钮2"));
    cancel->setGeometry(176, 204, 80, 30);
    // Confirming goes through the floor check and not straight to accept(), which would close the
    // dialog.
    connect(confirm, &QPushButton::clicked, this, &PacingDialog::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

PacingSettings PacingDialog::Settings() const {
    return ClampedPacing(Entered());
}

PacingSettings PacingDialog::Entered() const {
    return {.queryPause = std::chrono::milliseconds(queryPause_->value()),
            .spreadPercent = spread_->value(),
            .failedQueryPause = std::chrono::milliseconds(failedQueryPause_->value())};
}

void PacingDialog::OnConfirm() {
    // Tests Entered() and not Settings(), whose values have already been through ClampedPacing and
    // may no longer be what the user typed.
    if (IsBelowPaceFloor(Entered())) {
        ShowMessage(this, FloorText() + QStringLiteral("过快的查询会让服务封禁本机地址。"));
        return;
    }
    accept();
}

QSpinBox* PacingDialog::AddField(const char* name, const QString& caption, int top, int most,
                                 int step, const QString& unit) {
    auto* label = new QLabel(caption, this);
    label->setGeometry(16, top, 120, 26);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QSpinBox(this);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(140, top, 110, 26);
    // Starting at zero lets a too short pause be typed and answered with an explanation, where a
    // higher minimum would change it silently.
    box->setRange(0, most);
    box->setSingleStep(step);
    auto* unitLabel = new QLabel(unit, this);
    unitLabel->setGeometry(256, top, 50, 26);
    return box;
}

}  // namespace lunvex
