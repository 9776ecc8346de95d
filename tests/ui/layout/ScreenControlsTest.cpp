// The controls the screens hold are taken once by form name and checked: a control that is
// missing, or not of the kind a screen expects, stops the window with its form name.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "ui/AppState.h"
#include "ui/ClickableLabel.h"
#include "ui/FormControl.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/BookingDialogControls.h"

namespace lunvex {
namespace {

// The text of the MissingControl that `find` throws, or "" when it throws none.
std::string MissingControlText(const std::function<void()>& find) {
    try {
        find();
    } catch (const MissingControl& missing) {
        return missing.what();
    }
    return {};
}

TEST(ScreenControls, AMissingOrMistypedControlIsNamed) {
    QWidget form;
    auto* button = new QPushButton(&form);
    button->setObjectName(QStringLiteral("超级按钮1"));
    EXPECT_EQ(RequireControl<QPushButton>(form, "超级按钮1"), button);
    EXPECT_EQ(MissingControlText([&] { RequireControl<QPushButton>(form, "超级按钮2"); }),
              "form control missing: 超级按钮2");
    EXPECT_EQ(MissingControlText([&] { RequireControl<LogEdit>(form, "超级按钮1"); }),
              "form control 超级按钮1 is a QPushButton, not a lunvex::LogEdit");
}

// The main window's form with one control taken away, or put back as another kind.
TEST(ScreenControls, TheMainWindowsControlsAreCheckedWhenTaken) {
    AppState state{"https://127.0.0.1:9"};
    MainWindow window(state);
    const MainWindowControls& controls = window.Controls();
    EXPECT_EQ(controls.queryButton->objectName(), QStringLiteral("超级按钮4"));
    EXPECT_EQ(controls.grabLog->objectName(), QStringLiteral("编辑框5"));
    EXPECT_EQ(controls.captchaCells[7]->objectName(), QStringLiteral("透明标签14"));

    QWidget* log = controls.grabLog;
    log->setObjectName(QStringLiteral("renamed"));
    EXPECT_EQ(MissingControlText([&] { MainWindowControls::FromForm(window); }),
              "form control missing: 编辑框5");
    auto* impostor = new QPushButton(&window);
    impostor->setObjectName(QStringLiteral("编辑框5"));
    EXPECT_EQ(MissingControlText([&] { MainWindowControls::FromForm(window); }),
              "form control 编辑框5 is a QPushButton, not a lunvex::LogEdit");
    delete impostor;
    log->setObjectName(QStringLiteral("编辑框5"));
    EXPECT_EQ(MissingControlText([&] { MainWindowControls::FromForm(window); }), "");
}

TEST(ScreenControls, AnEmptyFormHasNoBookingDialogControls) {
    QWidget empty;
    EXPECT_EQ(MissingControlText([&] { BookingDialogControls::FromForm(empty); }),
              "form control missing: 编辑框1");
}

}  // namespace
}  // namespace lunvex
