#pragma once
// The main window: the account panel, the captcha panel, the four-page tab control and the two
// invisible helpers, on a form page inside a scroll area: on a screen smaller than the design
// (a high scale factor) the window fits the screen and every control stays reachable. Every control
// carries its form name as objectName; the window finds the controls its screens use once, by that
// name (MainWindowControls), and each screen binds its own handlers to them.

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/MainWindowControls.h"

class QScrollArea;

namespace lunvex {

class GrabScreen;
struct AppState;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& State() { return state_; }

    // The controls the screens use, found when the window was built.
    const MainWindowControls& Controls() const { return controls_; }

    // The control with the given form name, or nullptr (tests drive the window by form name).
    template <typename T = QWidget>
    T* Control(const char* formName) const {
        return findChild<T*>(QString::fromUtf8(formName));
    }

    // The scroll area that holds the form page with every control.
    QScrollArea* FormScrollArea() const { return scrollArea_; }

    // The time source of the title clock (the local clock unless replaced).
    void SetClock(Clock clock);

    // The moment the window was created, on the service's clock (the hidden date picker 日期框2
    // shows it).
    QDateTime CreatedAt() const;

    // Sets the presale period the booking dialog starts from, and tells it when it changes.
    void SetPresaleDays(int days);

signals:
    // The window has been closed by the user; the program ends. While workers run or a timed
    // start is armed, the user was asked first and grabbing has been stopped.
    void Closed();
    // The presale period the booking dialog starts from has changed.
    void presaleDaysChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeFormPage();
    void BuildForm();  // every control of the form (MainWindowForm.cpp)
    void FollowReadingOrder();
    void LetTheListsGrow();
    void InstallScreens();  // the screens that bind the controls' events
    void OnCreated();       // result-grid header and welcome line
    void OnClockTick();     // title clock
    void SetCreationMoment(const QDateTime& moment);
    void ShowDecorativePicture();
    void PaintDecorativePicture();  // unless painted already
    bool MayCloseWhileGrabbing();
    QString DemoMark() const;

    AppState& state_;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* formPage_ = nullptr;
    MainWindowControls controls_;
    Clock clock_;
    QDateTime createdAt_;
    GrabScreen* grabScreen_ = nullptr;
};

}  // namespace lunvex
