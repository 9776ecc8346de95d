#include "ui/MessageBox.h"

#include <QMessageBox>

namespace lunvex {

void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("信息框"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace lunvex
