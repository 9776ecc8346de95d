// The main window at a scale factor of 2 on a 1600x1000 screen (800x500 in the window's own
// units, smaller than its design): the window fits the screen, also when a window manager moves
// it before its frame is known, every control of the walk through the program can be scrolled
// into view and lies inside the visible area then, and the walk's dialogs fit the screen with
// their buttons in view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include "away/AwayNotifier.h"
#include "away/ClientOrderList.h"
#include "client/PaymentDetails.h"
#include "support/TestDate.h"
#include "ui/AppState.h"
#include "ui/MainWindow.h"
#include "ui/grab/AwaySettingsDialog.h"
#include "ui/grab/BookingDialog.h"
#include "ui/grab/PacingDialog.h"

namespace lunvex {
namespace {

struct WalkControl {
    int page;  // the tab page it lies on, -1 for the account and captcha panels
    const char* name;
    const char* what;
    bool enabledAtStart = true;  // usable before anything was done (sign-in aside)
};

// The controls the README's walk uses, in its order.
const std::vector<WalkControl> kWalk{
    {-1, "编辑框1", "12306帐号"},
    {-1, "编辑框2", "12306密码"},
    {-1, "超级按钮1", "登录12306"},
    {-1, "qrSignInButton", "扫码登录"},
    {-1, "超级列表框1", "常用联系人"},
    {0, "日期框1", "出发时间"},
    {0, "编辑框3", "出发站"},
    {0, "编辑框4", "到达站"},
    {0, "单选框1", "成人票"},
    {0, "单选框2", "学生票"},
    {0, "超级按钮4", "车票查询"},
    {0, "高级表格1", "the result grid"},
    {1, "超级列表框2", "the grab list"},
    {1, "超级按钮5", "开始抢票"},
    {1, "超级按钮6", "停止抢票", false},  // follows the grab: not checked here
    {1, "编辑框5", "the grab log"},
    {1, "通知设置按钮", "通知设置"},
    {1, "超级按钮10", "抢票设置"},
    {1, "选择框1", "定时开抢"},
    {1, "日期框5", "the timed start"},
    {2, "超级列表框3", "未完成订单"},
    {2, "标签1", "the payment countdown"},
    {2, "超级按钮7", "取消订单"},
    {2, "超级按钮8", "支付订单"},
    {3, "日期框3", "起始时间"},
    {3, "日期框4", "结束时间"},
    {3, "超级按钮9", "查询订单"},
    {3, "超级列表框4", "the completed orders"},
};

class ScaledWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.away = std::make_shared<AwayNotifier>(
            UnfinishedOrderQuery(state_.client), UnfinishedOrderPageUrl(state_.client.BaseUrl()));
        window_ = std::make_unique<MainWindow>(state_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        QApplication::processEvents();  // the fit after the window shows
    }

    // The part of `control` the scroll area's viewport shows, in the control's own coordinates.
    QRect VisiblePart(QWidget& control) const {
        QWidget* viewport = window_->FormScrollArea()->viewport();
        const QRect inViewport(control.mapTo(viewport, QPoint(0, 0)), control.size());
        return inViewport.intersected(viewport->rect()).translated(-inViewport.topLeft());
    }

    AppState state_{"https://127.0.0.1:9"};
    std::unique_ptr<MainWindow> window_;
};

TEST_F(ScaledWindowTest, TheScreenIsTheOneTheTestAsksFor) {
    EXPECT_EQ(window_->devicePixelRatio(), 2);
    EXPECT_EQ(window_->screen()->geometry(), QRect(0, 0, 800, 500));
}

TEST_F(ScaledWindowTest, TheWindowFitsTheScreen) {
    const QRect room = window_->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window_->frameGeometry()))
        << window_->frameGeometry().width() << "x" << window_->frameGeometry().height();
    EXPECT_LT(window_->width(), 1088);  // smaller than the design, so the form scrolls
}

TEST_F(ScaledWindowTest, EveryControlOfTheWalkCanBeScrolledIntoView) {
    QScrollArea* scroll = window_->FormScrollArea();
    auto* pages = window_->Control<QTabWidget>("高级选择夹1");
    ASSERT_NE(pages, nullptr);
    for (const WalkControl& step : kWalk) {
        SCOPED_TRACE(std::string(step.name) + " " + step.what);
        if (step.page >= 0) {
            pages->setCurrentIndex(step.page);
        }
        QWidget* control = window_->Control(step.name);
        ASSERT_NE(control, nullptr);
        // Start from the far corner, so nothing is in view by chance, then scroll as a user
        // would: the control's left and top edges to the visible area's, as far as the bars go.
        QScrollBar* across = scroll->horizontalScrollBar();
        QScrollBar* down = scroll->verticalScrollBar();
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(control->isVisible());
        if (step.enabledAtStart) {
            EXPECT_TRUE(control->isEnabled());
        }
        const QPoint onPage = control->mapTo(scroll->widget(), QPoint(0, 0));
        across->setValue(onPage.x());
        down->setValue(onPage.y());
        QApplication::processEvents();
        const QRect shown = VisiblePart(*control);
        const QSize room = scroll->viewport()->size();
        // Whole, or as much as the visible area holds when the control is larger (the lists).
        EXPECT_GE(shown.width(), std::min(control->width(), room.width()));
        EXPECT_GE(shown.height(), std::min(control->height(), room.height()));
    }
}

// A window manager frames and places the window only after it shows: a frameless window that
// is then moved down by a title bar's height (as one was, its horizontal scroll bar off the
// screen's bottom) is fitted into the screen again.
TEST(ScaledWindowPlacement, AWindowTheWindowManagerMovedPastTheScreenIsFittedAgain) {
    AppState state{"https://127.0.0.1:9"};
    MainWindow window(state);
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect room = window.screen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == room.size(); }));
    window.move(room.left(), room.top() + 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return room.contains(window.frameGeometry()); }))
        << window.frameGeometry().y() << "+" << window.frameGeometry().height();
}

// Every button of `dialog` lies whole inside it, and the dialog inside the screen's free area.
void ExpectFitWithButtonsInView(QDialog& dialog) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();  // the fit after the dialog shows
    const QRect room = dialog.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        if (!button->isVisibleTo(&dialog) || qobject_cast<QScrollArea*>(button->parent())) {
            continue;
        }
        const QRect inDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dialog.rect().contains(inDialog));
        EXPECT_TRUE(button->isEnabled());
    }
}

// 通知设置 was taller than the screen: 发送测试, 确定 and 取消 lay below its bottom edge. Now the
// channels scroll and every field of them can be brought into view.
TEST(ScaledWindowDialogs, TheAwaySettingsFitWithTheirButtonsAndEveryFieldInView) {
    AwaySettingsDialog dialog(AwaySettings{}, "https://127.0.0.1:9/otn/queryOrder/initNoComplete",
                              nullptr);
    ExpectFitWithButtonsInView(dialog);
    auto* channels = dialog.findChild<QScrollArea*>(QStringLiteral("通知方式"));
    ASSERT_NE(channels, nullptr);
    ASSERT_NE(dialog.findChild<QPushButton*>(QStringLiteral("发送测试")), nullptr);
    const auto fields = channels->widget()->findChildren<QWidget*>();
    ASSERT_FALSE(fields.empty());
    for (QWidget* field : fields) {
        if (!field->isVisibleTo(&dialog) || field->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        SCOPED_TRACE(field->objectName().toStdString() + " " + field->metaObject()->className());
        // Scrolled as a user would: the field's top edge to the area's, as far as the bar goes.
        QScrollBar* down = channels->verticalScrollBar();
        down->setValue(down->maximum());
        QApplication::processEvents();
        down->setValue(field->mapTo(channels->widget(), QPoint(0, 0)).y());
        QApplication::processEvents();
        QWidget* viewport = channels->viewport();
        const QRect inViewport(field->mapTo(viewport, QPoint(0, 0)), field->size());
        EXPECT_TRUE(viewport->rect().contains(inViewport))
            << inViewport.x() << "," << inViewport.y() << " " << inViewport.width() << "x"
            << inViewport.height() << " in " << viewport->width() << "x" << viewport->height();
    }
}

TEST(ScaledWindowDialogs, TheBookingAndPacingDialogsFitWithTheirButtonsInView) {
    AppState state{"https://127.0.0.1:9"};
    MainWindow window(state);
    GrabTrain train{
        "G1", {"北京南", "VNP"}, {"上海虹桥", "AOH"}, testing::TestDate("2027-01-01"), {"二等座"}};
    BookingDialog booking(window, state, train);
    ExpectFitWithButtonsInView(booking);
    PacingDialog pacing(PacingSettings{}, nullptr);
    ExpectFitWithButtonsInView(pacing);
}

// The captcha panel opens scrolled into view, wherever the form was scrolled to.
TEST_F(ScaledWindowTest, TheCaptchaPanelOpensInView) {
    QScrollArea* scroll = window_->FormScrollArea();
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QWidget* captcha = window_->Control("外形框1");
    ASSERT_NE(captcha, nullptr);
    captcha->show();
    QApplication::processEvents();
    const QRect shown = VisiblePart(*captcha);
    EXPECT_EQ(shown.size(), captcha->size());
}

}  // namespace
}  // namespace lunvex

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_QPA_PLATFORM", LUNVEX_SMALL_SCREEN_PLATFORM);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
