#pragma once
// The "抢票设置" dialog: the pause between a worker's queries, its random spread and the pause
// after a failed query, with a plain note of what a fast pace risks. 确定 refuses pauses below
// their floor with a message and keeps the dialog open. exec() shows it modally; Settings()
// holds the values set.

#include <QDialog>

#include "grab/PacingSettings.h"

class QSpinBox;

namespace lunvex {

class PacingDialog : public QDialog {
    Q_OBJECT
public:
    PacingDialog(const PacingSettings& current, QWidget* parent);

    PacingSettings Settings() const;

private:
    void OnConfirm();
    PacingSettings Entered() const;
    QSpinBox* AddField(const char* name, const QString& caption, int top, int most, int step,
                       const QString& unit);

    QSpinBox* queryPause_ = nullptr;
    QSpinBox* spread_ = nullptr;
    QSpinBox* failedQueryPause_ = nullptr;
};

}  // namespace lunvex
