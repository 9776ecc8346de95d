/*
 * Ties a JourneyDetailsView to one row of the grab list by the row's id. The constructor fills the
 * view once and then connects to the list; later changes of that id go through ShowRow, and its
 * removal closes the window.
 */
#include "ui/grab/JourneyDetailsWindow.h"

#include <QVBoxLayout>

#include "ui/grab/GrabListTableModel.h"
#include "ui/grab/JourneyDetailsView.h"
#include "ui/grab/JourneyTexts.h"

namespace lunvex {

JourneyDetailsWindow::JourneyDetailsWindow(GrabListTableModel& list, GrabRowId journey,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window), list_(list), journey_(journey), view_(new JourneyDetailsView) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("journeyDetailsWindow"));
    setWindowTitle(QStringLiteral("行程详情"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    // The row may already be gone; the view then stays blank.
    if (const GrabListRow* row = list_.ShownRowOf(journey_)) {
        view_->SetJourney(row->journey);
        view_->SetStanding(StandingOf(row->state, row->progress));
    }
    connect(&list_, &GrabListTableModel::rowChanged, this, &JourneyDetailsWindow::OnRowChanged);
    connect(&list_, &GrabListTableModel::rowRemoved, this, &JourneyDetailsWindow::OnRowRemoved);
    // list_ is a plain reference, so the window has to close when the list is destroyed.
    connect(&list_, &QObject::destroyed, this, &QWidget::close);
}

void JourneyDetailsWindow::OnRowChanged(GrabRowId id) {
    if (id == journey_) {
        ShowRow();
    }
}

void JourneyDetailsWindow::OnRowRemoved(GrabRowId id) {
    if (id == journey_) {
        close();
    }
}

void JourneyDetailsWindow::ShowRow() {
    const GrabListRow* row = list_.ShownRowOf(journey_);
    if (row == nullptr) {
        return;
    }
    // SetJourney rebuilds the rows and clears the standing, so it is called only for a changed
    // journey and always before SetStanding.
    if (!(row->journey == view_->Journey())) {
        view_->SetJourney(row->journey);
    }
    view_->SetStanding(StandingOf(row->state, row->progress));
}

}  // namespace lunvex
