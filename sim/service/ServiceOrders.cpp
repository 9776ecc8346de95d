// The order pipeline: order request, order check, queue count, queue confirmation, queue wait
// time and order result.
#include "sim/service/JsonText.h"
#include "sim/service/RandomText.h"
#include "sim/service/SeatClasses.h"
#include "sim/service/Service.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim {
namespace {

// Age a booking key may reach before BookingKeyRefusal turns it down. The limit itself still
// passes: a key issued at 10:00:00 works at 10:30:00 and is refused at 10:30:01.
constexpr std::chrono::minutes kBookingKeyLifetime{30};
constexpr std::size_t kMaxPassengers = 5;
// The one class whose order may wish for berths.
constexpr std::string_view kHardSleeperCode = "3";

// Keeps empty parts, so the number of parts is always one more than the number of separators:
// "a,,b" gives three, and an empty text gives one empty part. The field counts in TicketRefusal
// depend on this, as a blank field must still count.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

// The purpose codes of the queue steps differ from those of SubmitOrder, which takes "ADULT" where
// these take "00"; "0X00" is accepted by both.
bool IsQueuePurpose(const std::string& purpose) {
    return purpose == "00" || purpose == "0X00";
}

// Gives an empty text for a class the train does not list, which callers then test with
// HasSeatClass. Using find keeps the lookup from adding an entry to the train.
std::string SeatCountOf(const Train& train, const std::string& seat) {
    const auto found = train.spec.seats.find(seat);
    return found == train.spec.seats.end() ? std::string() : found->second;
}

// Name, document type and number must all match. The passenger's own type is not compared here;
// TicketRefusal does that against the old passenger text.
const Passenger* FindPassenger(const Account& account, const std::string& name,
                               const std::string& idType, const std::string& idNo) {
    for (const Passenger& passenger : account.passengers) {
        if (passenger.name == name && passenger.idTypeCode == idType && passenger.idNo == idNo) {
            return &passenger;
        }
    }
    return nullptr;
}

// The answer to one poll. In WaitTime a waitTime of 4 means ask again, -1 ends the wait and -2
// reports an order that is no longer alive. An empty order number is written as null, and an empty
// message is left out.
std::string WaitData(int waitTime, int waitCount, const std::string& orderId,
                     const std::string& message) {
    JsonObject data;
    // The request number goes in as a bare JSON number of 19 digits. The leading 6 avoids a
    // leading zero, which JSON forbids, and keeps the value below the signed 64-bit limit of about
    // 9.22e18.
    data.Bool("queryOrderWaitTimeStatus", true)
        .Number("count", 0)
        .Number("waitTime", waitTime)
        .Raw("requestId", "6" + RandomDigits(18))
        .Number("waitCount", waitCount)
        .Text("tourFlag", "dc");
    if (orderId.empty()) {
        data.Null("orderId");
    } else {
        data.Text("orderId", orderId);
    }
    if (!message.empty()) {
        data.Text("msg", message);
    }
    return data.Done();
}

}  // namespace

void Service::SubmitOrder(Exchange& exchange) {
    const Account* account = SignedIn(exchange.session);
    if (account == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    const FormFields& form = exchange.form;
    const std::string purpose = form.Get("purpose_codes");
    // The return date has to parse as well, even though only "dc" is accepted and the reservation
    // does not keep that date.
    if (form.Get("tour_flag") != "dc" || (purpose != "ADULT" && purpose != "0X00") ||
        !ServiceClock::ParseDate(form.Get("train_date")) ||
        !ServiceClock::ParseDate(form.Get("back_train_date"))) {
        Refuse(exchange, texts::BadParameters);
        return;
    }
    if (HasUnpaidOrder(account->userName)) {
        Refuse(exchange, texts::UnfinishedOrder);
        return;
    }
    if (const auto refusal = BookingKeyRefusal(form)) {
        Refuse(exchange, *refusal);
        return;
    }
    // BookingKeyRefusal has just read the same key successfully, which is why it is used below
    // without another test.
    const auto key = keys_.Read(form.Get("secretStr"));
    Session& session = exchange.session;
    // A new reservation starts over: dropping the page and the checked passengers makes the later
    // steps reject a token or passenger list left from an earlier attempt.
    session.reservation = Reservation{key->date, key->trainCode, purpose, false};
    session.page.reset();
    session.checked.reset();
    // The data is itself a JSON string, so the quotation marks belong to the text handed over.
    Json(exchange, Envelope(true, "\"N\"", {}));
}

// Returns the first reason not to book with this key, or nothing. The key supplies the date and
// train; the form is only compared with them, so the user cannot switch to another train by
// editing the form.
std::optional<std::string> Service::BookingKeyRefusal(const FormFields& form) {
    const auto key = keys_.Read(form.Get("secretStr"));
    if (!key || clock_.Now() - key->issued > kBookingKeyLifetime) {
        return texts::StaleBookingKey;
    }
    // A date that does not parse, a train the table does not hold and a day already past are
    // answered like an expired key. The train must be known to exist before its stations are read
    // below.
    const auto date = ServiceClock::ParseDate(key->date);
    const Train* train = date ? trains_.Find(*date, key->trainCode) : nullptr;
    if (train == nullptr || *date < clock_.Today()) {
        return texts::StaleBookingKey;
    }
    // The sale opening is judged by the train's departure station, since stations may have sale
    // times of their own.
    if (!sales_.OnSale(*date, train->fromCode, clock_.Now())) {
        return texts::OrderNotInPresale;
    }
    // Stations arrive as names and are compared by city, so another station of the same city as
    // the train's own still fits the key.
    const std::string from = stations_.CodeOf(form.Get("query_from_station_name"));
    const std::string to = stations_.CodeOf(form.Get("query_to_station_name"));
    if (key->date != form.Get("train_date") || !stations_.SameCity(from, train->fromCode) ||
        !stations_.SameCity(to, train->toCode)) {
        return texts::ForeignBookingKey;
    }
    if (!train->spec.canBuy) {
        return texts::TrainNotSold;
    }
    return std::nullopt;
}

// True only when the session has a page and the form repeats its token. Steps that read
// session.page afterwards rely on this test having passed.
bool Service::PageValid(Exchange& exchange) {
    const std::optional<BookingPage>& page = exchange.session.page;
    return page && exchange.form.Get("REPEAT_SUBMIT_TOKEN") == page->token;
}

// Looks the train up afresh at each step, so counts and sale state are the current ones. A
// non-null result also proves that the session has a reservation. The pointer is writable because
// ConfirmQueue lowers the seat count through it.
Train* Service::ReservedTrain(Session& session) {
    if (!session.reservation) {
        return nullptr;
    }
    const auto date = ServiceClock::ParseDate(session.reservation->date);
    return date ? trains_.Find(*date, session.reservation->trainCode) : nullptr;
}

void Service::CheckOrder(Exchange& exchange) {
    Session& session = exchange.session;
    const Account* account = SignedIn(session);
    if (account == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    const Train* train = ReservedTrain(session);
    // The order of the tests carries the safety of the dereferences: PageValid vouches for
    // session.page, and a found train vouches for session.reservation. A confirmed reservation has
    // already become an order and cannot be checked again.
    if (!PageValid(exchange) || train == nullptr || session.reservation->confirmed ||
        session.page->leftTicketStr.empty()) {
        OrderStepFailed(exchange, texts::StalePage);
        return;
    }
    CheckedOrder checked;
    if (const auto refusal = PassengerRefusal(*account, *train, exchange.form, checked)) {
        OrderStepFailed(exchange, *refusal);
        return;
    }
    // Kept for ConfirmQueue, which takes the passengers and seat class from here and accepts only
    // the very same texts again.
    session.checked = checked;
    const std::string data = JsonObject()
                                 .Text("ifShowPassCode", "N")
                                 .Text("canChooseBeds", "N")
                                 .Text("canChooseSeats", "N")
                                 .Text("choose_Seats", "MOP9")
                                 .Text("isCanChooseMid", "N")
                                 .Text("ifShowPassCodeTime", "1")
                                 .Bool("submitStatus", true)
                                 .Text("smokeStr", "")
                                 .Done();
    Json(exchange, Envelope(true, data, {}));
}

// The passenger ticket text holds one "seat,0,ticketType,name,idType,idNo,mobile,save" piece per
// passenger, joined by "_", and the old passenger text one "name,idType,idNo,passengerType_"
// piece per passenger; both must name the same passengers of the account, each once, in the
// same order, all in one seat class, at most five.
std::optional<std::string> Service::PassengerRefusal(const Account& account, const Train& train,
                                                     const FormFields& form,
                                                     CheckedOrder& checked) {
    const std::string ticketText = form.Get("passengerTicketStr");
    const std::string oldText = form.Get("oldPassengerStr");
    const auto tickets = Split(ticketText, '_');
    // The old text ends each piece with "_", so the last one is cut off before splitting;
    // otherwise two passengers would give three pieces. A text without that ending is replaced by
    // an empty one, whose single empty piece then fails the count here or the field count in
    // TicketRefusal.
    const auto olds =
        Split(oldText.ends_with('_') ? oldText.substr(0, oldText.size() - 1) : "", '_');
    if (tickets.size() > kMaxPassengers) {
        return texts::TooManyPassengers;
    }
    if (tickets.size() != olds.size()) {
        return texts::PassengerMismatch;
    }
    // Collected in a local order and moved out only when all passengers pass, so a refusal halfway
    // leaves the caller's `checked` untouched. The loop runs at least once, because Split never
    // returns an empty list.
    CheckedOrder order{ticketText, oldText, "", {}};
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        if (auto refusal = TicketRefusal(account, train, tickets[i], olds[i], order)) {
            return refusal;
        }
    }
    checked = std::move(order);
    return std::nullopt;
}

// One passenger's pieces, added to `order` when they are sound.
std::optional<std::string> Service::TicketRefusal(const Account& account, const Train& train,
                                                  const std::string& ticketPiece,
                                                  const std::string& oldPiece,
                                                  CheckedOrder& order) {
    const auto ticket = Split(ticketPiece, ',');
    const auto old = Split(oldPiece, ',');
    // The field counts are settled first, since everything below reads the pieces by index.
    if (ticket.size() != 8 || ticket[1] != "0" || old.size() != 4) {
        return texts::PassengerMismatch;
    }
    if (FindSeatClass(ticket[0]) == nullptr || !HasSeatClass(SeatCountOf(train, ticket[0]))) {
        return texts::NoSuchSeatClass;
    }
    const Passenger* passenger = FindPassenger(account, ticket[3], ticket[4], ticket[5]);
    // The length test comes before the character is read. The seat class is compared only from the
    // second passenger on, as the first one sets it further down.
    if (passenger == nullptr || ticket[2].size() != 1 || ticket[2][0] < '1' || ticket[2][0] > '4' ||
        old[0] != ticket[3] || old[1] != ticket[4] || old[2] != ticket[5] ||
        old[3] != passenger->type || (!order.seatType.empty() && ticket[0] != order.seatType)) {
        return texts::PassengerMismatch;
    }
    // The same person is recognised by document type and number, not by name.
    for (const CheckedTicket& earlier : order.tickets) {
        if (earlier.passenger.idTypeCode == passenger->idTypeCode &&
            earlier.passenger.idNo == passenger->idNo) {
            return texts::PassengerMismatch;
        }
    }
    // A student ticket needs a passenger of type "3", but such a passenger may also take another
    // ticket type.
    if (ticket[2] == "3" && passenger->type != "3") {
        return texts::StudentOnly;
    }
    order.seatType = ticket[0];
    order.tickets.push_back(CheckedTicket{ticket[2], *passenger});
    return std::nullopt;
}

// Only reports numbers: no seat is held here, so the tickets may be gone by the time ConfirmQueue
// counts again.
void Service::QueueCount(Exchange& exchange) {
    Session& session = exchange.session;
    if (SignedIn(session) == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    const Train* train = ReservedTrain(session);
    if (!PageValid(exchange) || train == nullptr || session.reservation->confirmed) {
        Refuse(exchange, texts::StalePage);
        return;
    }
    if (const auto refusal = QueueCountRefusal(*train, exchange.form)) {
        Refuse(exchange, *refusal);
        return;
    }
    const int left = TicketsLeft(SeatCountOf(*train, exchange.form.Get("seatType")));
    const std::string standing = SeatCountOf(*train, "W");
    // The count of the chosen class, followed by that of class "W" when the train has it: 12 and
    // 30 give "12,30", and a train without "W" gives just "12".
    const std::string ticket =
        std::to_string(left) +
        (HasSeatClass(standing) ? "," + std::to_string(TicketsLeft(standing)) : std::string());
    const std::string data = JsonObject()
                                 .Text("count", "0")
                                 .Text("ticket", ticket)
                                 .Text("op_2", "false")
                                 .Text("countT", "0")
                                 .Text("op_1", "true")
                                 .Done();
    Json(exchange, Envelope(true, data, {}));
}

std::optional<std::string> Service::QueueCountRefusal(const Train& train,
                                                      const FormFields& form) const {
    if (form.Get("train_no") != train.spec.trainNo ||
        form.Get("stationTrainCode") != train.spec.code ||
        !stations_.SameCity(form.Get("fromStationTelecode"), train.fromCode) ||
        !stations_.SameCity(form.Get("toStationTelecode"), train.toCode) ||
        !IsQueuePurpose(form.Get("purpose_codes"))) {
        return texts::BadParameters;
    }
    const std::string seat = form.Get("seatType");
    if (FindSeatClass(seat) == nullptr || !HasSeatClass(SeatCountOf(train, seat))) {
        return texts::NoSuchSeatClass;
    }
    // Compares classes and fares but not the exact text, so tickets sold since the page was loaded
    // do not make it stale.
    if (!TrainTable::SameClassesAndFares(form.Get("leftTicket"), TrainTable::TicketCode(train))) {
        return texts::StaleBookingKey;
    }
    // An unreadable date parses to nothing, which never equals the train's date, so it is refused
    // here too.
    if (ServiceClock::ParseBrowserDate(form.Get("train_date")) != train.date) {
        return texts::WrongTrainDate;
    }
    return std::nullopt;
}

void Service::ConfirmQueue(Exchange& exchange) {
    Session& session = exchange.session;
    Account* account = SignedIn(session);
    if (account == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    Train* train = ReservedTrain(session);
    if (!PageValid(exchange) || train == nullptr || session.reservation->confirmed) {
        OrderStepFailed(exchange, texts::StalePage);
        return;
    }
    // The first refusal wins. Each later test begins with !refusal not just to keep that reason
    // but because session.checked is known to exist only when ConfirmRefusal found nothing wrong.
    std::optional<std::string> refusal = ConfirmRefusal(session, *train, exchange.form);
    if (!refusal && HasUnpaidOrder(account->userName)) {
        refusal = texts::UnfinishedOrder;
    } else if (!refusal && !train->spec.canBuy) {
        refusal = texts::TrainNotSold;
    } else if (!refusal && TicketsLeft(SeatCountOf(*train, session.checked->seatType)) <
                               static_cast<int>(session.checked->tickets.size())) {
        refusal = texts::NoTickets;
    }
    // A berth wish that ConfirmRefusal let through is three digits.
    const BerthWish berths =
        SeatPlan::ReadBerthWish(exchange.form.Get("seatDetailType")).value_or(BerthWish{});
    if (!refusal && SeatPlan::AsksBerths(berths) &&
        !seatPlan_.HasBerths(ServiceClock::DateText(train->date) + "|" + train->spec.code,
                             session.checked->seatType, berths)) {
        refusal = texts::NoWishedBerth;
    }
    if (refusal) {
        OrderStepFailed(exchange, *refusal);
        return;
    }
    // PlaceOrder checks nothing itself, so every refusal has to be settled before this call.
    PlaceOrder(session, *account, *train, exchange.form.Get("choose_seats"), berths);
    Json(exchange,
         Envelope(true, JsonObject().Text("isAsync", "1").Bool("submitStatus", true).Done(), {}));
}

// Compares the form with what the session remembers from the earlier steps. The caller must have
// passed PageValid, because session.page is read without a test.
std::optional<std::string> Service::ConfirmRefusal(Session& session, const Train& train,
                                                   const FormFields& form) const {
    if (!session.checked || form.Get("key_check_isChange") != session.page->keyCheck) {
        return texts::StalePage;
    }
    // The texts must be exactly those CheckOrder accepted. The order is built from the stored
    // passengers, so a changed list must be refused rather than silently ignored.
    if (form.Get("passengerTicketStr") != session.checked->passengerTicketStr ||
        form.Get("oldPassengerStr") != session.checked->oldPassengerStr) {
        return texts::PassengerMismatch;
    }
    // Unlike QueueCount, this wants the page's own text back unchanged.
    if (form.Get("leftTicketStr") != session.page->leftTicketStr) {
        return texts::StaleBookingKey;
    }
    if (form.Get("train_location") != train.spec.locationCode ||
        !IsQueuePurpose(form.Get("purpose_codes"))) {
        return texts::BadParameters;
    }
    if (!SeatChoiceFits(form.Get("choose_seats"), session.checked->seatType,
                        session.checked->tickets.size())) {
        return texts::BadSeatChoice;
    }
    // seatDetailType: "000", or for 硬卧 the count of upper, middle and lower berths wished, at
    // most one per passenger; the passengers without a wish get any berth.
    const std::optional<BerthWish> berths = SeatPlan::ReadBerthWish(form.Get("seatDetailType"));
    if (!berths) {
        return texts::BadParameters;
    }
    if (SeatPlan::AsksBerths(*berths)) {
        if (session.checked->seatType != kHardSleeperCode) {
            return texts::NoBerthChoice;
        }
        // With two passengers, "111" asks for three berths and is refused, while "101" asks for
        // two and passes.
        if (static_cast<std::size_t>((*berths)[0] + (*berths)[1] + (*berths)[2]) >
            session.checked->tickets.size()) {
            return texts::BadParameters;
        }
    }
    return std::nullopt;
}

// Turns the checked passengers into a stored unpaid order. It needs session.checked to be set with
// at least one ticket and the tickets to be available; ConfirmQueue sees to both. The first
// passenger stands for the whole order in its info.
void Service::PlaceOrder(Session& session, Account& account, Train& train,
                         const std::string& chooseSeats, const BerthWish& berths) {
    const CheckedOrder& checked = *session.checked;
    const SysSeconds now = clock_.Now();
    const CheckedTicket& first = checked.tickets.front();
    Order order;
    order.info = OrderInfo{NewOrderNumber(),
                           account.userName,
                           first.passenger.name,
                           first.passenger.idNo,
                           train.spec.code,
                           ServiceClock::DateText(train.date),
                           train.fromCode,
                           train.toCode,
                           checked.seatType,
                           first.ticketType,
                           ServiceClock::DateTimeText(now),
                           ServiceClock::DateTimeText(now + paymentTime_),
                           "unpaid"};
    order.trainNo = train.spec.trainNo;
    order.departTime = train.spec.departTime;
    order.arriveTime = train.spec.arriveTime;
    order.fare = TrainTable::FareText(train, *FindSeatClass(checked.seatType));
    order.pollsLeft = waitPolls_;
    // A reference into the train's own table, so each pass of the loop lowers the stored count by
    // one sale.
    std::string& count = train.spec.seats[checked.seatType];
    std::vector<std::string> ticketTypes;
    for (const CheckedTicket& ticket : checked.tickets) {
        order.passengers.push_back(ticket.passenger);
        ticketTypes.push_back(ticket.ticketType);
        count = AfterSale(count);
    }
    // Has to follow the loop, because it seats the passengers already in the order and reads one
    // ticket type for each.
    SeatPassengers(order, ticketTypes, chooseSeats, berths);
    // Tells ReturnSeat that the count was lowered, so that cancelling raises it again.
    order.seatTaken = true;
    // From here on CheckOrder, QueueCount and ConfirmQueue turn this reservation away, so one
    // reservation cannot yield two orders. The order number is copied to the session before the
    // order is moved into the list.
    session.reservation->confirmed = true;
    session.queuedOrder = order.info.sequenceNo;
    orders_.push_back(std::move(order));
}

// Each call is one poll. With pollsLeft at 2, the first two calls answer waitTime 4 and count
// down, and the third hands out the order number.
void Service::WaitTime(Exchange& exchange) {
    Session& session = exchange.session;
    if (SignedIn(session) == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    if (!PageValid(exchange) || exchange.form.Get("tourFlag") != "dc") {
        Refuse(exchange, texts::StalePage);
        return;
    }
    Order* order = FindOrder(session.queuedOrder);
    std::string data;
    if (order == nullptr) {
        data = WaitData(-1, 0, "", texts::NoQueuedOrder);
    } else if (order->info.state != "unpaid" && order->info.state != "paid") {
        data = WaitData(-2, 0, "", texts::UnknownOrder);
    } else if (order->pollsLeft > 0) {
        --order->pollsLeft;
        data = WaitData(4, 1, "", "");
    } else {
        // Marks that the client has been told the number; OrderResult refuses the order until
        // then.
        order->numberIssued = true;
        data = WaitData(-1, 0, order->info.sequenceNo, "");
    }
    Json(exchange, Envelope(true, data, {}));
}

void Service::OrderResult(Exchange& exchange) {
    Session& session = exchange.session;
    const Account* account = SignedIn(session);
    if (account == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    if (!PageValid(exchange)) {
        Refuse(exchange, texts::StalePage);
        return;
    }
    const Order* order = FindOrder(exchange.form.Get("orderSequence_no"));
    // The number comes from the form, so ownership is checked here, and the wait must have been
    // polled to its end. Every failure gets the same answer, with submitStatus false inside a
    // failed envelope.
    if (order == nullptr || order->info.userName != account->userName || !order->numberIssued ||
        (order->info.state != "unpaid" && order->info.state != "paid")) {
        Json(exchange, Envelope(false, JsonObject().Bool("submitStatus", false).Done(),
                                {texts::UnknownOrder}));
        return;
    }
    // Closes the booking: without a page its token no longer passes PageValid, so repeating this
    // call is refused as a stale page. The order itself stays in the list.
    session.queuedOrder.clear();
    session.page.reset();
    Json(exchange, Envelope(true, JsonObject().Bool("submitStatus", true).Done(), {}));
}

}  // namespace lunvex::sim
