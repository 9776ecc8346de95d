// The main window as the user first sees it: every control inside its parent and the window, the
// design's captions and starting state; the tab pages; the result grid header; the log's welcome
// line; the title and its clock. (The controls the screens use, each of its kind, are checked
// when the window takes them.)
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <map>

#include "support/FormPlacement.h"
#include "ui/AppState.h"
#include "ui/ClickableLabel.h"
#include "ui/FormBuilder.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/QtTranslations.h"
#include "ui/ServiceTime.h"
#include "ui/TitleClock.h"
#include "ui/TrainPicture.h"

namespace lunvex {
namespace {

// Starts the main window on a local service address and compares its widgets, found by object
// name, with the values the design gives them. Each fixture test gets its own window, already
// shown and exposed, so turning pages, resizing or replacing the clock in one test does not reach
// the next. Captions are read through one helper that handles labels, buttons and group boxes and
// returns an empty string for other widgets or for null, so a misspelt name shows up as a wrong
// caption. The locale test builds its own window, and the title rule is also checked as plain
// functions without one.
QString CaptionOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    return {};
}

class MainWindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<MainWindow>(state_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    template <typename T = QWidget>
    T* Find(const char* name) {
        return window_->findChild<T*>(QString::fromUtf8(name));
    }

    // Declared before the window that is built on it, so it is destroyed after the window.
    AppState state_{"https://127.0.0.1:9"};
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowLayoutTest, WindowPlacementAndDesignedTitle) {
    EXPECT_EQ(window_->objectName(), "MainWindow");
    EXPECT_EQ(window_->windowTitle(), QString("Lunvex 当前版本：V2.0"));
    EXPECT_EQ(window_->geometry(), QRect(50, 50, 1088, 542));
}

// The design lets the passenger list overhang its frame's left edge. Controls of the tab pages
// are placed relative to the tab control although Qt's pages begin below the tab bar. Page 2 is
// left out: choosing it starts the unfinished-order loader.
TEST_F(MainWindowLayoutTest, EveryControlLiesInsideItsParentAndTheWindow) {
    auto* tab = Find<QTabWidget>("高级选择夹1");
    for (int page : {0, 1, 3}) {
        // A page is laid out properly only once it is the current one, so each is chosen and its
        // events handled before positions are compared.
        tab->setCurrentIndex(page);
        QApplication::processEvents();
        // Comparing with an empty list, rather than testing a flag, makes a failure print what was
        // returned for that page.
        EXPECT_EQ(testing::ControlsOutOfPlace(*window_, {QStringLiteral("超级列表框1")}),
                  QStringList())
            << "page " << page;
    }
    // The list that may overhang its frame still has to keep that frame as its parent and lie
    // wholly within the window.
    auto* passengers = Find("超级列表框1");
    EXPECT_EQ(passengers->parentWidget(), Find("分组框1"));
    EXPECT_TRUE(window_->rect().contains(
        QRect(passengers->mapTo(window_.get(), QPoint(0, 0)), passengers->size())));
}

TEST_F(MainWindowLayoutTest, CaptionsAndStartingVisibilityAreTheDesigns) {
    const std::vector<std::pair<const char*, const char*>> captions{
        {"分组框1", "12306信息"},
        {"透明标签1", "12306帐号："},
        {"透明标签2", "12306密码："},
        {"超级按钮1", "登录12306"},
        {"透明标签3", "常用联系人"},
        {"超级按钮2", "刷新验证码"},
        {"超级按钮3", "确认登录"},
        {"透明标签4", "出发时间："},
        {"透明标签5", "出发站："},
        {"透明标签6", "到达站："},
        {"单选框1", "成人票"},
        {"单选框2", "学生票"},
        {"超级按钮4", "车票\r\n查询"},
        {"分组框2", "列车查询结果"},
        {"分组框3", "当前抢票列表"},
        {"分组框4", "抢票信息记录"},
        {"透明标签20", "尝试次数："},
        {"超级按钮5", "开始抢票"},
        {"超级按钮6", "停止抢票"},
        {"分组框5", "抢票设置"},
        {"分组框6", "当前未完成订单列表"},
        {"透明标签17", "订单支付剩余时间："},
        {"标签1", "0分0秒"},
        {"超级按钮7", "取消订单"},
        {"超级按钮8", "支付订单"},
        {"分组框7", "订单支付"},
        {"透明标签15", "请选择支付方式"},
        {"单选框3", "微信支付"},
        {"单选框4", "支付宝支付"},
        {"单选框5", "银行卡支付"},
        {"透明标签16", "支付二维码"},
        {"透明标签18", "起始时间："},
        {"透明标签19", "结束时间："},
        {"超级按钮9", "查询订单"},
        // The completed-order screen names its own frame.
        {"分组框9", "已完成订单列表"},
    };
    for (const auto& [name, caption] : captions) {
        EXPECT_EQ(CaptionOf(Find(name)), QString::fromUtf8(caption)) << name;
    }
    // The captcha panel, the payment panel and the hidden reference date start hidden; every
    // control of the form starts enabled but the payment method boxes, which do not apply.
    const QSet<QString> hidden{"外形框1", "分组框7", "日期框2"};
    // 停止抢票 starts disabled: nothing runs yet.
    const QSet<QString> disabled{"单选框3", "单选框4", "单选框5", "超级按钮6"};
    for (QWidget* control : window_->findChildren<QWidget*>()) {
        if (FormBuilder::DesignedGeometry(*control).isNull()) {
            continue;  // not a control of the form
        }
        const QString name = control->objectName();
        EXPECT_EQ(control->isHidden(), hidden.contains(name)) << name.toStdString();
        EXPECT_EQ(control->isEnabled(), !disabled.contains(name)) << name.toStdString();
    }
}

TEST_F(MainWindowLayoutTest, TabPagesCarryTheirCaptionsTipsAndControls) {
    struct Page {
        const char* caption;
        const char* tip;
        std::vector<const char*> controls;
    };
    // Blanks at the ends of some captions are part of the expected text, and the order of the
    // entries is the order of the tabs.
    const std::vector<Page> pages{
        {"火车票查询 ", "12306火车票查询页面", {"日期框1", "编辑框3", "组合框2", "高级表格1"}},
        {" 车票预定 ", "这里进行车票购买操作", {"超级列表框2", "编辑框5", "超级按钮6", "图片框2"}},
        {"未完成订单", "这里显示未完成订单以及订单支付", {"超级列表框3", "标签1", "分组框7"}},
        {"已完成订单", "这里查询已完成订单", {"日期框3", "超级列表框4", "超级按钮9"}},
    };
    auto* tab = Find<QTabWidget>("高级选择夹1");
    // Stops the test on a different count, since the loop below uses the same index for the tabs
    // and for the expected pages.
    ASSERT_EQ(tab->count(), 4);
    EXPECT_EQ(tab->currentIndex(), 0);
    EXPECT_EQ(tab->tabBar()->font().pixelSize(), 12);
    EXPECT_TRUE(tab->tabBar()->font().bold());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tab->tabText(i), QString::fromUtf8(pages[i].caption));
        EXPECT_EQ(tab->tabToolTip(i), QString::fromUtf8(pages[i].tip));
        for (const char* name : pages[i].controls) {
            // Any depth below the page counts, because a control may sit in a frame on the page
            // instead of directly on it.
            EXPECT_TRUE(tab->widget(i)->isAncestorOf(Find(name))) << name;
        }
    }
    // The page timer sits on page 2 and is stopped; the title clock runs every second.
    auto* countdown = Find<QTimer>("时钟2");
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->isActive());
    auto* titleClock = Find<QTimer>("时钟1");
    ASSERT_NE(titleClock, nullptr);
    EXPECT_TRUE(titleClock->isActive());
    EXPECT_EQ(titleClock->interval(), 1000);
}

TEST_F(MainWindowLayoutTest, StationEditBoxesCoverTheComboTextAreaButNotTheButton) {
    struct Pair {
        const char* edit;
        const char* combo;
    };
    for (const Pair& pair : {Pair{"编辑框3", "组合框1"}, Pair{"编辑框4", "组合框2"}}) {
        SCOPED_TRACE(pair.edit);
        auto* combo = Find(pair.combo);
        // childAt takes window coordinates, so the combo box's corner is mapped to the window
        // first.
        const QPoint comboOrigin = combo->mapTo(window_.get(), QPoint(0, 0));
        const int middle = comboOrigin.y() + combo->height() / 2;
        // childAt returns the topmost visible child. Ten pixels from the left edge that must be
        // the edit box lying over the combo box, which shows that it is stacked above it.
        EXPECT_EQ(window_->childAt(comboOrigin.x() + 10, middle), Find(pair.edit));
        // Nine pixels in from the right edge is the drop-down button. The hit may be the combo box
        // or one of its inner widgets, and isAncestorOf is false for a widget and itself, so both
        // cases are accepted.
        QWidget* atButton = window_->childAt(comboOrigin.x() + combo->width() - 9, middle);
        EXPECT_TRUE(atButton == combo || combo->isAncestorOf(atButton));
    }
}

// Tab reaches each field of a page once, in reading order: a station pair (the edit box over
// its combo box) is one stop, and the completed-order query button comes right after the dates.
TEST_F(MainWindowLayoutTest, TabStopsFollowTheReadingOrderOfEachPage) {
    auto* pages = Find<QTabWidget>("高级选择夹1");
    // Collects the names of the controls on one page that Tab would stop at, in focus order.
    const auto tabStops = [&](int pageIndex) {
        QWidget* page = pages->widget(pageIndex);
        QStringList names;
        // The focus chain is a ring through the whole window, so the walk begins at the page and
        // ends when it comes back to it. It therefore also passes widgets of other pages, which
        // the ancestor test drops.
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
            // Unnamed widgets and those whose names begin with qt_ are Qt's inner parts, not
            // fields of the form.
            const bool formControl =
                !w->objectName().isEmpty() && !w->objectName().startsWith("qt_");
            // The test uses isHidden instead of isVisible because page 3 is examined without being
            // made current, and its controls would all count as invisible. A name already listed
            // is not added again.
            if (page->isAncestorOf(w) && formControl && (w->focusPolicy() & Qt::TabFocus) &&
                !w->isHidden() && !names.contains(w->objectName())) {
                names << w->objectName();
            }
        }
        return names;
    };
    // The two station combo boxes are missing from the expected list: only the edit box of each
    // pair is a tab stop.
    EXPECT_EQ(tabStops(0), (QStringList{"日期框1", "编辑框3", "编辑框4", "单选框1", "单选框2",
                                        "超级按钮4", "高级表格1"}));
    EXPECT_EQ(tabStops(3), (QStringList{"日期框3", "日期框4", "超级按钮9", "超级列表框4"}));
}

// Made larger, the window gives the room to the tab control, the lists and the result grid;
// every other control keeps its place and size on every page. Made smaller, the form keeps its
// design and scrolls.
TEST_F(MainWindowLayoutTest, MadeLargerTheListsGrowAndTheRestStays) {
    const QSize design = window_->size();
    EXPECT_EQ(window_->FormScrollArea()->widget()->minimumSize(), design);
    EXPECT_LT(window_->minimumWidth(), design.width()) << "the window can be made smaller";
    EXPECT_GT(window_->maximumWidth(), design.width()) << "the window can grow";
    auto* pages = Find<QTabWidget>("高级选择夹1");
    const auto placesOnEveryPage = [&] {
        std::map<QString, QRect> places;
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QApplication::processEvents();
            for (QWidget* control : window_->findChildren<QWidget*>()) {
                if (FormBuilder::DesignedGeometry(*control).isValid() &&
                    control->isVisibleTo(window_.get())) {
                    places[control->objectName()] =
                        QRect(control->mapTo(window_.get(), QPoint(0, 0)), control->size());
                }
            }
        }
        pages->setCurrentIndex(0);
        return places;
    };
    const std::map<QString, QRect> before = placesOnEveryPage();
    window_->resize(design * 2);
    QApplication::processEvents();
    const std::map<QString, QRect> after = placesOnEveryPage();
    const QSize extra = design;  // twice the size: as much again
    // The grab list takes the upper half of the extra height, the log below it the lower half;
    // the log and the controls beside it move down by the upper half.
    const int upper = extra.height() / 2;
    const int lower = extra.height() - upper;
    const std::map<QString, QSize> growing{
        {"高级选择夹1", extra},
        {"分组框1", {0, extra.height()}},
        {"超级列表框1", {0, extra.height()}},
        {"分组框2", extra},
        {"高级表格1", extra},
        {"分组框3", {extra.width(), upper}},
        {"超级列表框2", {extra.width(), upper}},
        {"分组框4", {0, lower}},
        {"编辑框5", {0, lower}},
        {"分组框6", {extra.width(), 0}},
        {"超级列表框3", {extra.width(), 0}},
        {"分组框9", extra},
        {"超级列表框4", extra},
    };
    // The controls inside a moved frame move with it.
    const QSet<QString> moving{"分组框4", "编辑框5",    "超级按钮5", "超级按钮6",
                               "分组框5", "透明标签20", "图片框2",   "超级按钮10",
                               "选择框1", "日期框5",    "透明标签21"};
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, place] : before) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(after.contains(name));
        const bool movesDown = moving.contains(name);
        EXPECT_EQ(after.at(name).topLeft(), place.topLeft() + QPoint(0, movesDown ? upper : 0));
        const auto grows = growing.find(name);
        const QSize grown = grows == growing.end() ? QSize(0, 0) : grows->second;
        EXPECT_EQ(after.at(name).size(), place.size() + grown);
    }
}

TEST_F(MainWindowLayoutTest, FontsFollowTheFormAndRenderChineseGlyphs) {
    struct FontCase {
        const char* name;
        const char* face;  // nullptr: the default face
        int pixelSize;
        bool bold;
    };
    const std::vector<FontCase> cases{
        {"超级按钮1", "楷体", 16, true},     {"超级按钮4", "新宋体", 19, true},
        {"透明标签7", "微软雅黑", 19, true}, {"超级按钮2", nullptr, 14, true},
        {"透明标签20", nullptr, 12, true},   {"编辑框5", nullptr, 12, false},
        {"标签1", "黑体", 16, true},         {"透明标签17", nullptr, 14, true},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = Find(c.name)->font();
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.bold(), c.bold);
        if (c.face != nullptr) {
            // The first family is the one requested, whether or not it is installed.
            EXPECT_EQ(font.families().value(0), QString::fromUtf8(c.face));
        }
        // The metrics belong to the font Qt actually picks for the request, so this checks that a
        // usable Chinese glyph is there even when the named face is replaced.
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x767B)));  // 登
    }
}

TEST_F(MainWindowLayoutTest, ControlsStartInTheirDesignedState) {
    EXPECT_EQ(Find<QLineEdit>("编辑框2")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find<QLineEdit>("编辑框1")->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(Find<QRadioButton>("单选框1")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("单选框2")->isChecked());
    EXPECT_EQ(Find<QComboBox>("组合框1")->count(), 0);
    EXPECT_EQ(Find<QComboBox>("组合框2")->count(), 0);
    EXPECT_TRUE(Find<QLabel>("图片框1")->pixmap().isNull());
    for (const char* name : {"超级列表框1", "超级列表框2", "超级列表框3", "超级列表框4"}) {
        EXPECT_EQ(Find<QTreeView>(name)->model()->rowCount(), 0) << name;
        EXPECT_FALSE(Find<QTreeView>(name)->rootIsDecorated()) << name;
    }
    // The window's creation moment on the service's clock (UTC+8): the hidden reference date
    // and the three visible pickers.
    const QDateTime created = window_->CreatedAt();
    EXPECT_LE(qAbs(created.secsTo(ServiceNow())), 5);
    for (const char* name : {"日期框1", "日期框2", "日期框3", "日期框4"}) {
        EXPECT_EQ(Find<QDateTimeEdit>(name)->dateTime(), created) << name;
    }
    // The hidden picker only shows the moment: changing it moves nothing.
    Find<QDateTimeEdit>("日期框2")->setDateTime(created.addDays(-3));
    EXPECT_EQ(window_->CreatedAt(), created);
}

TEST_F(MainWindowLayoutTest, ListViewColumnsHaveTheirTitlesAndWidths) {
    using Columns = std::vector<std::pair<const char*, int>>;
    const Columns orders{{"订单号", 60},   {"订单日期", 90}, {"车次", 50},      {"出发站", 80},
                         {"到达站", 80},   {"乘客", 60},     {"车票信息", 120}, {"车票数量", 60},
                         {"车票金额", 60}, {"可否取消", 60}};
    const std::map<std::string, Columns> lists{
        {"超级列表框1",
         {{"序号", 40},
          {"姓名", 80},
          {"性别", 40},
          {"乘客类型", 80},
          {"证件类型", 60},
          {"证件号", 150},
          {"手机号", 100}}},
        {"超级列表框3", orders},
        {"超级列表框4", orders},
    };
    for (const auto& [name, columns] : lists) {
        SCOPED_TRACE(name);
        auto* list = Find<QTreeWidget>(name.c_str());
        ASSERT_EQ(list->columnCount(), static_cast<int>(columns.size()));
        for (int c = 0; c < list->columnCount(); ++c) {
            EXPECT_EQ(list->headerItem()->text(c), QString::fromUtf8(columns[c].first));
            EXPECT_EQ(list->columnWidth(c), columns[c].second) << c;
        }
    }
    // The grab list's columns are its model's.
    const QAbstractItemModel* grabList = Find<QTreeView>("超级列表框2")->model();
    const QStringList grabTitles{"车次",     "出发站",   "到达站",   "出发日期", "乘车人",
                                 "乘客类型", "证件号码", "座位类型", "状态"};
    ASSERT_EQ(grabList->columnCount(), grabTitles.size());
    for (int c = 0; c < grabList->columnCount(); ++c) {
        EXPECT_EQ(grabList->headerData(c, Qt::Horizontal).toString(), grabTitles[c]);
    }
}

TEST_F(MainWindowLayoutTest, GridShowsOnlyTheHeaderRowAfterStartUp) {
    auto* grid = Find<QTableWidget>("高级表格1");
    // The single row is the title row. Qt's own headers are hidden, so the titles are ordinary
    // cells in row 0 and any train would come below them.
    ASSERT_EQ(grid->rowCount(), 1);
    ASSERT_EQ(grid->columnCount(), 14);
    EXPECT_FALSE(grid->horizontalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->rowHeight(0), 40);
    const QStringList titles{"车次", "出发站", "到达站", "用时", "商务座", "一等座", "二等座",
                             "软卧", "硬卧",   "软座",   "硬座", "无座",   "其他",   "能否购票"};
    for (int c = 0; c < 14; ++c) {
        // A cell that was never filled has no item, so this must hold before its text is read.
        ASSERT_NE(grid->item(0, c), nullptr) << c;
        EXPECT_EQ(grid->item(0, c)->text(), titles[c]);
    }
    // Columns without a width of their own keep Qt's default. It is read from the grid because it
    // can differ between styles and platforms.
    const int defaultWidth = grid->horizontalHeader()->defaultSectionSize();
    const std::map<int, int> widths{{0, 40},           {1, defaultWidth},  {2, 60}, {3, 60},
                                    {4, defaultWidth}, {12, defaultWidth}, {13, 60}};
    for (const auto& [column, width] : widths) {
        EXPECT_EQ(grid->columnWidth(column), width) << column;
    }
}

// Whatever the system's locale, the calendars name months and days in Chinese.
TEST(MainWindowLocale, CalendarsSpeakChineseUnderAnotherLocale) {
    // The default must change before the window is built, so this test creates its own window
    // instead of using the fixture, whose window exists before the test body runs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppState state{"https://127.0.0.1:9"};
    MainWindow window(state);
    auto* picker = window.findChild<QDateTimeEdit*>(QStringLiteral("日期框1"));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->calendarWidget(), nullptr);
    const QLocale shown = picker->calendarWidget()->locale();
    EXPECT_EQ(shown.language(), QLocale::Chinese);
    // Months count from 1 for January and days from 1 for Monday.
    EXPECT_EQ(shown.monthName(1), QString("一月"));
    EXPECT_EQ(shown.dayName(1, QLocale::ShortFormat), QString("周一"));
    EXPECT_EQ(picker->locale().language(), QLocale::Chinese);
}

TEST_F(MainWindowLayoutTest, LogStartsWithExactlyTheWelcomeLine) {
    auto* log = Find<LogEdit>("编辑框5");
    // The log keeps its text with carriage returns, while the text shown by the editor has plain
    // line feeds, so the two are compared separately.
    EXPECT_EQ(log->RawText(), QString("欢迎使用本软件，请多提意见！\r\n"));
    EXPECT_EQ(log->property("rawText").toString(), log->RawText());
    EXPECT_EQ(log->toPlainText(), QString("欢迎使用本软件，请多提意见！\n"));
    // Appending adds no line break of its own: "b" and then "c" end up on one line as "bc", and
    // only the breaks in the text start new lines.
    log->AppendText("a\r\nb");
    log->AppendText("c\r\n");
    EXPECT_EQ(log->toPlainText(), QString("欢迎使用本软件，请多提意见！\na\nbc\n"));
}

TEST_F(MainWindowLayoutTest, TitleTurnsIntoTheClockOnTheFirstTick) {
    const QDateTime fixed(QDate(2016, 3, 5), QTime(14, 7, 9));
    // Replacing the clock does not touch the title, which still shows the designed text until the
    // timer fires.
    window_->SetClock([fixed] { return fixed; });
    EXPECT_EQ(window_->windowTitle(), QString("Lunvex 当前版本：V2.0"));
    QSignalSpy titleChanged(window_.get(), &QWidget::windowTitleChanged);
    // The timer fires once a second, so 2.5 seconds allow for a late first tick. The spy is
    // created before the wait so that it cannot miss the change.
    ASSERT_TRUE(titleChanged.wait(2500));
    // The first tick replaces the whole title, including the version: the designed V2.0 gives way
    // to V1.0 followed by the time.
    EXPECT_EQ(window_->windowTitle(),
              QString("Lunvex 当前版本：V1.0           2016年3月5日14时7分9秒"));
}

TEST_F(MainWindowLayoutTest, TitleFollowsTheLocalClockByDefault) {
    QSignalSpy titleChanged(window_.get(), &QWidget::windowTitleChanged);
    ASSERT_TRUE(titleChanged.wait(2500));
    const QString title = window_->windowTitle();
    // Read after the signal, so it can be one second ahead. A title set at 14:07:09.990 and
    // compared at 14:07:10.005 matches only the second form below.
    const QDateTime now = QDateTime::currentDateTime();
    // The tick may fall just before the second turned.
    EXPECT_TRUE(title == TitleWithClock(now) || title == TitleWithClock(now.addSecs(-1)))
        << title.toStdString();
}

TEST_F(MainWindowLayoutTest, DecorativePictureIsPaintedAndFitted) {
    const QImage picture = PaintTrainLandscape();
    EXPECT_EQ(picture.size(), QSize(434, 288));
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 50);  // a picture, not a flat fill
    const QColor sky = picture.pixelColor(10, 5);
    EXPECT_GT(sky.blue(), sky.red());
    // Painted once the window is on screen (its page is not the first shown), or when its page
    // is shown before that.
    auto* box = Find<QLabel>("图片框2");
    ASSERT_TRUE(QTest::qWaitFor([box] { return !box->pixmap().isNull(); }));
    EXPECT_EQ(box->pixmap().size(), QSize(344, 206));
    AppState otherState{"https://127.0.0.1:9"};
    MainWindow unshown(otherState);
    auto* tab = unshown.findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
    auto* unshownBox = unshown.findChild<QLabel*>(QStringLiteral("图片框2"));
    EXPECT_TRUE(unshownBox->pixmap().isNull());
    tab->setCurrentIndex(1);
    unshown.show();
    EXPECT_EQ(unshownBox->pixmap().size(), QSize(344, 206)) << "drawn in the page's first frame";
}

struct ClockCase {
    QDateTime moment;
    const char* text;
};

// The seconds stay on the minute, on the hour and at midnight: the clock never changes width.
TEST(TitleClockRule, ShowsTheTimeToTheSecondAlways) {
    const std::vector<ClockCase> cases{
        {{QDate(2016, 3, 5), QTime(14, 7, 9)}, "2016年3月5日14时7分9秒"},
        {{QDate(2016, 3, 5), QTime(14, 7, 0)}, "2016年3月5日14时7分0秒"},
        {{QDate(2016, 3, 5), QTime(14, 0, 0)}, "2016年3月5日14时0分0秒"},
        {{QDate(2016, 3, 6), QTime(0, 0, 0)}, "2016年3月6日0时0分0秒"},
        {{QDate(2016, 3, 6), QTime(0, 0, 5)}, "2016年3月6日0时0分5秒"},
        {{QDate(2016, 12, 31), QTime(0, 30, 0)}, "2016年12月31日0时30分0秒"},
    };
    for (const ClockCase& c : cases) {
        EXPECT_EQ(ClockText(c.moment), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(TitleWithClock(c.moment),
                  QString("Lunvex 当前版本：V1.0") + QString(11, ' ') + QString::fromUtf8(c.text));
    }
}

// Qt's own buttons (a message box's, a dialog's) speak Chinese with the installed translations,
// as the program loads them at start.
TEST(QtTexts, StandardButtonsSpeakChinese) {
    ASSERT_TRUE(InstallQtChineseTranslations()) << "Debian package qt6-translations-l10n";
    QMessageBox box(QMessageBox::NoIcon, "信息：", "?",
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    const std::vector<std::pair<QMessageBox::StandardButton, const char*>> buttons{
        {QMessageBox::Ok, "确定"},
        {QMessageBox::Cancel, "取消"},
        {QMessageBox::Yes, "是(Y)"},
        {QMessageBox::No, "否(N)"},
    };
    for (const auto& [button, text] : buttons) {
        EXPECT_EQ(box.button(button)->text().remove('&').toStdString(), text);
    }
}

}  // namespace
}  // namespace lunvex
