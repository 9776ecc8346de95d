#pragma once
// What the user hears of grabbing while looking elsewhere: a desktop notification (with a sound
// hint) and the window asking for attention, when an order is placed or has to be checked by
// hand, when its payment falls due, and when the session is lost; the same events go to away mode's
// channels, when given. UI thread only.

#include <QString>
#include <string>
#include <vector>

#include "grab/GrabRequest.h"
#include "grab/OrderNotice.h"
#include "ui/DesktopNotifier.h"

namespace lunvex {
class AwayNotifier;
}

class QWidget;

namespace lunvex {

class GrabAlerts {
public:
    explicit GrabAlerts(QWidget& window, DesktopNotifier notifier = {},
                        AwayNotifier* away = nullptr);

    void OrderConcluded(const OrderNotice& notice);
    // `grabbing`: the rows whose workers now query without ordering.
    void SessionLost(const std::vector<GrabRequest>& grabbing);
    // No row is left grabbing: told to away mode's channels (the log already says it here),
    // unless an order was told since grabbing last ended, whose message already says it all.
    // The order's notice comes first: its worker hands it over before it ends.
    void GrabbingEnded();
    // A placed order's payment reminder fell due (away mode's watch found it still unpaid).
    void PaymentDue(const OrderNotice& notice);

    // The notification's texts.
    static QString Summary(const OrderNotice& notice);
    static QString Body(const OrderNotice& notice);
    static QString SessionLostBody(const std::vector<GrabRequest>& grabbing);
    static QString PaymentDueSummary(const OrderNotice& notice);
    static QString PaymentDueBody(const OrderNotice& notice);
    // The grab log's line for the reminder.
    static std::string PaymentDueLogLine(const OrderNotice& notice);

private:
    void Alert(const QString& summary, const QString& body, DesktopNotifier::Urgency urgency);

    QWidget& window_;
    DesktopNotifier notifier_;
    AwayNotifier* away_ = nullptr;
    bool orderSinceLastEnd_ = false;
};

}  // namespace lunvex
