// Dates typed into the main window's date boxes are taken as typed: the travel date, the
// completed-order dates and the timed start, typed as a user types them (click at the box's
// start, then the keys, into the widget that has the focus).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QTabWidget>
#include <QTest>

#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {
namespace {

struct TypedCase {
    const char* what;
    int page;
    const char* box;
    QDateTime shown;  // before typing
    const char* typed;
    QDateTime taken;
};

TEST(TypedDates, AreTheDatesTyped) {
    AppState state("https://127.0.0.1:9");
    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QTime evening(20, 0, 0);
    // No two cases in a row type into the same box: two clicks there would be a double click.
    const std::vector<TypedCase> cases{
        {"出发时间, the whole date",
         0,
         "日期框1",
         {QDate(2026, 12, 31), evening},
         "2027-01-03",
         {QDate(2027, 1, 3), evening}},
        {"定时开抢, date and time",
         1,
         "日期框5",
         {QDate(2026, 12, 31), evening},
         "2027-01-01 02:33:00",
         {QDate(2027, 1, 1), QTime(2, 33, 0)}},
        {"已完成订单, the year only",
         3,
         "日期框3",
         {QDate(2027, 1, 1), evening},
         "2026",
         {QDate(2026, 1, 1), evening}},
        {"已完成订单 end, a day past the shown month's length on the way",
         3,
         "日期框4",
         {QDate(2027, 3, 31), evening},
         "2027-02-28",
         {QDate(2027, 2, 28), evening}},
        {"定时开抢, the time after a space typed at the date's end",
         1,
         "日期框5",
         {QDate(2026, 12, 31), evening},
         "2026-12-31 07:05:09",
         {QDate(2026, 12, 31), QTime(7, 5, 9)}},
    };
    auto* pages = window.Control<QTabWidget>("高级选择夹1");
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        pages->setCurrentIndex(c.page);
        auto* box = window.Control<QDateTimeEdit>(c.box);
        ASSERT_NE(box, nullptr);
        box->setDateTime(QDateTime(c.shown.date(), c.shown.time(), box->timeSpec()));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 5000));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        EXPECT_EQ(box->date(), c.taken.date()) << box->text().toStdString();
        EXPECT_EQ(box->time(), c.taken.time()) << box->text().toStdString();
        // Typed straight at the box (as QTest does by default) the same.
        box->setDateTime(QDateTime(c.shown.date(), c.shown.time(), box->timeSpec()));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->dateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString(),
                  c.taken.toString("yyyy-MM-dd HH:mm:ss").toStdString());
    }
}

}  // namespace
}  // namespace lunvex
