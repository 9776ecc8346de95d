#pragma once
// Page 1 of the main window, ticket grabbing: shows the grab list in 超级列表框2, binds the start
// and stop buttons 超级按钮5 and 超级按钮6 to the engine, and shows the engine's try count in
// 透明标签20, its log lines in 编辑框5 and each row's status in the list's 状态 column. Updates
// from other threads reach the UI thread through a UiThreadQueue, in the order they came, so
// none is lost and each thread's stay in order.

#include <QObject>
#include <memory>
#include <string>

#include "grab/GrabListModel.h"
#include "grab/GrabObserver.h"
#include "ui/UiThreadQueue.h"

class QAction;
class QLabel;
class QMenu;
class QPoint;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace lunvex {

class GrabAlerts;
class GrabEngine;
class GrabSettingsPanel;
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
    // Whether closing now would end something: a worker that has not ended, or an armed timed
    // start.
    bool IsGrabbingOrArmed() const;

    void ShowTryCount(int tryCount) override;
    void AppendLogLine(const std::string& line) override;
    void SetStartButtonEnabled(bool enabled) override;
    void ShowGrabbingRunning(bool running) override;
    void ShowGrabbingEnded() override;
    void ShowRowState(int rowNumber, const RowState& state) override;
    void ShowOrderNotice(const OrderNotice& notice) override;
    void ShowSessionLost() override;

signals:
    // The service said the session is gone (UI thread).
    void sessionLost();

public slots:
    // The user signed in (again): ordering goes on.
    void OnSignedIn();
    void OnStartGrabbing();
    void OnStopGrabbing();
    // The grab list's right-click menu: "重新抢票" and "删除" for the row under `position`
    // (viewport).
    void OnGrabListMenu(const QPoint& position);
    // Removes the grab-list row `rowNumber` (from 1) unless a worker still runs for it.
    void RemoveRow(int rowNumber);
    // The order `orderId` was cancelled (取消订单) or passed its pay deadline: its rows say so
    // and grab again at the next start.
    void OnOrderGone(const std::string& orderId, RowStatus gone);

protected:
    // The Delete key on the grab list removes its current row; a list grown or shrunk fits its
    // columns to its new width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRow(const GrabListRow& row);
    // Sizes the columns to their cells within the list's width; 状态 takes the room left.
    void FitListColumns();
    void BuildRowMenu();
    // Moves the rows that would grab at the next start (neither done nor grabbing) to `state`.
    void MoveIdleRows(RowStatus from, const RowState& state);
    // Shows each row that waits out a throttling pause with the seconds left; ticks once a
    // second while one does.
    void CountPausesDown();

    AppState& state_;
    QTreeWidget* grabList_ = nullptr;
    // The list's viewport, whose resizes refit the columns. Kept, not asked of the list: the
    // filter also sees events while the list is being destroyed.
    QWidget* grabListViewport_ = nullptr;
    LogEdit* log_ = nullptr;
    QLabel* tryCount_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QMenu* rowMenu_ = nullptr;
    QAction* removeAction_ = nullptr;
    int menuRowNumber_ = 0;  // the row the menu was opened on, from 1
    UiThreadQueue uiQueue_;  // outlives the engine, whose workers post to it
    std::unique_ptr<GrabEngine> engine_;
    GrabSettingsPanel* settingsPanel_ = nullptr;  // a child; ends before the engine
    std::unique_ptr<GrabAlerts> alerts_;
    QTimer* pauseCountdown_ = nullptr;
};

}  // namespace lunvex
