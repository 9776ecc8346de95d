// The form builder on a small form: each row's kind, parent, state flags, items and font, and a
// tab page whose controls keep their place relative to the tab control.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "ui/ClickableLabel.h"
#include "ui/FormBuilder.h"

namespace lunvex {
namespace {

using K = ControlKind;

// Builds one small form in a bare window for each test, then finds the resulting Qt widgets by
// object name and compares them with the rows they came from. The builder lives only during setup,
// while the window member holds the widgets the tests read. The plain rows go in first because the
// tab page is added to a tab control one of them creates. The window is shown and exposed before a
// test starts, so positions are measured on a laid-out form.
class FormBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FormBuilder form(window_);
        form.Build({
            {"框", K::GroupBox, "", 10, 10, 200, 150, "标题"},
            {"编辑", K::EditBox, "框", 5, 20, 80, 20, "", {}, kDisabled},
            {"密码", K::EditBox, "框", 5, 50, 80, 20, "", {}, kPassword},
            {"选项", K::ComboBox, "框", 5, 80, 80, 20, "", {}, 0, {{"甲"}, {"乙"}, {"丙"}}},
            {"单选", K::RadioBox, "框", 5, 110, 80, 20, "选我", {}, kChecked | kHidden},
            {"列表", K::ListView, "", 220, 10, 200, 100, "", {}, 0, {{"一", 40}, {"二", 70}}},
            {"夹", K::TabControl, "", 10, 170, 400, 200, "", {nullptr, 12, true}},
            {"钟", K::Timer, "", 0, 0, 10, 10},
        });
        // The last row names 页框 as its parent, a control the row just above it creates, so parents
        // come before their children here as well.
        form.AddTabPage(
            "夹", "页", "提示",
            {
                {"页标签", K::TransparentLabel, "夹", 30, 40, 60, 20, "在此", {"楷体", 16, true}},
                {"页框", K::GroupBox, "夹", 100, 40, 120, 100, "子"},
                {"页内编辑", K::EditBox, "页框", 10, 30, 60, 20},
            });
        window_.resize(450, 400);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // Searches all levels below the window, so controls on the tab page are found too. A missing
    // name or a wrong type gives null, and most callers use the result directly.
    template <typename T = QWidget>
    T* Find(const char* name) {
        return window_.findChild<T*>(QString::fromUtf8(name));
    }

    QWidget window_;
};

TEST_F(FormBuilderTest, RowsBecomeControlsWithTheirStateAndItems) {
    EXPECT_EQ(Find<QGroupBox>("框")->title(), QString("标题"));
    EXPECT_EQ(Find("编辑")->parentWidget(), Find("框"));
    EXPECT_FALSE(Find("编辑")->isEnabled());
    EXPECT_TRUE(Find("密码")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("密码")->echoMode(), QLineEdit::Password);
    auto* combo = Find<QComboBox>("选项");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), QString("丙"));
    EXPECT_TRUE(Find<QRadioButton>("单选")->isChecked());
    // isHidden reads the control's own flag, so the result does not depend on whether its parents
    // are on screen.
    EXPECT_TRUE(Find("单选")->isHidden());
    auto* list = Find<QTreeWidget>("列表");
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(1), QString("二"));
    EXPECT_EQ(list->columnWidth(1), 70);
    EXPECT_NE(Find<QTimer>("钟"), nullptr);
    EXPECT_EQ(Find("框")->geometry(), QRect(10, 10, 200, 150));
    EXPECT_EQ(FormBuilder::DesignedGeometry(*Find("列表")), QRect(220, 10, 200, 100));
}

TEST_F(FormBuilderTest, TabFontGoesToThePageCaptionsOnly) {
    auto* tab = Find<QTabWidget>("夹");
    EXPECT_EQ(tab->tabBar()->font().pixelSize(), 12);
    EXPECT_TRUE(tab->tabBar()->font().bold());
    // A frame on the page would inherit bold from the tab control, so this shows that the caption
    // font was set on the tab bar alone.
    EXPECT_FALSE(Find("页框")->font().bold());
    const QFont labelFont = Find("页标签")->font();
    EXPECT_EQ(labelFont.pixelSize(), 16);
    // This is the family asked for, so the check holds even where that font is not installed.
    EXPECT_EQ(labelFont.families().value(0), QString("楷体"));
}

TEST_F(FormBuilderTest, PageControlsStayWhereTheyArePlacedRelativeToTheTab) {
    auto* tab = Find<QTabWidget>("夹");
    ASSERT_EQ(tab->count(), 1);
    EXPECT_EQ(tab->tabText(0), QString("页"));
    EXPECT_EQ(tab->tabToolTip(0), QString("提示"));
    ASSERT_NE(qobject_cast<ClickableLabel*>(Find("页标签")), nullptr);
    // The page begins below the tab bar, yet the label sits at (30, 40) from the tab's corner,
    // and stays there when the tab bar grows with a larger caption font.
    std::vector<int> pageTops;
    for (int captionPixels : {12, 30}) {
        QFont font = tab->tabBar()->font();
        font.setPixelSize(captionPixels);
        tab->tabBar()->setFont(font);
        // Lets the layout changes caused by the new font take effect before positions are read.
        QApplication::processEvents();
        SCOPED_TRACE(captionPixels);
        pageTops.push_back(tab->widget(0)->mapTo(tab, QPoint(0, 0)).y());
        EXPECT_GT(pageTops.back(), 0);
        EXPECT_EQ(Find("页标签")->mapTo(tab, QPoint(0, 0)), QPoint(30, 40));
        // The edit box sits at (10, 30) in a frame placed at (100, 40), which adds up to (110, 70)
        // from the tab's corner.
        EXPECT_EQ(Find("页内编辑")->mapTo(tab, QPoint(0, 0)), QPoint(110, 70));
    }
    // Proves that the page top really moved between the two sizes; otherwise the fixed positions
    // above would show nothing.
    EXPECT_LT(pageTops[0], pageTops[1]);
}

}  // namespace
}  // namespace lunvex
