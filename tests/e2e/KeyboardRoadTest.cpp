// The keyboard road through the real windows against the simulator, without the mouse: the
// account boxes and Enter, the captcha cells by their number keys and Enter, Tab to the
// departure box, station keys chosen from the list with Enter, Enter in the station box to
// query, Tab to the result grid, a row chosen with the arrow keys and Enter to book it. The
// booking dialog is completed with its own controls; its row reaches the grab list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeWidget>

#include "ui/account/LoginScreen.h"
#include "ui/account/SimulatedWindow.h"

namespace lunvex {
namespace {

class KeyboardRoadTest : public testing::SimulatedWindow {
protected:
    // Where a key goes: the open list's item view, or the window's focused control.
    static QWidget* KeyTarget() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
        }
        return QApplication::focusWidget();
    }

    static void Press(Qt::Key key) {
        QWidget* target = KeyTarget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }

    static void Type(const QString& text) {
        for (const QChar c : text) {
            QWidget* target = KeyTarget();
            ASSERT_NE(target, nullptr);
            QTest::keyClicks(target, QString(c));
        }
    }

    // Takes the highlighted candidate of the open station list with Enter. The offscreen
    // platform makes the list's window the active one when it opens and does not give the
    // activation back when it closes, as a desktop's window manager does; the main window is
    // activated again, and its focus is where the choice left it.
    void ChooseCandidate() {
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "no list open";
        Press(Qt::Key_Return);
        QApplication::processEvents();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window_.get(); }));
    }

    // Presses Tab until the focus reaches `wanted`, at most a window's worth of stops.
    void TabTo(QWidget* wanted) {
        for (int stop = 0; stop < 30 && QApplication::focusWidget() != wanted; ++stop) {
            Press(Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), wanted) << wanted->objectName().toStdString();
    }
};

TEST_F(KeyboardRoadTest, FromSignInToAGrabListRowWithoutTheMouse) {
    sim_.AddAccount("traveller", "pw-traveller",
                    {{.name = "张三", .sexCode = "M", .idNo = "110101199001011234"}});
    const QString date = Controls().travelDateEdit->date().toString("yyyy-MM-dd");
    AddMorningTrain(date, "G101", {{"O", "有"}, {"M", "有"}});
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));

    // Sign in: account, Tab, password, Enter; then the cells by number and Enter.
    Controls().accountEdit->setFocus();  // where the window opens with the focus
    ASSERT_NO_FATAL_FAILURE(Type("traveller"));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(Type("pw-traveller"));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Return));
    ASSERT_FALSE(Controls().captchaPanel->isHidden());
    const std::vector<int> cells = RightCells();
    ASSERT_FALSE(cells.empty());
    for (int cell : cells) {
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key(Qt::Key_0 + cell)));
    }
    QSignalSpy shown(window_->findChild<LoginScreen*>(), &LoginScreen::passengersShown);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Enter));
    ASSERT_TRUE(shown.count() > 0 || shown.wait(10000));
    ASSERT_TRUE(sim_.IsSignedIn(state_->cookieJar.Text()));

    // Stations by their keys, each taken from its list with Enter; Enter in the box queries.
    ASSERT_NO_FATAL_FAILURE(TabTo(Controls().fromStationEdit));
    ASSERT_NO_FATAL_FAILURE(Type("bjn"));
    ASSERT_NO_FATAL_FAILURE(ChooseCandidate());
    EXPECT_EQ(Controls().fromStationEdit->text(), "北京南|VNP");
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
    ASSERT_EQ(QApplication::focusWidget(), Controls().toStationEdit);
    ASSERT_NO_FATAL_FAILURE(Type("shhq"));
    ASSERT_NO_FATAL_FAILURE(ChooseCandidate());
    EXPECT_EQ(Controls().toStationEdit->text(), "上海虹桥|AOH");
    ASSERT_EQ(QApplication::focusWidget(), Controls().toStationEdit);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Return));
    auto* grid = Controls().resultGrid;
    ASSERT_EQ(grid->rowCount(), 2) << Controls().resultFrame->title().toStdString();
    EXPECT_EQ(grid->item(1, 0)->text(), "G101");

    // The train row by the arrow keys; Enter opens the booking, completed with its controls.
    watcher_.SetDialogHandler([](QDialog& dialog) {
        const BookingDialogControls* booking = testing::BookingControls(dialog);
        ASSERT_NE(booking, nullptr);
        testing::ChooseBooking(*booking, 0, 0, {"二等座"});
        booking->confirmButton->click();
        if (dialog.isVisible()) {
            dialog.reject();  // refused: the grab list stays empty and the test says so
        }
    });
    ASSERT_NO_FATAL_FAILURE(TabTo(Controls().resultGrid));
    for (int step = 0; step < 3 && grid->currentRow() < 1; ++step) {
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Down));
    }
    ASSERT_EQ(grid->currentRow(), 1);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Return));
    EXPECT_EQ(watcher_.DialogNames(), QStringList{"BookingDialog"});
    auto* grabList = Controls().grabList;
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::ShownRowCount(*grabList) == 1; }, 5000));
    EXPECT_EQ(testing::ShownCell(*grabList, 0, 0), "G101");
    EXPECT_TRUE(watcher_.Texts().isEmpty()) << watcher_.Texts().join('|').toStdString();
}

}  // namespace
}  // namespace lunvex
