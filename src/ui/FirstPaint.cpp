#include "ui/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <utility>

namespace lunvex {
namespace {

// Watches the paint events of the window and of every widget in it: a window whose children
// cover it whole (a page that fills it) gets none of its own. The first one, or the deadline,
// runs the work once.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> work, std::chrono::milliseconds latest)
        : QObject(&window), window_(window), work_(std::move(work)) {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(latest, this, [this] { Run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            // After the paint has been delivered and the frame flushed.
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

private:
    void Run() {
        if (!work_) {
            return;
        }
        QCoreApplication::instance()->removeEventFilter(this);
        const std::function<void()> work = std::exchange(work_, nullptr);
        deleteLater();
        work();
    }

    QWidget& window_;
    std::function<void()> work_;
};

}  // namespace

void RunAfterFirstPaint(QWidget& window, std::function<void()> work,
                        std::chrono::milliseconds latest) {
    new FirstPaintWatch(window, std::move(work), latest);
}

}  // namespace lunvex
