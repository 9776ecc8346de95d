// Draws the journey details view of the holiday journey a few rounds into grabbing, as the
// README shows it: `journey_details_picture <file.png>`.
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "JourneyFixture.h"
#include "ui/grab/JourneyDetailsView.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    lunvex::JourneyDetailsView view;
    view.SetJourney(lunvex::testing::HolidayJourney());
    lunvex::JourneyStanding standing;
    standing.state.status = lunvex::RowStatus::kGrabbing;
    standing.progress = lunvex::testing::HolidayProgress();
    view.SetStanding(standing);
    view.resize(view.sizeHint());
    view.show();
    app.processEvents();
    if (!view.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
