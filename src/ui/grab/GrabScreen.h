#pragma once
// Page 1 of the main window, ticket grabbing: shows the grab list (a GrabListTableModel) in its
// list view, binds the start and stop buttons to the engine, and shows what the engine tells
// (GrabEvents.h): the try count, the log lines it composes from the events, and both buttons,
// drawn from one activity (idle, armed for a timed start, running). Events from other threads
// reach the UI thread as queued calls, in the order each thread sent them.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "client/TicketService.h"
#include "grab/GrabListModel.h"
#include "grab/GrabObserver.h"
#include "grab/SaleCalendar.h"

class QAction;
class QLabel;
class QMenu;
class QPoint;
class QPushButton;
class QTreeView;

namespace lunvex {

class GrabAlerts;
class GrabEngine;
class GrabListTableModel;
class GrabSettingsPanel;
class JourneyDetailsWindow;
class LogEdit;
class MainWindow;
struct AppState;
struct MainWindowControls;

class GrabScreen : public QObject, public GrabObserver {
    Q_OBJECT
public:
    GrabScreen(MainWindow& window, const MainWindowControls& controls, AppState& state);
    // Ends the workers while the controls they report to still exist.
    ~GrabScreen() override;

    GrabEngine& Engine() { return *engine_; }
    GrabListTableModel& ListModel() { return *listModel_; }
    GrabSettingsPanel& SettingsPanel() { return *settingsPanel_; }
    // Whether closing now would end something: a worker that has not ended, or an armed timed
    // start.
    bool IsGrabbingOrArmed() const;

    // Any thread: handed to the UI thread.
    void OnGrabEvent(const GrabEvent& event) override;
    // Appends `line` (ending in "\r\n") to the grab log; any thread.
    void AppendLog(const std::string& line);

    enum class Activity { kIdle, kArmed, kRunning };
    Activity CurrentActivity() const;

signals:
    // An event was shown (UI thread), after its lines and buttons.
    void grabEventShown(const lunvex::GrabEvent& event);

public slots:
    void OnStartGrabbing();
    void OnStopGrabbing();
    // The grab list's right-click menu: "行程详情", "重新抢票" and "删除" for the row under
    // `position` (viewport).
    void OnGrabListMenu(const QPoint& position);
    // Removes the grab-list row unless a worker still runs for it.
    void RemoveRow(GrabRowId row);
    // Opens the journey's 行程详情 window (or raises the one open); double-click, Enter and the
    // row menu open it.
    JourneyDetailsWindow* ShowJourneyDetails(GrabRowId row);
    // The order `orderId` was cancelled (取消订单) or passed its pay deadline: its rows say so
    // and grab again at the next start.
    void OnOrderGone(const std::string& orderId, RowStatus gone);
    // The 未完成订单 page loaded `orders`: an order that held the other journeys and is no
    // longer listed lets them order again, and the log says so.
    void OnUnfinishedOrdersSeen(const UnfinishedOrderList& orders);
    // The timed start's moment came (UI thread).
    void OnTimedStartFired();

protected:
    // The Delete key on the grab list removes its current row; a list grown or shrunk fits its
    // columns to its new width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowEvent(const GrabEvent& event);  // UI thread
    void ShowActivity();
    // Sizes the columns to the header and the first rows within the list's width; 状态 takes
    // the room left.
    void FitListColumns();
    void BuildRowMenu();
    // Moves the rows that would grab at the next start (neither done nor grabbing) to `state`.
    void MoveIdleRows(RowStatus from, const RowState& state);
    GrabRowId CurrentRow() const;

    AppState& state_;
    QTreeView* grabList_ = nullptr;
    // The list's viewport, whose resizes refit the columns. Kept, not asked of the list: the
    // filter also sees events while the list is being destroyed.
    QWidget* grabListViewport_ = nullptr;
    LogEdit* log_ = nullptr;
    QLabel* tryCount_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QMenu* rowMenu_ = nullptr;
    QAction* removeAction_ = nullptr;
    std::map<GrabRowId, QPointer<JourneyDetailsWindow>> detailsWindows_;  // the open ones
    GrabRowId menuRow_;        // the row the menu was opened on
    int sessionListener_ = 0;  // our listener on the program's sign-in
    std::atomic<int> latestTryCount_{0};
    std::atomic<bool> tryCountQueued_{false};  // a try count is on its way to the UI thread
    GrabListTableModel* listModel_ = nullptr;  // a child
    // When dates go on sale, on the service's clock as the client estimates it.
    std::unique_ptr<ServiceSaleCalendar> saleCalendar_;
    std::unique_ptr<GrabEngine> engine_;
    GrabSettingsPanel* settingsPanel_ = nullptr;  // a child; ends before the engine
    std::unique_ptr<GrabAlerts> alerts_;
};

}  // namespace lunvex
