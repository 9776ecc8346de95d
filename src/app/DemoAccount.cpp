/*
 * Copies the demo service's user name and password into the main window's account boxes and gives
 * both boxes and the sign-in button one tool tip naming the two. Start must have run on the demo,
 * since its getters read through the simulator made there.
 */
#include "app/DemoAccount.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/DemoService.h"
#include "ui/MainWindow.h"

namespace lunvex {

void ShowDemoAccount(MainWindow& window, const DemoService& demo) {
    const QString user = QString::fromStdString(demo.DemoUserName());
    const QString password = QString::fromStdString(demo.DemoPassword());
    const MainWindowControls& controls = window.Controls();
    controls.accountEdit->setText(user);
    controls.passwordEdit->setText(password);
    const QString tip = QStringLiteral("演示帐号：") + user + QStringLiteral("  密码：") + password;
    for (QWidget* control :
         {static_cast<QWidget*>(controls.accountEdit), static_cast<QWidget*>(controls.passwordEdit),
          static_cast<QWidget*>(controls.signInButton)}) {
        control->setToolTip(tip);
    }
}

}  // namespace lunvex
