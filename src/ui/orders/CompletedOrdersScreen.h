#pragma once
// Page 3 of the main window: the completed orders between the start date 日期框3 and the end
// date 日期框4, one row per ticket in 超级列表框4.

#include <QObject>
#include <vector>

#include "client/Records.h"
#include "client/ServiceError.h"

class QDateTimeEdit;
class QGroupBox;
class QTreeWidget;

namespace lunvex {

class MainWindow;
struct MainWindowControls;
struct AppState;

class CompletedOrdersScreen : public QObject {
    Q_OBJECT
public:
    CompletedOrdersScreen(MainWindow& window, const MainWindowControls& controls, AppState& state);

public slots:
    void OnQueryOrders();

private:
    void ShowTickets(const ServiceResult<std::vector<OrderRecord>>& result);

    MainWindow& window_;
    AppState& state_;
    QDateTimeEdit* startDate_ = nullptr;
    QDateTimeEdit* endDate_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QTreeWidget* orderList_ = nullptr;
};

}  // namespace lunvex
