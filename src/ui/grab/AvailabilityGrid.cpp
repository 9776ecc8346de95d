#include "ui/grab/AvailabilityGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/grab/AvailabilityGridModel.h"

namespace lunvex {

namespace {

constexpr int kMaxTableWidth = 720;

QLabel* Swatch(Availability availability, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    const AvailabilityColours colours = ColoursOf(availability);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 1px 6px; "
                                        "border: 1px solid #c8c8c8; }")
                             .arg(colours.background.name(), colours.text.name()));
    return label;
}

QString TooFewText(std::size_t partySize) {
    return QStringLiteral("不足 %1 张").arg(partySize);
}

}  // namespace

AvailabilityGrid::AvailabilityGrid(QWidget* parent)
    : QWidget(parent),
      model_(new AvailabilityGridModel(this)),
      table_(new QTableView(this)),
      caption_(new QLabel(this)) {
    table_->setObjectName(QStringLiteral("availabilityTable"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setWordWrap(false);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    caption_->setObjectName(QStringLiteral("availabilityCaption"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption_);
    layout->addWidget(table_, 0, Qt::AlignLeft);
    layout->addWidget(MakeLegend());
    connect(model_, &QAbstractItemModel::columnsInserted, this, &AvailabilityGrid::FitColumns);
}

void AvailabilityGrid::SetJourney(const GrabJourney& journey) {
    model_->SetJourney(journey);
    caption_->setText(CaptionText());
    tooFewLabel_->setText(TooFewText(model_->PartySize()));
    // One traveller is covered by any seat: no cell is ever short of seats.
    tooFewLabel_->setVisible(model_->PartySize() > 1);
    FitColumns();
}

void AvailabilityGrid::SetProgress(const JourneyProgress& progress) {
    model_->SetProgress(progress);
}

QString AvailabilityGrid::CaptionText() const {
    QStringList classes;
    for (const std::string& seatClass : model_->SeatClasses()) {
        classes << QString::fromStdString(seatClass);
    }
    return QStringLiteral("每格依次为 %1 的余票，%2 人同行")
        .arg(classes.join(QLatin1Char('/')))
        .arg(model_->PartySize());
}

// Every column as wide as the widest text a cell can take ("有" or two digits per class) or its
// train code, so that counts that come and go never move the grid.
void AvailabilityGrid::FitColumns() {
    const QFontMetrics metrics = table_->fontMetrics();
    QStringList widest;
    for (std::size_t i = 0; i < std::max<std::size_t>(model_->SeatClasses().size(), 1); ++i) {
        widest << QStringLiteral("99");
    }
    const int cellWidth = metrics.horizontalAdvance(widest.join(QLatin1Char('/')));
    const QFontMetrics headerMetrics = table_->horizontalHeader()->fontMetrics();
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString code = model_->headerData(column, Qt::Horizontal).toString();
        table_->setColumnWidth(column,
                               std::max(cellWidth, headerMetrics.horizontalAdvance(code)) + 20);
    }
    FitTable();
}

// The table as large as its cells, so that the whole grid shows without scrolling, up to
// kMaxTableWidth; a wider one scrolls sideways.
void AvailabilityGrid::FitTable() {
    const int frame = 2 * table_->frameWidth();
    const int headerWidth = table_->verticalHeader()->sizeHint().width();
    const int contentWidth = headerWidth + table_->horizontalHeader()->length() + frame;
    const int width = std::min(contentWidth, kMaxTableWidth);
    int height = table_->horizontalHeader()->sizeHint().height() +
                 table_->verticalHeader()->length() + frame;
    if (width < contentWidth) {
        height += table_->horizontalScrollBar()->sizeHint().height();
    }
    table_->setFixedSize(width, height);
}

QWidget* AvailabilityGrid::MakeLegend() {
    auto* legend = new QWidget(this);
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Swatch(Availability::kEnough, QStringLiteral("有票"), legend));
    tooFewLabel_ = Swatch(Availability::kTooFew, TooFewText(1), legend);
    row->addWidget(tooFewLabel_);
    row->addWidget(Swatch(Availability::kNone, QStringLiteral("无票"), legend));
    row->addWidget(Swatch(Availability::kUnseen, QStringLiteral("尚未查到"), legend));
    row->addStretch(1);
    return legend;
}

}  // namespace lunvex
