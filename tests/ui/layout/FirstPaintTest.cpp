// Work left until the window is on screen runs after its first frame, whichever of its widgets
// that frame paints: a window that its page covers whole gets no paint event of its own. A
// window that never shows gets the work at the deadline.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <memory>
#include <ostream>

#include "ui/FirstPaint.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

// A widget that says whether it has been painted.
class PaintedWidget : public QWidget {
public:
    using QWidget::QWidget;
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override { painted = true; }
};

struct FirstFrameCase {
    const char* name;
    bool pageCoversTheWindow;
};

void PrintTo(const FirstFrameCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class FirstPaintTest : public ::testing::TestWithParam<FirstFrameCase> {};

TEST_P(FirstPaintTest, TheWorkRunsAfterTheFirstFrame) {
    PaintedWidget window;
    window.resize(400, 300);
    PaintedWidget* page = nullptr;
    if (GetParam().pageCoversTheWindow) {
        page = new PaintedWidget(&window);
        page->setAutoFillBackground(true);
        page->setGeometry(window.rect());
    }
    bool ran = false;
    bool paintedBefore = false;
    // A deadline far away: only the frame can run the work within the wait below.
    RunAfterFirstPaint(
        window,
        [&] {
            ran = true;
            paintedBefore = page != nullptr ? page->painted : window.painted;
        },
        std::chrono::hours(1));
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 20000));
    EXPECT_TRUE(paintedBefore);
}

INSTANTIATE_TEST_SUITE_P(Windows, FirstPaintTest,
                         ::testing::Values(FirstFrameCase{"OwnAreaShows", false},
                                           FirstFrameCase{"PageCoversTheWindow", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FirstPaintDeadlineTest, AWindowNeverShownGetsTheWorkAtTheDeadline) {
    QWidget window;
    int runs = 0;
    RunAfterFirstPaint(
        window, [&] { ++runs; }, 10ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 20000));
    // Once run, the work is not run again by the first frame.
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace lunvex
