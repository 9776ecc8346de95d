#pragma once
// The QR sign-in panel: 扫码登录 (or Alt+Q) shows the service's QR code where the captcha panel
// would show, polls the code's state off the UI thread about once a second, says what each
// state means, and after the phone's confirmation hands the passport session to the ticketing
// session. A lapsed code is renewed by a click on it or Enter; Escape or × closes the panel and
// ends the polling.

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace lunvex {

class ClickableLabel;
class MainWindow;
struct AppState;
struct MainWindowControls;

class QrSignInPanel : public QObject {
    Q_OBJECT
public:
    // The pause between one state reply and the next check.
    static constexpr int kPollIntervalMs = 1000;

    QrSignInPanel(MainWindow& window, const MainWindowControls& controls, AppState& state,
                  QObject* parent);
    ~QrSignInPanel() override;  // waits for an exchange still running

    bool IsOpen() const;
    // Whether 扫码登录 can be used (not while signed in).
    void SetAvailable(bool available);

signals:
    // The hand-off worked: the ticketing session is signed in.
    void signedIn();
    // A new code is shown; each state reply has been shown.
    void codeShown();
    void stateShown();

public slots:
    void Open();
    void Close();

private:
    void BuildPanel(QWidget& parent, const QWidget& place);
    void BindKeys(MainWindow& window);
    void RequestCode();
    void CheckCode();
    void HandOff();
    void ShowLine(const QString& text);
    void RefreshIfLapsed();

    AppState& state_;
    QPushButton* button_ = nullptr;
    QWidget* captchaPanel_;  // shown in the same place: one of the two at a time
    QWidget* panel_ = nullptr;
    ClickableLabel* picture_ = nullptr;
    QLabel* stateLine_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    std::string uuid_;
    bool lapsed_ = false;  // the shown code is gone (lapsed or refused): a click renews it
    // Bumped whenever the panel opens or closes, so a reply for an earlier showing is dropped.
    std::uint64_t showing_ = 0;
    // The exchanges' thread. Last, so that it is ended first: its destructor waits for them.
    QThreadPool exchangeThread_;
};

}  // namespace lunvex
