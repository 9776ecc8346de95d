#include "ui/grab/BookingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <utility>

#include "client/IdNumberMask.h"
#include "client/SeatClasses.h"
#include "grab/BookingChecks.h"
#include "grab/GrabListModel.h"
#include "grab/GrabRowCells.h"
#include "ui/AppState.h"
#include "ui/CaptionFit.h"
#include "ui/FormBuilder.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"

namespace lunvex {

namespace {

using K = ControlKind;

constexpr FontSpec kSystem16Bold{nullptr, 16, true};
constexpr int kBookingPage = 1;

// The seat class of each of the seat class boxes 选择框1 to 选择框8, in box order.
std::vector<const SeatClass*> BookingSeatClasses() {
    std::vector<const SeatClass*> classes;
    for (const SeatClass& seat : AllSeatClasses()) {
        if (seat.inBooking) {
            classes.push_back(&seat);
        }
    }
    return classes;
}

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

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString Local(const std::string& text) {
    return QString::fromStdString(text);
}

QString PassengerItem(const PassengerRecord& passenger) {
    return Local(passenger.passenger_name + "(" + passenger.passenger_type_name + "[" +
                 passenger.passenger_type + "])");
}

}  // namespace

BookingDialog::BookingDialog(MainWindow& window, AppState& state, GrabTrain train)
    : QDialog(nullptr), window_(window), state_(state), train_(std::move(train)) {
    setObjectName(QStringLiteral("BookingDialog"));
    setWindowTitle(QStringLiteral("预订车票"));
    setModal(true);
    setGeometry(50, 50, 417, 366);
    PlaceOverWindow();
    BuildForm();
    FillTrain();
    FillPassengers();
    BindEvents();
}

// The dialog has no parent widget (its controls share form names with the window's), so Qt
// would leave it at the screen's corner: it opens centred over the main window, inside the
// window's screen.
void BookingDialog::PlaceOverWindow() {
    QRect place(QPoint(0, 0), size());
    place.moveCenter(window_.frameGeometry().center());
    if (const QScreen* screen = window_.screen()) {
        const QRect room = screen->availableGeometry();
        place.moveLeft(std::clamp(place.left(), room.left(),
                                  std::max(room.left(), room.right() + 1 - place.width())));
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
    controls_ = BookingDialogControls::FromForm(*this);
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

void BookingDialog::FillTrain() {
    controls_.trainCodeEdit->setText(Local(train_.trainCode));
    controls_.fromStationEdit->setText(Local(train_.from.name));
    controls_.toStationEdit->setText(Local(train_.to.name));
    controls_.travelDateEdit->setText(Local(train_.travelDate));
}

void BookingDialog::ShowSeatOrder() {
    const QString order = Local(choices_.ShownSeatOrder());
    controls_.seatOrderLabel->setText(order);
    controls_.seatOrderLabel->setToolTip(order);  // many classes may run past the label
}

void BookingDialog::FillPassengers() {
    passengers_ = state_.passengerList.Get();
    for (const PassengerRecord& passenger : passengers_) {
        controls_.passengerCombo->addItem(PassengerItem(passenger));
    }
    controls_.passengerCombo->setCurrentIndex(-1);
}

void BookingDialog::BindEvents() {
    connect(controls_.passengerCombo, &QComboBox::currentIndexChanged, this,
            &BookingDialog::OnPassengerChosen);
    connect(controls_.ticketTypeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const std::span<const TicketType> types = AllTicketTypes();
        choices_.ticketType = index >= 0 && index < static_cast<int>(types.size())
                                  ? std::optional(types[static_cast<size_t>(index)])
                                  : std::nullopt;
    });
    const std::vector<const SeatClass*> classes = BookingSeatClasses();
    for (size_t i = 0; i < classes.size() && i < controls_.seatClassBoxes.size(); ++i) {
        QCheckBox* box = controls_.seatClassBoxes[i];
        const SeatClass* seat = classes[i];
        connect(box, &QCheckBox::clicked, this, [this, seat](bool ticked) {
            choices_.Tick(*seat, ticked);
            ShowSeatOrder();
        });
    }
    connect(controls_.berthCombo, &QComboBox::currentIndexChanged, this, [this] {
        choices_.berth = BerthNamed(Utf8(controls_.berthCombo->currentText()));
        ShowSeatOrder();
    });
    connect(controls_.seatLetterCombo, &QComboBox::currentIndexChanged, this, [this] {
        choices_.seatLetter = Utf8(controls_.seatLetterCombo->currentText());
        ShowSeatOrder();
    });
    connect(controls_.confirmButton, &QPushButton::clicked, this, &BookingDialog::OnConfirm);
    connect(controls_.backButton, &QPushButton::clicked, this, &BookingDialog::reject);
    // Enter is 确认 wherever the focus is, with its checks and messages; Escape is 返回 (reject).
    // No button takes Enter for itself, so 返回 never throws the entries away on Enter.
    controls_.backButton->setAutoDefault(false);
    controls_.confirmButton->setAutoDefault(false);
    controls_.confirmButton->setDefault(true);
}

// The ID boxes come from the chosen item's own passenger record, so two passengers of the same
// name each show their own document; the number shows masked, as every list shows it (the
// request takes it whole from the record).
void BookingDialog::OnPassengerChosen(int index) {
    if (index < 0 || index >= static_cast<int>(passengers_.size())) {
        choices_.passenger.reset();
        return;
    }
    const PassengerRecord& passenger = passengers_[static_cast<size_t>(index)];
    choices_.passenger = passenger;
    ShowTextFromStart(*controls_.idTypeEdit, Local(passenger.passenger_id_type_name + "[" +
                                                   passenger.passenger_id_type_code + "]"));
    ShowTextFromStart(*controls_.idNumberEdit, Local(MaskIdNumber(passenger.passenger_id_no)));
}

void BookingDialog::OnConfirm() {
    if (const std::optional<std::string> problem = choices_.Problem(train_)) {
        ShowMessage(this, Local(*problem));
        return;
    }
    GrabRequest request = choices_.Request(train_);
    std::vector<GrabRequest> listed;
    for (const GrabListRow& row : state_.grabList.Rows()) {
        for (const JourneyAlternative& alternative : ListedAlternatives(row.journey)) {
            for (GrabRequest& traveller : AlternativeRequests(row.journey, alternative)) {
                listed.push_back(std::move(traveller));
            }
        }
    }
    if (const std::string refusal = BookingRefusal(request, listed, train_.seatClasses);
        !refusal.empty()) {
        ShowMessage(this, Local(refusal));
        return;
    }
    state_.grabList.AppendToParty(request);
    window_.Controls().pages->setCurrentIndex(kBookingPage);
    accept();
}

}  // namespace lunvex
