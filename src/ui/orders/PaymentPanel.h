#pragma once
// The payment panel 分组框7: the order to pay (number, amount when the service gives it,
// deadline), a button that opens the service's unfinished-order page in the user's browser, and
// a QR code of that page in the frame 分组框8, so a phone can take over. Lunvex pays nothing
// itself; the user pays on the service's page and chooses the payment method there, so the
// method boxes 单选框3 to 单选框5 are shown disabled, saying so.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <string>

#include "client/PaymentDetails.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace lunvex {

struct MainWindowControls;

class PaymentPanel : public QObject {
    Q_OBJECT
public:
    // Opens a URL in the user's browser; calls the second argument, at once or later on the UI
    // thread, when it could not be opened.
    using UrlOpener = std::function<void(const QUrl&, std::function<void()>)>;

    // Adds its controls to the window's 分组框7 and 分组框8; the page is that of the service at
    // `serviceBaseUrl`.
    PaymentPanel(const MainWindowControls& controls, const std::string& serviceBaseUrl,
                 QObject* parent);

    // The browser opener (OpenInBrowser by default).
    void SetUrlOpener(UrlOpener opener);

    QUrl PageUrl() const { return pageUrl_; }

    // Shows the order to pay; an order without a number clears the panel.
    void ShowOrder(const PaymentDetails& order);
    // No order to pay: the panel says so and offers nothing to open.
    void ClearOrder();

public slots:
    void OnOpenPage();

private:
    void BuildControls(QGroupBox& panel);
    static void ShowMethodsChosenOnTheService(const MainWindowControls& controls);
    void ShowQrCode();

    QGroupBox& panel_;
    QUrl pageUrl_;
    UrlOpener opener_;
    QLabel* orderNumber_ = nullptr;
    QLabel* amount_ = nullptr;
    QLabel* deadline_ = nullptr;
    QPushButton* openPage_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* qrCode_ = nullptr;
};

}  // namespace lunvex
