#pragma once
// The sign-in screen: the account panel, the captcha panel with its eight clickable cells, the
// QR sign-in panel (QrSignInPanel.h), and the passenger loader that fills the passenger list after
// a successful sign-in. It signs the program's UserSession in, and opens the account panel again
// when the session is lost.

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <array>
#include <string>
#include <vector>

#include "client/Records.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace lunvex {

class ClickableLabel;
class MainWindow;
class QrSignInPanel;
struct AppState;
struct MainWindowControls;

class LoginScreen : public QObject {
    Q_OBJECT
public:
    static constexpr int kSignInPauseMs = 2000;
    static constexpr int kRefreshPauseMs = 3000;

    LoginScreen(MainWindow& window, const MainWindowControls& controls, AppState& state);
    ~LoginScreen() override;  // waits for a passenger load still running; shows nothing of it

    // The captcha answer for the ticked cells: their points in cell order, joined by commas.
    QString CaptchaAnswer() const;

signals:
    // The passenger loader's list has been shown in the passenger list view.
    void passengersShown();

public slots:
    void OnSignIn();
    void OnRefreshCaptcha();
    void OnConfirmSignIn();
    void OnToggleCell(int cell);  // 1 to 8

private:
    void BindKeys();
    void AddCloseButton();
    void ClearCaptcha();
    // Draws a tick in every cell whose point is kept, and none in the others.
    void ShowTicks();  // and 确认登录 usable only while a cell is ticked and no refresh runs
    void FetchAndShowCaptcha();
    void RefreshAfterPause();
    void OnSignedIn();
    // The service no longer knows the user: the account panel can sign in again (UI thread).
    void OnSessionLost();
    void StartPassengerLoader();
    void ShowPassengers();

    MainWindow& window_;
    AppState& state_;
    QLineEdit* account_;
    QLineEdit* password_;
    QPushButton* signInButton_;
    QPushButton* confirmButton_;
    bool refreshing_ = false;  // a new captcha is being fetched or its pause runs
    QWidget* captchaPanel_;
    QLabel* captchaPicture_;
    QTreeWidget* passengerList_;
    QTabWidget* pages_;
    QLineEdit* fromStation_;
    std::array<ClickableLabel*, 8> cells_{};
    QrSignInPanel* qrPanel_;   // the other road in
    int sessionListener_ = 0;  // our listener on the program's sign-in
    // The loader's thread. Last, so that it is ended first: its destructor waits for a load.
    QThreadPool loaderThread_;
};

}  // namespace lunvex
