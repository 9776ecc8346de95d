#pragma once
// The 行程详情 window of one grab-list journey: its JourneyDetailsView, kept current from the
// grab list's changes of that journey as the grab page applies them (UI thread), and closed
// once the journey is removed from the list. Not modal; it deletes itself when closed.

#include <QWidget>

#include "grab/GrabRowId.h"

namespace lunvex {

class GrabListTableModel;
class JourneyDetailsView;

class JourneyDetailsWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the journey `journey` of `list`, which must outlive the window or end it.
    JourneyDetailsWindow(GrabListTableModel& list, GrabRowId journey, QWidget* parent = nullptr);

    GrabRowId Journey() const { return journey_; }
    const JourneyDetailsView& View() const { return *view_; }

private:
    void OnRowChanged(GrabRowId id);
    void OnRowRemoved(GrabRowId id);
    // Draws the row's standing; its journey anew when it is not the one shown.
    void ShowRow();

    GrabListTableModel& list_;
    GrabRowId journey_;
    JourneyDetailsView* view_;  // a child
};

}  // namespace lunvex
