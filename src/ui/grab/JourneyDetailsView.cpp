/*
 * Lays out one journey as headline, summary, state line, traveller list, alternatives list and
 * availability grid, with the wording taken from JourneyTexts. SetJourney rebuilds the rows and
 * clears the standing; SetStanding then rewrites texts in place without adding or removing rows.
 * FillAlternatives builds shown_ alongside the list, entry i for row i, and ShowStates uses that
 * pairing to find the date and train of each row. A standing has to be set after its journey,
 * since SetJourney wipes whatever standing was there.
 */
#include "ui/grab/JourneyDetailsView.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "client/IdNumberMask.h"
#include "client/SeatClasses.h"
#include "client/TicketType.h"
#include "ui/ServiceTime.h"
#include "ui/grab/AvailabilityGrid.h"

namespace lunvex {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The enumerators count from 0 in declaration order, so they must keep the order of the header
// labels in the constructor: kWish is 3, the fourth label.
int Column(TravellerColumn column) {
    return static_cast<int>(column);
}

// kState must stay the last column, because FitToContents reserves the widest text for the last
// one only.
int Column(AlternativeColumn column) {
    return static_cast<int>(column);
}

// A list for reading only. With both scroll bars off, rows beyond its height could not be scrolled
// to by them, so each fill has to end in FitToContents.
QTreeWidget* MakeList(const QStringList& headers, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->header()->setStretchLastSection(true);
    return list;
}

QGroupBox* Framed(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    // Adding to the layout makes the box the parent of `content`, in place of the parent it was
    // created with.
    layout->addWidget(content);
    layout->addStretch(1);  // a box taller than its list keeps the list at its top
    return box;
}

// "1D", "下铺", "1D、下铺"; "不限" without a wish.
QString WishText(const JourneyTraveller& traveller) {
    QStringList wishes;
    if (!traveller.seatLetter.empty()) {
        wishes << Text(traveller.seatLetter);
    }
    if (traveller.berth) {
        wishes << Text(std::string(BerthName(*traveller.berth)));
    }
    return wishes.isEmpty() ? QStringLiteral("不限") : wishes.join(QStringLiteral("、"));
}

// "起售时间：1月13日 08:00（北京时间）" for an alternative that waits for its sale.
QString SaleToolTip(const AlternativeState& date) {
    // A date can be off sale with no opening known, so both tests are needed before onSaleAt is
    // read. The empty result makes ShowStates show the state text alone.
    if (date.status != AlternativeStatus::kNotOnSale || !date.onSaleAt) {
        return {};
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(date.onSaleAt->time_since_epoch())
            .count();
    // The fixed offset gives the service's clock time whatever zone the computer is set to, in
    // keeping with the 北京时间 label.
    const QDateTime opens = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(kServiceUtcOffsetSeconds));
    return QStringLiteral("起售时间：") + opens.toString(QStringLiteral("M月d日 HH:mm")) +
           QStringLiteral("（北京时间）");
}

// Every column as wide as its texts, the last at least as wide as `widestLast` (it takes what
// room is left), and the list at least as wide as its columns and as high as its rows.
void FitToContents(QTreeWidget& list, const QString& widestLast = {}) {
    int width = 2 * list.frameWidth();
    const int last = list.columnCount() - 1;
    for (int column = 0; column <= last; ++column) {
        list.resizeColumnToContents(column);
        int columnWidth = list.columnWidth(column);
        // The alternatives' states are still empty when this runs, so measuring the contents would
        // see little more than the header; `widestLast` stands in for the texts ShowStates sets
        // later.
        if (column == last) {
            columnWidth = std::max(columnWidth, list.fontMetrics().horizontalAdvance(widestLast));
        }
        // The same 12 pixels of slack go into the column and the sum, so the two agree: columns of
        // 40 and 60 become 52 and 72, and the list needs 124 plus its frame.
        list.setColumnWidth(column, columnWidth + 12);
        width += columnWidth + 12;
    }
    // Only a minimum: a wider window may stretch the list, and its last column takes the extra.
    list.setMinimumWidth(width);
    const int rows = list.topLevelItemCount();
    // Row 0 speaks for all rows because MakeList asks for uniform heights. An empty list shrinks
    // to its header and frame.
    const int rowHeight = rows > 0 ? list.sizeHintForRow(0) : 0;
    list.setFixedHeight(list.header()->sizeHint().height() + rows * rowHeight +
                        2 * list.frameWidth());
}

}  // namespace

JourneyDetailsView::JourneyDetailsView(QWidget* parent)
    : QWidget(parent),
      headline_(new QLabel(this)),
      summary_(new QLabel(this)),
      state_(new QLabel(this)),
      travellers_(MakeList({QStringLiteral("乘车人"), QStringLiteral("票种"),
                            QStringLiteral("证件号码"), QStringLiteral("选座/铺位")},
                           this)),
      alternatives_(
          MakeList({QStringLiteral("日期"), QStringLiteral("车次"), QStringLiteral("区间"),
                    QStringLiteral("发车"), QStringLiteral("状态")},
                   this)),
      grid_(new AvailabilityGrid(this)) {
    QFont headlineFont = headline_->font();
    headlineFont.setBold(true);
    headlineFont.setPointSizeF(headlineFont.pointSizeF() * 1.25);
    headline_->setFont(headlineFont);
    headline_->setObjectName(QStringLiteral("journeyHeadline"));
    summary_->setObjectName(QStringLiteral("journeySummary"));
    state_->setObjectName(QStringLiteral("journeyState"));
    travellers_->setObjectName(QStringLiteral("journeyTravellers"));
    alternatives_->setObjectName(QStringLiteral("journeyAlternatives"));
    grid_->setObjectName(QStringLiteral("journeyAvailability"));

    auto* lower = new QHBoxLayout;
    // Spare width is shared 3 to 2 between alternatives and grid. The top alignment leaves the
    // grid's box at its own height instead of stretching it beside a longer list.
    lower->addWidget(Framed(QStringLiteral("备选车次（按优先顺序）"), alternatives_, this), 3);
    lower->addWidget(Framed(QStringLiteral("余票"), grid_, this), 2, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headline_);
    layout->addWidget(summary_);
    layout->addWidget(state_);
    layout->addWidget(Framed(QStringLiteral("乘车人"), travellers_, this));
    // The only stretch in the column, so extra height goes to the lower half and not between the
    // lines of text above.
    layout->addLayout(lower, 1);
}

// journey_ is assigned first because the texts and both fills read it. The old standing is dropped
// so that another journey's states cannot appear on the new rows, and ShowStates comes last
// because it needs the rows and shown_ in place.
void JourneyDetailsView::SetJourney(const GrabJourney& journey) {
    journey_ = journey;
    standing_ = {};
    headline_->setText(Headline());
    summary_->setText(Summary());
    FillTravellers();
    FillAlternatives();
    grid_->SetJourney(journey_);
    ShowStates(std::chrono::steady_clock::now());
}

// Progress is matched to rows by date index, so `standing` must belong to the journey last given
// to SetJourney.
void JourneyDetailsView::SetStanding(const JourneyStanding& standing,
                                     std::chrono::steady_clock::time_point now) {
    standing_ = standing;
    ShowStates(now);
    grid_->SetProgress(standing_.progress);
}

QString JourneyDetailsView::Headline() const {
    return Text(PassengersText(journey_)) + QStringLiteral("  ") + Text(StationsText(journey_));
}

QString JourneyDetailsView::Summary() const {
    return Text(DatesText(journey_.dates)) + QStringLiteral(" · ") + Text(TrainsText(journey_)) +
           QStringLiteral(" · ") + Text(SeatClassesText(journey_));
}

// The state without the 状态： that the label puts before it. It is as old as the last ShowStates, so
// a countdown in it moves only with the next SetStanding.
QString JourneyDetailsView::StateText() const {
    return stateText_;
}

void JourneyDetailsView::FillTravellers() {
    travellers_->clear();
    for (const JourneyTraveller& traveller : journey_.travellers) {
        // Constructing the item with the list as parent appends it and gives the list ownership,
        // which keeps the rows in the journey's traveller order.
        auto* item = new QTreeWidgetItem(travellers_);
        item->setText(Column(TravellerColumn::kName), Text(traveller.passenger.passenger_name));
        item->setText(Column(TravellerColumn::kTicketType),
                      Text(TicketTypeItem(traveller.ticketType)));
        // Only the masked number is put into the item; the full one stays in journey_.
        item->setText(Column(TravellerColumn::kIdNumber),
                      Text(MaskIdNumber(traveller.passenger.passenger_id_no)));
        item->setText(Column(TravellerColumn::kWish), WishText(traveller));
    }
    FitToContents(*travellers_);
}

// Rows run through the trains within each date. Two dates with G1 and G2 give four rows, and
// shown_ holds {0, G1}, {0, G2}, {1, G1}, {1, G2}. The list and shown_ are cleared together and
// each new item gets one entry, or ShowStates would write to the wrong row.
void JourneyDetailsView::FillAlternatives() {
    alternatives_->clear();
    shown_.clear();
    const QString windowText =
        journey_.window ? Text(DepartureWindowText(*journey_.window)) : QString();
    for (std::size_t d = 0; d < journey_.dates.size(); ++d) {
        const QString date = Text(MonthDayText(journey_.dates[d]));
        // A window gives one row per date and passes over the journey's trains. Its hours stand in
        // the train column, the departure column stays empty, and the entry in shown_ has no train
        // code.
        if (journey_.window) {
            auto* item = new QTreeWidgetItem(alternatives_);
            item->setText(Column(AlternativeColumn::kDate), date);
            item->setText(Column(AlternativeColumn::kTrain), windowText);
            item->setText(Column(AlternativeColumn::kStations), Text(StationsText(journey_)));
            shown_.push_back({d, {}});
            continue;
        }
        for (const JourneyTrain& train : journey_.trains) {
            auto* item = new QTreeWidgetItem(alternatives_);
            item->setText(Column(AlternativeColumn::kDate), date);
            item->setText(Column(AlternativeColumn::kTrain), Text(train.trainCode));
            item->setText(Column(AlternativeColumn::kStations),
                          Text(train.stations.from.name + "→" + train.stations.to.name));
            item->setText(Column(AlternativeColumn::kDepart), Text(train.departTime));
            shown_.push_back({d, train.trainCode});
        }
    }
    // The widest state an alternative takes: waiting for another journey's order (ten
    // characters).
    FitToContents(*alternatives_, Text(AwaitingPaymentText("E123456789")));
}

// Only the texts that moved are set, so a standing that changes one date redraws one row.
void JourneyDetailsView::ShowStates(std::chrono::steady_clock::time_point now) {
    const QString journeyState = Text(JourneyStateText(standing_, now));
    // The second test covers the first call: if the new state is empty it equals the initial
    // stateText_, yet the label still lacks its prefix. Once set, the label is not empty again,
    // and only a changed state rewrites it.
    if (stateText_ != journeyState || state_->text().isEmpty()) {
        stateText_ = journeyState;
        state_->setText(QStringLiteral("状态：") + journeyState);
    }
    const int stateColumn = Column(AlternativeColumn::kState);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const ShownAlternative& shown = shown_[i];
        // The window's alternative of a date is the train ordered, when it has the order.
        const std::string& train = journey_.window ? standing_.orderedTrain : shown.trainCode;
        const QString text = Text(AlternativeStateText(standing_, shown.dateIndex, train, now));
        QTreeWidgetItem* item = alternatives_->topLevelItem(static_cast<int>(i));
        if (item->text(stateColumn) != text) {
            item->setText(stateColumn, text);
        }
        // The progress may list fewer dates than the journey, as it does right after SetJourney,
        // so the index is checked before use.
        const QString saleTip = shown.dateIndex < standing_.progress.dates.size()
                                    ? SaleToolTip(standing_.progress.dates[shown.dateIndex])
                                    : QString();
        // The tip repeats the state, so a text cut off by a narrow column can still be read, and
        // adds the opening time on a second line when one is known.
        const QString tip = saleTip.isEmpty() ? text : text + QLatin1Char('\n') + saleTip;
        if (item->toolTip(stateColumn) != tip) {
            item->setToolTip(stateColumn, tip);
        }
    }
}

}  // namespace lunvex
