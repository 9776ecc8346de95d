#pragma once
// The main window: the account panel, the captcha panel, the four-page tab control and the two
// invisible helpers. Every control carries its form name as objectName; the screens find their
// controls by that name and bind their own handlers.

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

namespace lunvex {

struct AppState;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& State() { return state_; }

    // The control with the given form name, or nullptr.
    template <typename T = QWidget>
    T* Control(const char* formName) const {
        return findChild<T*>(QString::fromUtf8(formName));
    }

private:
    void BuildForm();       // every control of the form (MainWindowForm.cpp)
    void InstallScreens();  // the screens that bind the controls' events

    AppState& state_;
};

}  // namespace lunvex
