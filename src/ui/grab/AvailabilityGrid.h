#pragma once
// The journey's availability grid: a small table of dates (rows) by trains (columns), each cell
// the last counts the grab's queries saw of the wanted classes, coloured by whether they cover
// the party, with a line naming the classes in cell order and a legend of the colours. New
// progress redraws only the cells that changed; the columns keep their width.

#include <QWidget>

#include "grab/GrabJourney.h"
#include "grab/JourneyProgress.h"

class QLabel;
class QTableView;

namespace lunvex {

class AvailabilityGridModel;

class AvailabilityGrid : public QWidget {
    Q_OBJECT
public:
    explicit AvailabilityGrid(QWidget* parent = nullptr);

    void SetJourney(const GrabJourney& journey);
    void SetProgress(const JourneyProgress& progress);

    const AvailabilityGridModel& Model() const { return *model_; }
    const QTableView& Table() const { return *table_; }
    // "每格依次为 二等座/一等座 的余票，2 人同行"
    QString CaptionText() const;

private:
    void FitColumns();
    void FitTable();
    QWidget* MakeLegend();

    AvailabilityGridModel* model_;  // children
    QTableView* table_;
    QLabel* caption_;
    QLabel* tooFewLabel_ = nullptr;
};

}  // namespace lunvex
