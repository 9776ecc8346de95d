/*
 * Shows the booking form for a journey offer and turns the entries into a journey on the grab
 * list. Handlers write each change into choices_, and the Show and Fill methods redraw the
 * controls from it, so a refused entry disappears again at the next redraw. passengers_, the
 * passenger combo box and the traveller list are filled in the same order, and one index serves
 * for the three. The constructor fills the controls before it binds their events; later redraws
 * block signals where a change made by code would otherwise come back as the user's. On 确认 the
 * choices are checked, the journey is booked, and only then does the dialog close.
 */
#include "ui/grab/BookingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <utility>

#include "client/IdNumberMask.h"
#include "client/SeatClasses.h"
#include "ui/AppState.h"
#include "ui/CalendarDate.h"
#include "ui/CaptionFit.h"
#include "ui/FormBuilder.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/ServiceTime.h"
#include "ui/grab/CityStations.h"
#include "ui/grab/JourneyBooking.h"

namespace lunvex {

namespace {

using K = ControlKind;

constexpr FontSpec kSystem16Bold{nullptr, 16, true};
// Index of the main window's page that OnConfirm turns to once the journey is booked.
constexpr int kBookingPage = 1;

// The seat class of each of the seat class boxes 选择框1 to 选择框8, in box order.
std::vector<const SeatClass*> BookingSeatClasses() {
    // BindSeatEvents pairs entry i with box i, so the table's inBooking classes must follow the
    // captions of 选择框1 to 选择框8 in PassengerFrame.
    std::vector<const SeatClass*> classes;
    for (const SeatClass& seat : AllSeatClasses()) {
        if (seat.inBooking) {
            classes.push_back(&seat);
        }
    }
    return classes;
}

// Each row gives form name, kind, frame, then left, top, width, height and caption. The edit boxes
// are disabled because FillTrain writes them from the offer.
std::vector<ControlSpec> TrainFrame() {
    return {
        {"分组框1", K::GroupBox, "", 8, 8, 408, 112, "当前选择车次信息"},
        {"透明标签1", K::TransparentLabel, "", 18, 28, 56, 24, "当前车次："},
        {"编辑框1", K::EditBox, "", 80, 28, 96, 24, "", {}, kDisabled},
        {"透明标签2", K::TransparentLabel, "", 207, 27, 56, 24, "出发日期："},
        {"编辑框2", K::EditBox, "", 270, 28, 96, 24, "", {}, kDisabled},
        {"透明标签3", K::TransparentLabel, "", 24, 76, 56, 24, "出发站："},
        {"编辑框3", K::EditBox, "", 80, 76, 96, 24, "", {}, kDisabled},
        {"透明标签4", K::TransparentLabel, "", 210, 75, 56, 24, "到达站："},
        {"编辑框4", K::EditBox, "", 271, 76, 96, 24, "", {}, kDisabled},
    };
}

// Places here count from the corner of 分组框2, not of the dialog. The item texts of 组合框3 and 组合框4
// are also their values: BindSeatEvents stores the text, and ShowCurrentTraveller looks it up
// again.
std::vector<ControlSpec> PassengerFrame() {
    const char* frame = "分组框2";
    return {
        {"分组框2", K::GroupBox, "", 8, 121, 408, 199, "选择乘客"},
        {"透明标签5", K::TransparentLabel, frame, 23, 19, 56, 24, "乘客："},
        {"组合框1", K::ComboBox, frame, 73, 20, 130, 20},  // wide enough for a passenger's item
        {"透明标签8", K::TransparentLabel, frame, 209, 19, 40, 24, "票种："},
        {"组合框2", K::ComboBox, frame, 255, 20, 96,
         20},  // the ticket types' items, filled from their table
        {"透明标签6", K::TransparentLabel, frame, 13, 56, 56, 24, "证件类型："},
        {"编辑框5", K::EditBox, frame, 73, 60, 118, 19, "", {}, kDisabled},
        {"透明标签7", K::TransparentLabel, frame, 196, 55, 56, 24, "证件号码："},
        {"编辑框6", K::EditBox, frame, 255, 57, 144, 19, "", {}, kDisabled},
        {"透明标签9", K::TransparentLabel, frame, 12, 88, 56, 24, "座位类型："},
        {"选择框1", K::CheckBox, frame, 72, 87, 64, 24, "商务座"},
        {"选择框2", K::CheckBox, frame, 147, 88, 64, 24, "一等座"},
        {"选择框3", K::CheckBox, frame, 227, 88, 64, 24, "二等座"},
        {"选择框4", K::CheckBox, frame, 312, 87, 64, 24, "软卧"},
        {"选择框5", K::CheckBox, frame, 72, 112, 64, 24, "硬卧"},
        {"选择框6", K::CheckBox, frame, 147, 112, 64, 24, "软座"},
        {"选择框7", K::CheckBox, frame, 227, 112, 64, 24, "硬座"},
        {"选择框8", K::CheckBox, frame, 312, 112, 64, 24, "无座"},
        {"透明标签10", K::TransparentLabel, frame, 8, 144, 56, 24, "卧铺席位："},
        {"组合框3", K::ComboBox, frame, 73, 144, 96, 20, "", {}, 0, {{"上铺"}, {"中铺"}, {"下铺"}}},
        {"透明标签11", K::TransparentLabel, frame, 191, 142, 56, 24, "高铁座位："},
        {"组合框4",
         K::ComboBox,
         frame,
         255,
         144,
         88,
         20,
         "",
         {},
         0,
         {{"1A"}, {"1B"}, {"1C"}, {"1D"}, {"1F"}}},
        // Two lines high (wrapped in the free space below), so the whole hint shows.
        {"透明标签14", K::TransparentLabel, frame, 351, 142, 49, 34, "仅限一、二等座"},
        {"透明标签12", K::TransparentLabel, frame, 8, 170, 80, 24, "当前抢票顺序："},
        {"透明标签13", K::TransparentLabel, frame, 96, 170, 232, 24, ""},
    };
}

std::vector<ControlSpec> Buttons() {
    return {
        {"超级按钮1", K::Button, "", 67, 322, 80, 40, "返回", kSystem16Bold},
        {"超级按钮2", K::Button, "", 252, 323, 80, 40, "确认", kSystem16Bold},
    };
}

// The journey's frames, right of the train and passenger frames.
std::vector<ControlSpec> JourneyFrames() {
    // The gaps beside the labels are for the controls of AddJourneyControls: 预售期标题 ends at 8 + 56
    // = 64, just where the 预售天数 box begins. Moving a label here means moving its box there.
    const char* travellers = "同行乘客框";
    const char* dates = "乘车日期框";
    const char* trains = "车次车站框";
    return {
        {"同行乘客框", K::GroupBox, "", 424, 8, 286, 104, "同行乘客（勾选，最多5位）"},
        {"乘客列表",
         K::ListView,
         travellers,
         8,
         18,
         270,
         80,
         "",
         {},
         0,
         {{"乘客", 150}, {"票种", 96}}},
        {"乘车日期框", K::GroupBox, "", 424, 116, 286, 160, "乘车日期（按先后尝试）"},
        {"日期标题", K::TransparentLabel, dates, 8, 20, 40, 22, "日期："},
        {"日期框", K::DatePicker, dates, 48, 20, 104, 22},
        {"添加日期", K::Button, dates, 158, 19, 56, 24, "添加"},
        {"删除日期", K::Button, dates, 220, 19, 56, 24, "删除"},
        {"可售日期", K::TransparentLabel, dates, 8, 46, 96, 22, ""},
        {"日期提示", K::TransparentLabel, dates, 104, 46, 174, 22, ""},
        {"预售期标题", K::TransparentLabel, dates, 8, 70, 56, 22, "预售期："},
        {"起售时间标题", K::TransparentLabel, dates, 142, 70, 60, 22, "起售时间："},
        {"日期列表", K::ListView, dates, 8, 96, 270, 58, "", {}, 0, {{"日期", 76}, {"状态", 174}}},
        {"车次车站框", K::GroupBox, "", 424, 280, 286, 82, "车次与车站"},
        {"时间段", K::CheckBox, trains, 8, 18, 104, 22, "按出发时间："},
        {"时间段至", K::TransparentLabel, trains, 182, 18, 14, 22, "至"},
        {"同城车站", K::CheckBox, trains, 8, 40, 270, 22, "扩展到同城车站"},
        {"每轮查询", K::TransparentLabel, trains, 8, 62, 270, 18, ""},
    };
}

// A control the form builder has no kind for, placed in its frame by form name.
template <typename T>
T* AddControl(QWidget& dialog, const char* frame, const char* name, QRect place) {
    // The frame must have been built already, or there is nothing to find. It becomes the
    // control's parent, so it owns the control, and the place counts from its corner.
    auto* parent = dialog.findChild<QWidget*>(QString::fromUtf8(frame));
    auto* control = new T(parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place);
    return control;
}

void AddJourneyControls(QWidget& dialog) {
    auto* presale = AddControl<QSpinBox>(dialog, "乘车日期框", "预售天数", {64, 70, 72, 22});
    // Also the range a value set by code is held to: a smaller or larger presale period is cut to
    // the nearest end.
    presale->setRange(1, kLongestPresaleDays);
    presale->setSuffix(QStringLiteral(" 天"));
    auto* saleTime = AddControl<QTimeEdit>(dialog, "乘车日期框", "起售时间", {204, 70, 74, 22});
    saleTime->setDisplayFormat(QStringLiteral("HH:mm"));
    saleTime->setSpecialValueText(QStringLiteral("未设置"));  // at 00:00, its minimum
    // 00:00 stands for no sale time at all, and BindJourneyEvents turns it back into an empty
    // value.
    saleTime->setTime(QTime(0, 0));
    // The two boxes enclose the 至 label of JourneyFrames: the first ends at 114 + 64 = 178, the
    // label spans 182 to 196, and the second starts at 198.
    for (const auto& [name, left] : {std::pair{"最早出发", 114}, std::pair{"最晚出发", 198}}) {
        auto* time = AddControl<QTimeEdit>(dialog, "车次车站框", name, {left, 18, 64, 22});
        time->setDisplayFormat(QStringLiteral("HH:mm"));
    }
}

// Minutes since midnight as a clock time: 450 becomes 27000 seconds and so 07:30. QTime wraps at a
// full day, so 1440 would show as 00:00.
QTime TimeOf(std::chrono::minutes minutes) {
    return QTime(0, 0).addSecs(static_cast<int>(minutes.count()) * 60);
}

// The reverse of TimeOf for whole minutes, 07:30 giving 450; seconds are dropped.
std::chrono::minutes MinutesOf(const QTime& time) {
    return std::chrono::minutes(time.hour() * 60 + time.minute());
}

// The distinct texts, in order, joined by "、".
std::string Distinct(const std::vector<std::string>& texts) {
    // Keeps the first place of each text: "G1", "G2", "G1" gives "G1、G2". Several trains from one
    // station thus name it once.
    std::vector<std::string> seen;
    std::string joined;
    for (const std::string& text : texts) {
        if (std::find(seen.begin(), seen.end(), text) != seen.end()) {
            continue;
        }
        joined += (seen.empty() ? "" : "、") + text;
        seen.push_back(text);
    }
    return joined;
}

// The station pairs of the offer's trains, each once and in order of first appearance; two trains
// between the same stations give one pair.
std::vector<StationPair> TrainPairs(const JourneyOffer& offer) {
    std::vector<StationPair> pairs;
    for (const JourneyTrain& train : offer.trains) {
        if (std::find(pairs.begin(), pairs.end(), train.stations) == pairs.end()) {
            pairs.push_back(train.stations);
        }
    }
    return pairs;
}

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString Local(const std::string& text) {
    return QString::fromStdString(text);
}

// Name, type name and type code in one text, used in both the combo box and the traveller list so
// that a passenger reads the same in each.
QString PassengerItem(const PassengerRecord& passenger) {
    return Local(passenger.passenger_name + "(" + passenger.passenger_type_name + "[" +
                 passenger.passenger_type + "])");
}

}  // namespace

// The offer is moved into choices_, so the body must read it from there and not from the
// parameter. The width of 718 is the right edge of the journey frames, 424 + 286 = 710, and a
// margin of 8.
BookingDialog::BookingDialog(MainWindow& window, AppState& state, JourneyOffer offer)
    : QDialog(nullptr),
      window_(window),
      state_(state),
      choices_(std::move(offer), TravelDateOf(ServiceNow().date()), state.presaleDays) {
    setObjectName(QStringLiteral("BookingDialog"));
    setWindowTitle(QStringLiteral("预订车票"));
    setModal(true);
    setGeometry(50, 50, 718, 366);
    PlaceOverWindow();
    BuildForm();
    // Must come before SetUpJourneyControls, which asks whether the journey can be widened and
    // names the first city pair.
    choices_.SetCityPairs(CityPairsOf(TrainPairs(choices_.Offer()), state_.client.Stations()));
    SetUpJourneyControls();
    FillTrain();
    FillPassengers();
    // Bound after the controls are filled, so that filling them does not pass for the user's
    // choices.
    BindEvents();
    ShowDates();
    ShowRoundCost();
}

// A single train goes through the same path, wrapped as an offer.
BookingDialog::BookingDialog(MainWindow& window, AppState& state, const GrabTrain& train)
    : BookingDialog(window, state, JourneyOfferOf(train)) {}

// The dialog has no parent widget (its controls share form names with the window's), so Qt
// would leave it at the screen's corner: it opens centred over the main window, inside the
// window's screen.
void BookingDialog::PlaceOverWindow() {
    QRect place(QPoint(0, 0), size());
    place.moveCenter(window_.frameGeometry().center());
    if (const QScreen* screen = window_.screen()) {
        const QRect room = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on a screen 1920 wide from 0, a
        // dialog 718 wide may start at 1202 at most. The max keeps the upper limit from falling
        // below the lower one, which std::clamp does not allow; a dialog wider than the screen
        // then starts at its left edge.
        place.moveLeft(std::clamp(place.left(), room.left(),
                                  std::max(room.left(), room.right() + 1 - place.width())));
        // The same vertically: a dialog taller than the room starts at the top, so its upper part
        // stays in view.
        place.moveTop(std::clamp(place.top(), room.top(),
                                 std::max(room.top(), room.bottom() + 1 - place.height())));
    }
    move(place.topLeft());
}

void BookingDialog::BuildForm() {
    FormBuilder builder(*this);
    builder.Build(TrainFrame());
    builder.Build(PassengerFrame());
    builder.Build(Buttons());
    builder.Build(JourneyFrames());
    AddJourneyControls(*this);
    // Collected after the last control is made, as the controls of AddJourneyControls are among
    // those used through controls_.
    controls_ = BookingDialogControls::FromForm(*this);
    // The item's index is the type's index in AllTicketTypes(); BindPassengerEvents and
    // ShowCurrentTraveller rely on this.
    for (const TicketType type : AllTicketTypes()) {
        controls_.ticketTypeCombo->addItem(Local(TicketTypeItem(type)));
    }
    // Combo boxes start with nothing chosen.
    for (QComboBox* combo :
         {controls_.ticketTypeCombo, controls_.berthCombo, controls_.seatLetterCombo}) {
        combo->setCurrentIndex(-1);
    }
    // The service takes a berth wish for 硬卧 only; the other sleepers get whatever berth comes.
    controls_.berthCombo->setToolTip(QStringLiteral("仅限硬卧；软卧、动卧不能选择铺位"));
    FitBookingDialogCaptions(controls_);
}

void BookingDialog::SetUpJourneyControls() {
    const JourneyOffer& offer = choices_.Offer();
    // An offer without a date counts from today by the service's clock, not the computer's own
    // date.
    const QDate queried = offer.date ? QDateOf(*offer.date) : ServiceNow().date();
    // The box starts one day after the queried date, as the next date a user might add; the date
    // becomes part of the journey only with 添加.
    controls_.dateBox->setDate(queried.addDays(1));
    {
        const QSignalBlocker quiet(controls_.presaleDaysBox);
        controls_.presaleDaysBox->setValue(choices_.PresaleDays());
    }
    controls_.dateList->header()->setStretchLastSection(true);  // the standing takes the rest
    controls_.presaleDaysBox->setToolTip(
        QStringLiteral("车站的预售期（含当天）：晚于可售日期的日期尚未开售"));
    controls_.saleTimeBox->setToolTip(
        QStringLiteral("出发站每天的起售时间；未设置时以12306告知的为准"));
    // A starting suggestion of 07:00 to 12:00. Both boxes stay disabled until the window box is
    // ticked, when OnWindowChanged enables them and takes over their times.
    controls_.earliestBox->setTime(TimeOf(std::chrono::minutes(7 * 60)));
    controls_.latestBox->setTime(TimeOf(std::chrono::minutes(12 * 60)));
    controls_.earliestBox->setEnabled(false);
    controls_.latestBox->setEnabled(false);
    controls_.cityBox->setEnabled(choices_.CanWidenToCities());
    if (choices_.CanWidenToCities()) {
        // The caption names the first city pair only, though the trains may have given several.
        const StationPair& city = choices_.CityPairs().front();
        controls_.cityBox->setText(Local("扩展到同城车站：" + city.from.name + "→" + city.to.name));
    } else {
        controls_.cityBox->setToolTip(QStringLiteral("车站表未注明所属城市"));
    }
}

// Run at the start and again by OnWindowChanged, since a departure window changes what stands in
// the train box.
void BookingDialog::FillTrain() {
    const JourneyOffer& offer = choices_.Offer();
    std::vector<std::string> codes;
    std::vector<std::string> froms;
    std::vector<std::string> tos;
    for (const JourneyTrain& train : offer.trains) {
        codes.push_back(train.trainCode);
        froms.push_back(train.stations.from.name);
        tos.push_back(train.stations.to.name);
    }
    // With a window the train codes give way to its times: 420 and 720 minutes show as
    // "07:00–12:00 出发". The station boxes still come from the offer's trains.
    if (const std::optional<DepartureWindow>& window = choices_.Window()) {
        codes = {Utf8(
            TimeOf(window->earliest).toString(QStringLiteral("HH:mm")) + QStringLiteral("–") +
            TimeOf(window->latest).toString(QStringLiteral("HH:mm")) + QStringLiteral(" 出发"))};
    }
    ShowTextFromStart(*controls_.trainCodeEdit, Local(Distinct(codes)));
    ShowTextFromStart(*controls_.fromStationEdit, Local(Distinct(froms)));
    ShowTextFromStart(*controls_.toStationEdit, Local(Distinct(tos)));
    controls_.travelDateEdit->setText(offer.date ? Local(DateText(*offer.date)) : QString());
}

// Reads choices_ and not the boxes, so a handler must store its change there before calling this.
void BookingDialog::ShowSeatOrder() {
    const QString order = Local(choices_.ShownSeatOrder());
    controls_.seatOrderLabel->setText(order);
    controls_.seatOrderLabel->setToolTip(order);  // many classes may run past the label
}

void BookingDialog::FillPassengers() {
    // This order fixes the meaning of an index in the combo box and the traveller list; sorting
    // either on its own would pick the wrong passenger.
    passengers_ = state_.passengerList.Get();
    const QSignalBlocker quiet(controls_.travellerList);
    for (const PassengerRecord& passenger : passengers_) {
        controls_.passengerCombo->addItem(PassengerItem(passenger));
        auto* item = new QTreeWidgetItem(controls_.travellerList, {PassengerItem(passenger), {}});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The check box appears only once a state is set; the flag above merely lets the user
        // change it.
        item->setCheckState(0, Qt::Unchecked);
    }
    // A combo box selects its first item by itself when it is added, which would look like a
    // chosen passenger. The event is not bound yet, so nobody is ticked by this.
    controls_.passengerCombo->setCurrentIndex(-1);
}

void BookingDialog::BindEvents() {
    BindPassengerEvents();
    BindSeatEvents();
    BindJourneyEvents();
    connect(controls_.confirmButton, &QPushButton::clicked, this, &BookingDialog::OnConfirm);
    connect(controls_.backButton, &QPushButton::clicked, this, &BookingDialog::reject);
    // Enter is 确认 wherever the focus is, with its checks and messages; Escape is 返回 (reject).
    // No button takes Enter for itself, so 返回 never throws the entries away on Enter.
    for (QPushButton* button : {controls_.backButton, controls_.confirmButton,
                                controls_.addDateButton, controls_.removeDateButton}) {
        button->setAutoDefault(false);
    }
    controls_.confirmButton->setDefault(true);
}

void BookingDialog::BindPassengerEvents() {
    connect(controls_.passengerCombo, &QComboBox::currentIndexChanged, this,
            &BookingDialog::OnPassengerChosen);
    // The signal comes for a change in either column; column 1 holds the ticket type's text, and
    // only column 0 carries the tick.
    connect(controls_.travellerList, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) {
                if (column == 0) {
                    OnTravellerTicked(item);
                }
            });
    // Picking a ticked passenger in the list makes it the one the boxes edit.
    connect(controls_.travellerList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                // Without a current item the index is -1 and nothing happens. An unticked
                // passenger is left alone too, since selecting it in the combo box would tick it
                // through OnPassengerChosen.
                const int index = controls_.travellerList->indexOfTopLevelItem(item);
                if (index >= 0 && choices_.Travels(passengers_[static_cast<size_t>(index)])) {
                    controls_.passengerCombo->setCurrentIndex(index);
                }
            });
    connect(controls_.ticketTypeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const std::span<const TicketType> types = AllTicketTypes();
        // An index outside the table, such as -1 for nothing chosen, clears the ticket type
        // instead of reading past the table.
        choices_.SetTicketType(index >= 0 && index < static_cast<int>(types.size())
                                   ? std::optional(types[static_cast<size_t>(index)])
                                   : std::nullopt);
        // The list shows each traveller's ticket type in its second column, so it is redrawn with
        // the choice.
        ShowTravellers();
    });
}

void BookingDialog::BindSeatEvents() {
    const std::vector<const SeatClass*> classes = BookingSeatClasses();
    // Stops at the shorter of the two, so a class without a box, or a box without a class, is not
    // bound.
    for (size_t i = 0; i < classes.size() && i < controls_.seatClassBoxes.size(); ++i) {
        QCheckBox* box = controls_.seatClassBoxes[i];
        const SeatClass* seat = classes[i];
        // clicked is raised by the user and not by setChecked(). The lambda keeps the pointer,
        // which must be the same object at each tick for the class to be found again in the order.
        connect(box, &QCheckBox::clicked, this, [this, seat](bool ticked) {
            choices_.TickSeatClass(*seat, ticked);
            ShowSeatOrder();
        });
    }
    connect(controls_.berthCombo, &QComboBox::currentIndexChanged, this, [this] {
        choices_.SetBerth(BerthNamed(Utf8(controls_.berthCombo->currentText())));
        ShowSeatOrder();
    });
    connect(controls_.seatLetterCombo, &QComboBox::currentIndexChanged, this, [this] {
        choices_.SetSeatLetter(Utf8(controls_.seatLetterCombo->currentText()));
        ShowSeatOrder();
    });
}

void BookingDialog::BindJourneyEvents() {
    connect(controls_.addDateButton, &QPushButton::clicked, this, &BookingDialog::OnAddDate);
    connect(controls_.removeDateButton, &QPushButton::clicked, this, &BookingDialog::OnRemoveDate);
    // Picking a date changes only the hints beside the box; the journey's dates change through the
    // two buttons.
    connect(controls_.dateBox, &QDateTimeEdit::dateChanged, this, &BookingDialog::ShowSaleHints);
    // A new presale period can change the standing of each listed date, so the whole list is
    // redrawn and not just the hint.
    connect(controls_.presaleDaysBox, &QSpinBox::valueChanged, this, [this](int days) {
        choices_.SetPresaleDays(days);
        ShowDates();
    });
    connect(controls_.saleTimeBox, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        // The minimum time, shown as 未设置, is stored as no sale time; 08:30 is stored as 510
        // minutes.
        choices_.SetSaleTime(time == controls_.saleTimeBox->minimumTime()
                                 ? std::nullopt
                                 : std::optional(MinutesOf(time)));
        ShowDates();
    });
    connect(controls_.windowBox, &QCheckBox::toggled, this, &BookingDialog::OnWindowChanged);
    for (QTimeEdit* time : {controls_.earliestBox, controls_.latestBox}) {
        connect(time, &QTimeEdit::timeChanged, this, &BookingDialog::OnWindowChanged);
    }
    connect(controls_.cityBox, &QCheckBox::toggled, this, [this](bool widen) {
        choices_.WidenToCities(widen);
        ShowRoundCost();
    });
}

// Compares whole records, so namesakes stay apart. The -1 for a passenger not found is also what a
// combo box takes as nothing chosen.
int BookingDialog::PassengerIndex(const PassengerRecord& passenger) const {
    const auto found = std::find(passengers_.begin(), passengers_.end(), passenger);
    return found == passengers_.end() ? -1 : static_cast<int>(found - passengers_.begin());
}

// The ID boxes come from the chosen item's own passenger record, so two passengers of the same
// name each show their own document; the number shows masked, as every list shows it (the
// journey takes it whole from the record). Choosing a passenger ticks it as a traveller.
void BookingDialog::OnPassengerChosen(int index) {
    // -1 arrives when ShowCurrentTraveller empties the combo box; there is nobody to add then.
    if (index < 0 || index >= static_cast<int>(passengers_.size())) {
        return;
    }
    // After a refusal the redraw below still runs and sets the boxes back to what choices_ holds.
    if (const std::optional<std::string> refusal =
            choices_.AddTraveller(passengers_[static_cast<size_t>(index)])) {
        ShowMessage(this, Local(*refusal));
    }
    ShowTravellers();
    ShowCurrentTraveller();
}

void BookingDialog::OnTravellerTicked(QTreeWidgetItem* item) {
    const int index = controls_.travellerList->indexOfTopLevelItem(item);
    if (index < 0 || index >= static_cast<int>(passengers_.size())) {
        return;
    }
    // Row and passengers_ share their order, so the row's index finds the record.
    const PassengerRecord& passenger = passengers_[static_cast<size_t>(index)];
    if (item->checkState(0) == Qt::Checked) {
        if (const std::optional<std::string> refusal = choices_.AddTraveller(passenger)) {
            ShowMessage(this, Local(*refusal));
        }
    } else {
        choices_.RemoveTraveller(passenger);
    }
    // Also after a refusal: the tick the user just set is taken away again, because ShowTravellers
    // derives it from choices_. It blocks the list's signals, so this handler is not entered
    // again.
    ShowTravellers();
    ShowCurrentTraveller();
}

// A null passenger empties both boxes, so the last traveller's document does not stay on view
// after they are unticked.
void BookingDialog::ShowIdBoxes(const PassengerRecord* passenger) {
    if (passenger == nullptr) {
        controls_.idTypeEdit->clear();
        controls_.idNumberEdit->clear();
        return;
    }
    ShowTextFromStart(*controls_.idTypeEdit, Local(passenger->passenger_id_type_name + "[" +
                                                   passenger->passenger_id_type_code + "]"));
    ShowTextFromStart(*controls_.idNumberEdit, Local(MaskIdNumber(passenger->passenger_id_no)));
}

// The boxes of one traveller show the current one's choices.
void BookingDialog::ShowCurrentTraveller() {
    const ChosenTraveller& current = choices_.Current();
    // Current() is read even without travellers, and the index of -1 then clears the combo box and
    // the ID boxes.
    const int index = choices_.Travellers().empty() ? -1 : PassengerIndex(current.passenger);
    // Not quietly: the combo box's tip follows its item. Choosing a traveller again only makes
    // it current, so the change comes back here once and stops.
    controls_.passengerCombo->setCurrentIndex(index);
    ShowIdBoxes(index < 0 ? nullptr : &current.passenger);
    const std::span<const TicketType> types = AllTicketTypes();
    const auto type = current.ticketType
                          ? std::find(types.begin(), types.end(), *current.ticketType)
                          : types.end();
    // From here on the boxes are set quietly: showing the current traveller's type, berth and
    // letter must not write them back as new choices.
    const QSignalBlocker quietType(controls_.ticketTypeCombo);
    controls_.ticketTypeCombo->setCurrentIndex(
        type == types.end() ? -1 : static_cast<int>(type - types.begin()));
    const QSignalBlocker quietBerth(controls_.berthCombo);
    // The berth is found by its name, which has to equal an item of 组合框3; without a berth the box
    // is emptied.
    controls_.berthCombo->setCurrentIndex(
        current.berth
            ? controls_.berthCombo->findText(Local(std::string(BerthName(*current.berth))))
            : -1);
    const QSignalBlocker quietLetter(controls_.seatLetterCombo);
    // findText gives -1 for a text that is no item, and the box then shows nothing chosen.
    controls_.seatLetterCombo->setCurrentIndex(
        controls_.seatLetterCombo->findText(Local(current.seatLetter)));
    ShowSeatOrder();
}

void BookingDialog::ShowTravellers() {
    // Without this, setCheckState would raise itemChanged for column 0, and OnTravellerTicked
    // would run for ticks the user never made.
    const QSignalBlocker quiet(controls_.travellerList);
    for (size_t i = 0; i < passengers_.size(); ++i) {
        QTreeWidgetItem* item = controls_.travellerList->topLevelItem(static_cast<int>(i));
        const auto& travellers = choices_.Travellers();
        const auto traveller =
            std::find_if(travellers.begin(), travellers.end(),
                         [&](const ChosenTraveller& t) { return t.passenger == passengers_[i]; });
        const bool travels = traveller != travellers.end();
        item->setCheckState(0, travels ? Qt::Checked : Qt::Unchecked);
        // The test of travels must come first: for a passenger who does not travel the iterator is
        // the end and may not be read.
        item->setText(1, travels && traveller->ticketType
                             ? Local(TicketTypeItem(*traveller->ticketType))
                             : QString());
    }
}

void BookingDialog::OnAddDate() {
    // A refused date leaves the box as it is, so the user can correct it.
    if (const std::optional<std::string> refusal =
            choices_.AddDate(TravelDateOf(controls_.dateBox->date()))) {
        ShowMessage(this, Local(*refusal));
        return;
    }
    controls_.dateBox->setDate(controls_.dateBox->date().addDays(1));  // the next day, ready
    ShowDates();
}

void BookingDialog::OnRemoveDate() {
    QTreeWidgetItem* item = controls_.dateList->currentItem();
    // -1 when no row is current. Otherwise the row number is the index into Dates(), because
    // ShowDates adds the rows in that order.
    const int index = item == nullptr ? -1 : controls_.dateList->indexOfTopLevelItem(item);
    if (index < 0 || index >= static_cast<int>(choices_.Dates().size())) {
        ShowMessage(this, QStringLiteral("请先在列表中选择要删除的日期"));
        return;
    }
    choices_.RemoveDate(choices_.Dates()[static_cast<size_t>(index)]);
    ShowDates();
}

void BookingDialog::ShowDates() {
    // Rebuilt from nothing, which also drops the selected row, so each removal needs a fresh
    // selection.
    controls_.dateList->clear();
    for (const TravelDate& date : choices_.Dates()) {
        // An empty standing means that the date is on sale; the list says so in words, while the
        // hint beside the date box just stays blank.
        const std::string standing = choices_.DateStanding(date);
        auto* item = new QTreeWidgetItem(
            controls_.dateList,
            {Local(DateText(date)), Local(standing.empty() ? "已开售" : standing)});
        item->setToolTip(1, item->text(1));
    }
    // The list is three rows high: the latest date stays in view.
    if (const int count = controls_.dateList->topLevelItemCount(); count > 0) {
        controls_.dateList->scrollToItem(controls_.dateList->topLevelItem(count - 1));
    }
    // The hints and the cost depend on the same presale data and dates, so callers that change
    // either need only call this method.
    ShowSaleHints();
    ShowRoundCost();
}

void BookingDialog::ShowSaleHints() {
    controls_.lastOnSaleLabel->setText(Local("可售至" + MonthDayText(choices_.LastDateOnSale())));
    // Judges the date in the box, which need not be in the list yet, so the user sees its standing
    // before adding it.
    const QString standing = Local(choices_.DateStanding(TravelDateOf(controls_.dateBox->date())));
    controls_.dateBoxHint->setText(standing);
    controls_.dateBoxHint->setToolTip(standing);
}

void BookingDialog::OnWindowChanged() {
    // Both times are read whichever control changed, so the stored window matches the boxes.
    // Unticking stores no window, but the boxes keep their times for the next tick.
    const bool on = controls_.windowBox->isChecked();
    controls_.earliestBox->setEnabled(on);
    controls_.latestBox->setEnabled(on);
    choices_.SetWindow(on ? std::optional(DepartureWindow{MinutesOf(controls_.earliestBox->time()),
                                                          MinutesOf(controls_.latestBox->time())})
                          : std::nullopt);
    FillTrain();
    ShowRoundCost();
}

void BookingDialog::ShowRoundCost() {
    // Built anew for its counts: with 2 dates and 3 station pairs the tip begins "2 个日期 × 3 对车站".
    // Callers come here after a change to dates, window or cities.
    const GrabJourney journey = choices_.Journey();
    controls_.roundCostLabel->setText(Local(choices_.RoundCostText()));
    controls_.roundCostLabel->setToolTip(Local(std::to_string(journey.dates.size()) + " 个日期 × " +
                                               std::to_string(journey.queryPairs.size()) +
                                               " 对车站，每次查询返回该日该站间的全部车次"));
}

void BookingDialog::OnConfirm() {
    // A problem leaves the dialog open with its entries, as does a refusal by the grab list below.
    if (const std::optional<std::string> problem = choices_.Problem()) {
        ShowMessage(this, Local(*problem));
        return;
    }
    GrabJourney journey = choices_.Journey();
    // An empty text means that the journey was taken into the list; any other is the reason to
    // show.
    if (const std::string refusal =
            AddBookedJourney(state_.grabList, journey, choices_.Offer().listed);
        !refusal.empty()) {
        ShowMessage(this, Local(refusal));
        return;
    }
    // Set only after the booking went through. The journey is moved from here, so it must not be
    // used further down.
    booked_ = std::move(journey);
    window_.SetPresaleDays(choices_.PresaleDays());  // the next booking starts from it
    window_.Controls().pages->setCurrentIndex(kBookingPage);
    // Last, since it closes the dialog as accepted; the window has by then its presale days and
    // the page to show.
    accept();
}

}  // namespace lunvex
