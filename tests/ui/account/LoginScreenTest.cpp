// Sign-in against the simulator: the account checks, the captcha panel and its eight cells, a
// rejected captcha, refused sign-ins, and a successful sign-in that lists the passengers.
// The program takes about 40 s: the sign-in's own pauses (2 s before the panel opens, 3 s before
// a fresh captcha) are part of what is tested and run at their real length.
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "SimulatedWindow.h"
#include "support/CellFit.h"
#include "ui/account/LoginScreen.h"

namespace lunvex {
namespace {

using testing::SimulatedWindow;

const QString kUser = "traveller";
// The & and = would split a form body if they went out unescaped, so each sign-in with this
// password also depends on its being encoded.
const QString kPassword = "s3cret&pass=word";

class LoginScreenTest : public SimulatedWindow {
protected:
    // The account exists before a test body runs, so a test that fails to sign in as kUser cannot
    // blame a missing account. The rows the success test expects come from Passengers().
    void SetUp() override {
        SimulatedWindow::SetUp();
        sim_.AddAccount(kUser.toStdString(), kPassword.toStdString(), Passengers());
    }

    // The first passenger leaves type and typeName at their defaults, which the success test
    // expects to read as 成人(1). The second sets neither sex nor mobile, so those two cells must
    // come out empty.
    static std::vector<sim::Passenger> Passengers() {
        sim::Passenger first;
        first.name = "张三";
        first.sexCode = "M";
        first.idNo = "110101199001011234";
        first.mobile = "13800000000";
        sim::Passenger second;
        second.name = "李四";  // sex unknown: the service leaves its sex_name out
        second.idNo = "110101201001011235";
        second.type = "2";
        second.typeName = "儿童";
        return {first, second};
    }

    LoginScreen* Screen() const { return window_->findChild<LoginScreen*>(); }

    // The account box, the password box and the sign-in button.
    std::vector<QWidget*> AccountPanelControls() const {
        return {Controls().accountEdit, Controls().passwordEdit, Controls().signInButton};
    }

    // Cells are numbered from 1 in the tests and the list starts at 0, so cell n is at [n - 1]. A
    // ticked cell reads "√", an unticked one is empty.
    QStringList CellCaptions() {
        QStringList captions;
        for (const ClickableLabel* cell : Controls().captchaCells) {
            captions << cell->text();
        }
        return captions;
    }

    // A click toggles, so a cell is clicked only if its caption shows a tick. This relies on
    // captions and kept points agreeing: a tick drawn by setText alone would be clicked on, not
    // off. The ASSERT leaves this helper but does not stop the calling test.
    void UntickAll() {
        for (int cell = 1; cell <= 8; ++cell) {
            if (CellCaptions()[cell - 1] == "√")
                ClickCell(cell);
        }
        ASSERT_EQ(CellCaptions(), QStringList(8, QString()));
    }

    // Returned as a QImage because its == compares pixels, which lets a test tell a fresh captcha
    // from the one it saw earlier.
    QImage Picture() { return Controls().captchaPicture->pixmap().toImage(); }
};

TEST_F(LoginScreenTest, EmptyAccountOrPasswordIsRefusedBeforeAnyRequest) {
    struct Case {
        QString account;
        QString password;
    };
    for (const Case& c : {Case{"", ""}, Case{kUser, ""}, Case{"", kPassword}}) {
        SCOPED_TRACE(c.account.toStdString() + "/" + c.password.toStdString());
        // The messages of the previous case would otherwise still be listed, and the check for
        // exactly one text would fail from the second case on.
        watcher_.Clear();
        StartSignIn(c.account, c.password);
        ASSERT_EQ(watcher_.Texts(), QStringList{"请输入帐号密码！"});
        EXPECT_EQ(watcher_.Seen()[0].title, QString("信息："));
        EXPECT_EQ(watcher_.Seen()[0].buttonCount, 1);
        EXPECT_TRUE(watcher_.Seen()[0].applicationModal);
        EXPECT_TRUE(Controls().captchaPanel->isHidden());
    }
    // The whole log is checked, not one path, so a captcha or login page request sent ahead of the
    // check would fail here too.
    EXPECT_TRUE(sim_.RequestLog().empty());
}

TEST_F(LoginScreenTest, SignInShowsAFreshCaptchaWithoutTicksAndKeepsTheWindowAlive) {
    ClickCell(3);  // a tick left over from before is cleared
    // The spy has to exist before StartSignIn, because the pause, and the title changes during it,
    // happen inside that call.
    QSignalSpy titleTicks(window_.get(), &QWidget::windowTitleChanged);
    QElapsedTimer elapsed;
    elapsed.start();
    StartSignIn("  ", " ");  // spaces count as typed text
    EXPECT_GE(elapsed.elapsed(), LoginScreen::kSignInPauseMs);
    EXPECT_GE(titleTicks.count(), 1);  // the clock ticked during the pause
    EXPECT_TRUE(watcher_.Texts().isEmpty());
    EXPECT_FALSE(Controls().captchaPanel->isHidden());
    EXPECT_EQ(CellCaptions(), QStringList(8, QString()));
    EXPECT_FALSE(Picture().isNull());
    EXPECT_EQ(Requests("/otn/login/init").size(), 1u);
    EXPECT_EQ(Requests("/otn/passcodeNew/getPassCodeNew").size(), 1u);
    EXPECT_FALSE(RightCells().empty());
}

TEST_F(LoginScreenTest, CellsToggleAndTheAnswerListsTicksInCellOrder) {
    StartSignIn(kUser, kPassword);
    struct Case {
        std::vector<int> clicks;
        const char* answer;
    };
    // Each cell stands for one fixed "x,y" point. Clicks 8, 1, 4 give cell 1 (38.5,40), cell 4
    // (253,50) and cell 8 (255,117), joined in cell order whatever the click order. A second click
    // takes a tick back: 6, 6 leaves nothing, and 3, 1, 3 leaves cell 1.
    const std::vector<Case> cases{
        {{8, 1, 4}, "38.5,40,253,50,255,117"},
        {{5}, "33.5,111.5"},
        {{2, 7}, "110.5,35,182,115"},
        {{6, 6}, ""},
        {{3, 1, 3}, "38.5,40"},
        {{1, 2, 3, 4, 5, 6, 7, 8},
         "38.5,40,110.5,35,180,42,253,50,33.5,111.5,109,110,182,115,255,117"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        UntickAll();
        for (int cell : c.clicks)
            ClickCell(cell);
        EXPECT_EQ(Screen()->CaptchaAnswer(), QString(c.answer));
        for (int cell = 1; cell <= 8; ++cell) {
            const bool ticked = CellCaptions()[cell - 1] == "√";
            // A cell's slot in captchaPoints holds its point while ticked and is empty otherwise.
            // Caption and slot must change together, since the answer is built from the points
            // while the user sees the captions.
            EXPECT_EQ(ticked, !state_->captchaPoints[cell - 1].empty()) << cell;
        }
    }
    // Only the left button ticks a cell.
    UntickAll();
    ClickCell(1);
    // Index 1 is cell 2. Had the right click counted, its point 110.5,35 would follow cell 1's in
    // the answer.
    QTest::mouseClick(Controls().captchaCells[1], Qt::RightButton);
    EXPECT_EQ(Screen()->CaptchaAnswer(), QString("38.5,40"));
    // The ticks are the kept points, not the cells' captions: a tick drawn on cell 2 from
    // elsewhere neither answers nor stops a click from ticking it.
    Controls().captchaCells[1]->setText("√");
    EXPECT_EQ(Screen()->CaptchaAnswer(), QString("38.5,40"));
    // Cell 2 has a drawn tick but no kept point, so this click must tick it. Code that toggled by
    // caption would clear it instead.
    ClickCell(2);
    EXPECT_EQ(Screen()->CaptchaAnswer(), QString("38.5,40,110.5,35"));
    EXPECT_EQ(CellCaptions().mid(0, 3), (QStringList{"√", "√", ""}));
}

// 确认登录 is usable only while a cell is ticked, on the first captcha as after a refresh; Enter
// with nothing ticked says what is missing.
TEST_F(LoginScreenTest, ConfirmWithoutATickSendsNothing) {
    StartSignIn(kUser, kPassword);
    auto* confirm = Controls().confirmSignInButton;
    EXPECT_FALSE(confirm->isEnabled());
    ClickCell(3);
    EXPECT_TRUE(confirm->isEnabled());
    ClickCell(3);
    EXPECT_FALSE(confirm->isEnabled());
    Click(Controls().refreshCaptchaButton);  // refresh
    EXPECT_FALSE(confirm->isEnabled());
    ClickCell(5);
    EXPECT_TRUE(confirm->isEnabled());
    ClickCell(5);
    // With cell 5 unticked the button is disabled again, so this click must bring up no message.
    // Enter on the panel does not go through the button, so the screen has to check for an empty
    // answer there itself.
    Click(Controls().confirmSignInButton);
    EXPECT_TRUE(watcher_.Texts().isEmpty());
    QTest::keyClick(Controls().captchaPanel, Qt::Key_Return);
    EXPECT_EQ(watcher_.Texts(), QStringList{"请选择验证码！"});
    EXPECT_TRUE(Requests("/otn/passcodeNew/checkRandCodeAnsyn").empty());
    EXPECT_TRUE(Controls().signInButton->isEnabled());
}

TEST_F(LoginScreenTest, RejectedCaptchaShowsANewOneAndHoldsConfirmBackForThreeSeconds) {
    StartSignIn(kUser, kPassword);
    const QImage firstPicture = Picture();
    for (int cell : WrongCells())
        ClickCell(cell);
    auto* confirm = Controls().confirmSignInButton;
    // Starts as true so that the test fails if the timer below never fires.
    bool enabledDuringPause = true;
    // Click returns only after the pause, so the button's state in between has to be read from a
    // timer that fires inside it. At 1.5 s it falls well within the 3 s. The captured locals are
    // still alive then, because the test is still inside Click.
    QTimer::singleShot(1500, [&] { enabledDuringPause = confirm->isEnabled(); });
    QElapsedTimer elapsed;
    elapsed.start();
    Click(Controls().confirmSignInButton);
    EXPECT_GE(elapsed.elapsed(), LoginScreen::kRefreshPauseMs);
    EXPECT_EQ(watcher_.Texts(), QStringList{"验证码错误!请重新输入"});
    EXPECT_FALSE(enabledDuringPause);
    EXPECT_FALSE(confirm->isEnabled()) << "nothing ticked on the new captcha";
    ClickCell(1);
    EXPECT_TRUE(confirm->isEnabled());
    ClickCell(1);
    EXPECT_EQ(CellCaptions(), QStringList(8, QString()));
    for (const std::string& point : state_->captchaPoints)
        EXPECT_TRUE(point.empty());
    // One picture from the sign-in and one replacing the rejected captcha; a third would mean the
    // screen refreshed twice.
    EXPECT_EQ(Requests("/otn/passcodeNew/getPassCodeNew").size(), 2u);
    EXPECT_NE(Picture(), firstPicture);
    // A rejected captcha must stop the sequence before the account and password are sent.
    EXPECT_TRUE(Requests("/otn/login/loginAysnSuggest").empty());
    EXPECT_FALSE(Controls().captchaPanel->isHidden());
    EXPECT_TRUE(Controls().signInButton->isEnabled());
}

TEST_F(LoginScreenTest, CheckWithoutAReplySaysTheServiceCannotBeReached) {
    StartSignIn(kUser, kPassword);
    for (int cell : RightCells())
        ClickCell(cell);
    // The fault is set after the captcha has loaded and covers the check's path alone. The ticked
    // cells are the right ones, so the lost reply is the one thing that can stop this sign-in.
    sim_.SetFault("/otn/passcodeNew/checkRandCodeAnsyn", {.kind = sim::FaultKind::ConnectionReset});
    Click(Controls().confirmSignInButton);
    EXPECT_EQ(watcher_.Texts(), QStringList{"无法连接到服务：连接中断"});
    EXPECT_TRUE(Requests("/otn/login/loginAysnSuggest").empty());
    EXPECT_FALSE(Controls().captchaPanel->isHidden());
    EXPECT_TRUE(Controls().signInButton->isEnabled());
}

TEST_F(LoginScreenTest, RefreshClearsTheTicksAndFetchesANewPicture) {
    StartSignIn(kUser, kPassword);
    ClickCell(2);
    auto* confirm = Controls().confirmSignInButton;
    bool enabledDuringPause = true;
    // Read in the middle of the refresh pause, while Click is still running; the flag starts as
    // true so that a timer that never fires fails the test.
    QTimer::singleShot(1500, [&] { enabledDuringPause = confirm->isEnabled(); });
    Click(Controls().refreshCaptchaButton);
    EXPECT_FALSE(enabledDuringPause);
    EXPECT_FALSE(confirm->isEnabled()) << "nothing ticked on the new captcha";
    EXPECT_EQ(CellCaptions(), QStringList(8, QString()));
    EXPECT_EQ(Requests("/otn/passcodeNew/getPassCodeNew").size(), 2u);
    EXPECT_TRUE(watcher_.Texts().isEmpty());
}

// Each refusal shows the service's own words and spends the captcha; the fresh one then signs in.
TEST_F(LoginScreenTest, RefusedSignInShowsTheServicesMessageAndAFreshCaptcha) {
    struct Attempt {
        QString account;
        QString password;
        const char* message;
    };
    // A known account with a wrong password, then an unknown account with a good password, so that
    // each message can be traced to one wrong box.
    const std::vector<Attempt> refused{{kUser, "not-the-password", "密码输入错误，您还有4次机会！"},
                                       {"nobody", kPassword, "登录名不存在!"}};
    // StartSignIn runs once. The later attempts retype the boxes under the open panel, so the
    // confirm step must read them at the click and not keep what they held when the panel opened.
    StartSignIn(refused[0].account, refused[0].password);
    std::size_t pictures = 1;
    for (const Attempt& attempt : refused) {
        Controls().accountEdit->setText(attempt.account);
        Controls().passwordEdit->setText(attempt.password);
        const QImage picture = Picture();
        // The right cells are asked for again on every attempt, because each refusal replaces the
        // captcha.
        for (int cell : RightCells())
            ClickCell(cell);
        watcher_.Clear();
        Click(Controls().confirmSignInButton);
        EXPECT_EQ(watcher_.Texts(), QStringList{attempt.message});
        EXPECT_EQ(CellCaptions(), QStringList(8, QString()));
        // The count starts at 1 for the sign-in's own picture, so the two refusals must bring it
        // to 2 and then 3.
        EXPECT_EQ(Requests("/otn/passcodeNew/getPassCodeNew").size(), ++pictures);
        EXPECT_NE(Picture(), picture);
        EXPECT_FALSE(Controls().captchaPanel->isHidden());
        for (QWidget* control : AccountPanelControls()) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_FALSE(Controls().confirmSignInButton->isEnabled())
            << "nothing ticked on the fresh captcha";
    }

    Controls().accountEdit->setText(kUser);
    Controls().passwordEdit->setText(kPassword);
    for (int cell : RightCells())
        ClickCell(cell);
    watcher_.Clear();
    Click(Controls().confirmSignInButton);
    EXPECT_TRUE(watcher_.Texts().isEmpty());
    EXPECT_TRUE(Controls().captchaPanel->isHidden());
    EXPECT_TRUE(sim_.IsSignedIn(state_->cookieJar.Text()));
}

TEST_F(LoginScreenTest, CaptchaPanelClosesWithEscapeOrItsCloseButton) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // The second round signs in again after the first closed the panel, which also shows that a
    // closed panel opens anew.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "close button");
        StartSignIn(kUser, kPassword);
        ASSERT_FALSE(Controls().captchaPanel->isHidden());
        if (byEscape) {
            // The key goes to the account box, not the panel, so Escape has to work wherever the
            // focus is in the two.
            QTest::keyClick(Controls().accountEdit, Qt::Key_Escape);
        } else {
            auto* close = Controls().captchaPanel->findChild<QToolButton*>(
                QStringLiteral("captchaCloseButton"));
            ASSERT_NE(close, nullptr);
            ASSERT_TRUE(close->isVisible());
            QTest::mouseClick(close, Qt::LeftButton);
        }
        EXPECT_TRUE(Controls().captchaPanel->isHidden());
        EXPECT_TRUE(Controls().signInButton->isEnabled());
    }
    EXPECT_TRUE(watcher_.Texts().isEmpty());
}

// Enter in either account box or on the focused sign-in button signs in as a click does; Enter
// in the captcha panel confirms.
TEST_F(LoginScreenTest, EnterKeySignsInAndConfirms) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    Controls().accountEdit->setText(kUser);
    Controls().passwordEdit->setText(kPassword);
    std::size_t pictures = 0;
    for (QWidget* control : AccountPanelControls()) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        // Every Enter starts a sign-in of its own, though the panel is open from the first one on,
        // so the picture count must go 1, 2, 3.
        EXPECT_EQ(Requests("/otn/passcodeNew/getPassCodeNew").size(), ++pictures);
        EXPECT_FALSE(Controls().captchaPanel->isHidden());
    }
    // Ticked after the loop, because each new sign-in clears the ticks and brings another captcha.
    for (int cell : RightCells())
        ClickCell(cell);
    // The test never focuses the panel itself: the sign-in must have moved the focus there, or a
    // user's Enter would not reach it. Key_Enter is the keypad's key, where the loop above used
    // Key_Return.
    ASSERT_TRUE(Controls().captchaPanel->hasFocus());
    QTest::keyClick(Controls().captchaPanel, Qt::Key_Enter);
    EXPECT_EQ(Requests("/otn/login/loginAysnSuggest").size(), 1u);
    EXPECT_TRUE(Controls().captchaPanel->isHidden());
    EXPECT_TRUE(sim_.IsSignedIn(state_->cookieJar.Text()));
    EXPECT_TRUE(watcher_.Texts().isEmpty());
}

TEST_F(LoginScreenTest, SuccessDisablesTheAccountPanelAndListsThePassengers) {
    StartSignIn(kUser, kPassword);
    std::vector<int> cells = RightCells();
    ASSERT_FALSE(cells.empty());
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        ClickCell(*it);  // any click order
    // Made before the click, as the passengers may be shown while Click is still running.
    QSignalSpy shown(Screen(), &LoginScreen::passengersShown);
    Click(Controls().confirmSignInButton);

    EXPECT_TRUE(watcher_.Texts().isEmpty());
    EXPECT_TRUE(Controls().captchaPanel->isHidden());
    for (QWidget* control : AccountPanelControls()) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_TRUE(sim_.IsSignedIn(state_->cookieJar.Text()));
    const auto checks = Requests("/otn/passcodeNew/checkRandCodeAnsyn");
    ASSERT_EQ(checks.size(), 1u);
    // The cells were clicked from last to first, so comparing with the sorted answer proves that
    // the request lists them in cell order.
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(checks[0].body,
              "randCode=" + sim::Simulator::CaptchaAnswerFor(cells) + "&rand=sjrand");

    // wait() returns true only for a new emission, so the count is looked at first; a signal that
    // came during Click would otherwise end in a timeout.
    ASSERT_TRUE(shown.count() > 0 || shown.wait(10000));
    auto* list = Controls().passengerList;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Of the 18 characters of an ID number the first four and last four stay and the ten between
    // become stars: 110101199001011234 reads 1101**********1234. Types are shown with their code,
    // as in 儿童(2).
    const std::vector<QStringList> rows{
        {"1", "张三", "男", "成人(1)", "二代身份证[1]", "1101**********1234", "13800000000"},
        {"2", "李四", "", "儿童(2)", "二代身份证[1]", "1101**********1235", ""},
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(list->topLevelItem(r)->text(c), rows[r][c]) << r << "," << c;
            // The tool tip must carry the same masked text as the cell, or hovering would reveal
            // the whole ID number.
            EXPECT_EQ(list->topLevelItem(r)->toolTip(c), rows[r][c]) << r << "," << c;
        }
    }
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    // Every column whole, none a sliver (性别, 乘客类型 and 证件类型 were): the narrow panel
    // scrolls sideways, and its header's titles are whole too.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        for (int column = 0; column < list->columnCount(); ++column) {
            EXPECT_TRUE(testing::CellTextFits(*list, row, column)) << row << "," << column;
        }
    }
    for (int column = 0; column < list->columnCount(); ++column) {
        EXPECT_GE(list->columnWidth(column), list->header()->sectionSizeHint(column)) << column;
    }
    EXPECT_FALSE(testing::ColumnsFitTheList(*list)) << "seven whole columns outgrow the panel";
    // The frame hides the list's first pixels (it lies at -7, and 序号 lost its first stroke):
    // the first column is wider by them and its title stands at its right end.
    const int hidden = -list->x();
    // With the list at x = -7, hidden is 7, and the first column needs its title's width plus
    // those 7 pixels. At 0 or less the checks below would prove nothing.
    ASSERT_GT(hidden, 0);
    EXPECT_GE(list->columnWidth(0) - hidden, list->header()->sectionSizeHint(0));
    EXPECT_TRUE(list->headerItem()->textAlignment(0) & Qt::AlignRight);
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    // Masking belongs to the display: the shared passenger list must keep the full number, in the
    // same order as the rows.
    const auto passengers = state_->passengerList.Get();
    ASSERT_EQ(passengers.size(), 2u);
    EXPECT_EQ(passengers[1].passenger_name, "李四");
    EXPECT_EQ(passengers[1].passenger_id_no, "110101201001011235") << "the record keeps it whole";
}

TEST_F(LoginScreenTest, AccountWithoutPassengersLeavesTheListEmpty) {
    sim_.AddAccount("lonely", "pw", {});
    StartSignIn("lonely", "pw");
    for (int cell : RightCells())
        ClickCell(cell);
    QSignalSpy shown(Screen(), &LoginScreen::passengersShown);
    Click(Controls().confirmSignInButton);
    // The signal has to come for an empty list as well. Without waiting for it, the zero rows
    // below could just mean that the passengers had not arrived yet.
    ASSERT_TRUE(shown.count() > 0 || shown.wait(10000));
    EXPECT_EQ(Controls().passengerList->topLevelItemCount(), 0);
    EXPECT_EQ(Controls().passengerList->currentItem(), nullptr);
    // A disabled button is the mark of a successful sign-in, so the list is empty because the
    // account has no passengers and not because the sign-in was refused.
    EXPECT_FALSE(Controls().signInButton->isEnabled());
}

}  // namespace
}  // namespace lunvex
