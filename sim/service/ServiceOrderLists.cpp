// The account's orders: the unfinished list, cancellation, the completed-order query, and the
// order records behind them.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "sim/service/JsonText.h"
#include "sim/service/RandomText.h"
#include "sim/service/SeatClasses.h"
#include "sim/service/Service.h"
#include "sim/service/ServicePages.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim {
namespace {

// Codes "2", "3" and "4" have their own names; every other code, an empty one included, falls
// through to 成人票.
std::string TicketTypeName(const std::string& code) {
    if (code == "2") {
        return "儿童票";
    }
    if (code == "3") {
        return "学生票";
    }
    return code == "4" ? "残军票" : "成人票";
}

// Turns a yuan text into hundredths with one decimal: "553.5" becomes 553.5 * 100 and is written
// "55350.0". A text that is no number leaves yuan at 0 and gives "0.0". Callers put the result in
// with Raw, so it must stay a bare JSON number.
std::string FenText(const std::string& fare) {
    double yuan = 0;
    std::from_chars(fare.data(), fare.data() + fare.size(), yuan);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", yuan * 100);
    return text;
}

// Minutes since midnight of an "HH:mm" text: "08:05" gives 8 * 60 + 5 = 485. A text that is not
// five characters long counts as midnight, and the separator itself is not checked.
int Minutes(std::string_view clock) {
    int hours = 0;
    int minutes = 0;
    if (clock.size() == 5) {
        std::from_chars(clock.data(), clock.data() + 2, hours);
        std::from_chars(clock.data() + 3, clock.data() + 5, minutes);
    }
    return hours * 60 + minutes;
}

// Running time from departure to arrival, taken round the clock so that a train may pass midnight.
// From 23:30 to 06:10 the difference is 370 - 1410 = -1040; adding 1440 gives 400 minutes, written
// "06:40". The inner remainder may be negative in C++, hence the addition and the second
// remainder. Equal times give "00:00", so a run of a full day or more loses its whole days.
std::string DurationBetween(std::string_view depart, std::string_view arrive) {
    const int minutes = ((Minutes(arrive) - Minutes(depart)) % 1440 + 1440) % 1440;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return text;
}

// Both times carry the fixed date 1970-01-01, so only their clock part means anything; the travel
// date is given by the ticket and the order around this object.
std::string StationTrain(const Order& order, const StationDirectory& stations) {
    const OrderInfo& info = order.info;
    return JsonObject()
        .Raw("trainDTO", JsonObject().Text("train_no", order.trainNo).Done())
        .Text("station_train_code", info.trainCode)
        .Text("from_station_telecode", info.fromTelecode)
        .Text("from_station_name", stations.NameOf(info.fromTelecode))
        .Text("start_time", "1970-01-01 " + order.departTime + ":00")
        .Text("to_station_telecode", info.toTelecode)
        .Text("to_station_name", stations.NameOf(info.toTelecode))
        .Text("arrive_time", "1970-01-01 " + order.arriveTime + ":00")
        .Done();
}

std::string PassengerOf(const Passenger& passenger) {
    return JsonObject()
        .Text("passenger_name", passenger.name)
        .Text("passenger_id_type_code", passenger.idTypeCode)
        .Text("passenger_id_type_name", passenger.idTypeName)
        .Text("passenger_id_no", passenger.idNo)
        .Text("total_times", "98")
        .Done();
}

// Ticket `index` and passenger `index` must belong together, which holds because SeatPassengers
// adds one ticket per passenger in passenger order. The flags and status texts follow from the
// order's state alone, so all tickets of an order change together when it is paid.
std::string TicketOf(const Order& order, std::size_t index, const StationDirectory& stations) {
    const OrderInfo& info = order.info;
    const OrderTicket& ticket = info.tickets[index];
    const bool unpaid = info.state == "unpaid";
    const SeatClass* seat = FindSeatClass(info.seatType);
    const std::string departs = info.trainDate + " " + order.departTime;
    // The ticket number is the order number, the ticket's place counted from 1, the coach and
    // "001". The second ticket of order E123456789 in a coach named "05" is E123456789205001; a
    // ticket without a coach simply lacks that part.
    return JsonObject()
        .Raw("stationTrainDTO", StationTrain(order, stations))
        .Raw("passengerDTO", PassengerOf(order.passengers[index]))
        .Text("ticket_no", info.sequenceNo + std::to_string(index + 1) + ticket.coach + "001")
        .Text("sequence_no", info.sequenceNo)
        .Text("batch_no", std::to_string(index + 1))
        .Text("train_date", info.trainDate + " 00:00:00")
        .Text("coach_no", ticket.coach)
        .Text("coach_name", ticket.coach)
        .Text("seat_no", ticket.seatName.substr(0, 4))
        .Text("seat_name", ticket.seatName)
        .Text("seat_flag", "0")
        .Text("seat_type_code", info.seatType)
        .Text("seat_type_name", seat == nullptr ? std::string() : std::string(seat->name))
        .Text("ticket_type_code", ticket.ticketType)
        .Text("ticket_type_name", TicketTypeName(ticket.ticketType))
        .Text("reserve_time", info.orderTime)
        .Text("limit_time", info.orderTime)
        .Text("lose_time", info.loseTime)
        .Text("pay_limit_time", info.loseTime)
        .Raw("ticket_price", FenText(order.fare))
        .Text("print_eticket_flag", "N")
        .Text("resign_flag", unpaid ? "4" : "1")
        .Text("return_flag", unpaid ? "N" : "Y")
        .Text("confirm_flag", "N")
        .Text("pay_mode_code", "Y")
        .Text("ticket_status_code", unpaid ? "i" : "a")
        .Text("ticket_status_name", unpaid ? "待支付" : "已支付")
        .Text("cancel_flag", unpaid ? "Y" : "N")
        .Number("amount_char", 0)
        .Text("trade_mode", "")
        .Text("start_train_date_page", departs)
        .Text("str_ticket_price_page", order.fare)
        .Text("come_go_traveller_ticket_page", "N")
        .Text("return_deliver_flag", "N")
        .Text("deliver_fee_char", "")
        .Bool("is_need_alert_flag", false)
        .Text("is_deliver", "N")
        .Text("dynamicProp", "")
        .Text("fee_char", "")
        .Text("insure_query_no", "")
        .Done();
}

// The fare of `count` tickets, as the service writes yuan ("553.5").
std::string FareTimes(const std::string& fare, std::size_t count) {
    // An unreadable fare leaves yuan at 0 and so gives "0.0". Three tickets at "553.5" give
    // "1660.5", and two give "1107.0": the decimal is written even when it is zero.
    double yuan = 0;
    std::from_chars(fare.data(), fare.data() + fare.size(), yuan);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", yuan * static_cast<double>(count));
    return text;
}

// Builds the record that both the unfinished list and the completed-order query return. It walks
// the tickets and reads the passenger with the same index, so an order needs at least as many
// passengers as tickets.
std::string OrderJson(const Order& order, const StationDirectory& stations) {
    const OrderInfo& info = order.info;
    const bool unpaid = info.state == "unpaid";
    const std::size_t count = info.tickets.size();
    std::vector<std::string> tickets;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        tickets.push_back(TicketOf(order, i, stations));
        names.push_back(order.passengers[i].name);
    }
    // A single ticket keeps the fare text exactly as stored; only several tickets go through
    // FareTimes. Two at "553.5" make the total "1107.0", which FenText then writes as 110700.0 for
    // ticket_price_all.
    const std::string total = count == 1 ? order.fare : FareTimes(order.fare, count);
    return JsonObject()
        .Text("sequence_no", info.sequenceNo)
        .Text("order_date", info.orderTime)
        .Number("ticket_totalnum", static_cast<long long>(count))
        .Raw("ticket_price_all", FenText(total))
        .Text("cancel_flag", unpaid ? "Y" : "N")
        .Text("resign_flag", unpaid ? "4" : "1")
        .Text("return_flag", unpaid ? "N" : "Y")
        .Text("print_eticket_flag", "N")
        .Text("pay_flag", unpaid ? "Y" : "N")
        .Text("pay_resign_flag", "N")
        .Text("confirm_flag", "N")
        .Raw("tickets", JoinArray(tickets))
        .Text("reserve_flag_query", "p")
        .Text("if_show_resigning_info", "N")
        .Text("recordCount", std::to_string(count))
        .Text("isNeedSendMailAndMsg", "N")
        .Raw("array_passser_name_page", TextArray(names))
        .Raw("from_station_name_page", TextArray({stations.NameOf(info.fromTelecode)}))
        .Raw("to_station_name_page", TextArray({stations.NameOf(info.toTelecode)}))
        .Text("start_train_date_page", info.trainDate + " " + order.departTime)
        .Text("start_time_page", order.departTime)
        .Text("arrive_time_page", order.arriveTime)
        .Text("train_code_page", info.trainCode)
        .Text("ticket_total_price_page", total)
        .Text("come_go_traveller_order_page", "N")
        .Text("canOffLinePay", "N")
        .Text("if_deliver", "N")
        .Text("insure_query_no", "")
        .Done();
}

// True only when the whole text is a number from low to high: an empty text, trailing characters
// and overflow all fail. `value` may already hold an out-of-range number when the answer is false,
// so callers must not use it then.
bool ReadIndex(const std::string& text, int low, int high, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           value >= low && value <= high;
}

}  // namespace

// The page a browser opens to pay; like every page of the account, it needs a signed-in session.
void Service::UnfinishedOrdersPage(Exchange& exchange) {
    // A browser page sends the visitor to the sign-in page, where the JSON calls below answer with
    // a refusal instead.
    const Account* account = SignedIn(exchange.session);
    if (account == nullptr) {
        Redirect(exchange, "/otn/login/init");
        return;
    }
    std::vector<UnpaidOrderLine> lines;
    for (const Order& order : orders_) {
        const OrderInfo& info = order.info;
        if (info.userName != account->userName || info.state != "unpaid") {
            continue;
        }
        std::string names;
        for (const Passenger& passenger : order.passengers) {
            names += (names.empty() ? "" : "、") + passenger.name;
        }
        const std::size_t count = info.tickets.size();
        lines.push_back({info.sequenceNo, info.trainCode, info.trainDate + " " + order.departTime,
                         stations_.NameOf(info.fromTelecode), stations_.NameOf(info.toTelecode),
                         names, count == 1 ? order.fare : FareTimes(order.fare, count),
                         info.loseTime});
    }
    Html(exchange, UnfinishedOrdersPageHtml(lines));
}

// Lists the user's own unpaid orders in the order they were stored. With none, the envelope gets
// an empty data text rather than an object holding an empty list.
void Service::UnfinishedOrders(Exchange& exchange) {
    const Account* account = SignedIn(exchange.session);
    if (account == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    std::vector<std::string> listed;
    for (const Order& order : orders_) {
        if (order.info.userName == account->userName && order.info.state == "unpaid") {
            listed.push_back(OrderJson(order, stations_));
        }
    }
    if (listed.empty()) {
        Json(exchange, Envelope(true, "", {}));
        return;
    }
    Json(exchange,
         Envelope(true,
                  JsonObject().Raw("orderDBList", JoinArray(listed)).Text("to_page", "db").Done(),
                  {}));
}

void Service::CancelOrder(Exchange& exchange) {
    const Account* account = SignedIn(exchange.session);
    if (account == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    Order* order = FindOrder(exchange.form.Get("sequence_no"));
    // An unknown number, another user's order and an order no longer unpaid all get the same
    // answer, so the reply does not tell whether a foreign order exists. Demanding "unpaid" also
    // keeps a second cancellation from returning the same seats twice.
    if (exchange.form.Get("cancel_flag") != "cancel_order" || order == nullptr ||
        order->info.userName != account->userName || order->info.state != "unpaid") {
        Refuse(exchange, texts::UnknownOrder);
        return;
    }
    // The record stays in orders_ and only changes state. Its number therefore remains taken for
    // NewOrderNumber, and WaitTime can still find it and report the failure.
    order->info.state = "cancelled";
    ReturnSeat(*order);
    Json(exchange, Envelope(true, JsonObject().Text("existError", "N").Done(), {}));
}

void Service::CompletedOrders(Exchange& exchange) {
    const Account* account = SignedIn(exchange.session);
    if (account == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    const FormFields& form = exchange.form;
    const auto start = ServiceClock::ParseDate(form.Get("queryStartDate"));
    const auto end = ServiceClock::ParseDate(form.Get("queryEndDate"));
    const std::string type = form.Get("queryType");
    const std::string where = form.Get("query_where");
    int pageIndex = 0;
    int pageSize = 0;
    // The short-circuit order matters: the dates are compared only once both are known to have
    // parsed. Page numbers start at 0, and a page holds 1 to 100 orders.
    if (!start || !end || *end < *start || (type != "1" && type != "2") ||
        (where != "G" && where != "H") || !ReadIndex(form.Get("pageIndex"), 0, 100000, pageIndex) ||
        !ReadIndex(form.Get("pageSize"), 1, 100, pageSize)) {
        Refuse(exchange, texts::BadParameters);
        return;
    }
    const std::string today = DateFromToday(0);
    std::vector<const Order*> found;
    for (const Order& order : orders_) {
        // Type "1" filters by the day the order was made, the first ten characters of its
        // date-time; type "2" filters by the travel date.
        const std::string day =
            type == "1" ? order.info.orderTime.substr(0, 10) : order.info.trainDate;
        // Year-first dates with fixed widths sort as text just as they do as dates, so plain
        // string comparison is enough here and below. A train leaving today does not count as
        // travelled: it is listed under "G", and under "H" from tomorrow.
        const bool travelled = order.info.trainDate < today;
        if (order.info.userName == account->userName && order.info.state == "paid" &&
            day >= ServiceClock::DateText(*start) && day <= ServiceClock::DateText(*end) &&
            travelled == (where == "H")) {
            found.push_back(&order);
        }
    }
    // Newest first, again by comparing texts. Orders made in the same second keep their stored
    // order, so that paging through them gives the same sequence on each request.
    std::stable_sort(found.begin(), found.end(), [](const Order* a, const Order* b) {
        return a->info.orderTime > b->info.orderTime;
    });
    std::vector<std::string> page;
    // Page 2 with a size of 8 starts at index 16. A page past the end yields no orders, and the
    // list is then left out, while order_total_number still counts all matches.
    for (std::size_t i = static_cast<std::size_t>(pageIndex) * pageSize;
         i < found.size() && page.size() < static_cast<std::size_t>(pageSize); ++i) {
        page.push_back(OrderJson(*found[i], stations_));
    }
    JsonObject data;
    if (!page.empty()) {
        data.Raw("OrderDTODataList", JoinArray(page));
    }
    data.Text("order_total_number", std::to_string(found.size()));
    Json(exchange, Envelope(true, data.Done(), {}));
}

// One unpaid order blocks the user from starting another: SubmitOrder asks this first, and
// ConfirmQueue asks again because an order may have been added in between.
bool Service::HasUnpaidOrder(const std::string& userName) const {
    return std::any_of(orders_.begin(), orders_.end(), [&](const Order& order) {
        return order.info.userName == userName && order.info.state == "unpaid";
    });
}

// An empty number matches nothing, which WaitTime relies on when the session has no queued order,
// and AddUnpaidOrder when no order was added. The pointer leads to the stored record itself, so
// changes made through it last.
Order* Service::FindOrder(const std::string& sequenceNo) {
    for (Order& order : orders_) {
        if (!sequenceNo.empty() && order.info.sequenceNo == sequenceNo) {
            return &order;
        }
    }
    return nullptr;
}

// Undoes a booking in two places: the berths or seats in the seat plan, and the train's count for
// the class. The "date|train" key must be built just as SeatPassengers builds it, or the places
// would be looked for under another train.
void Service::ReturnSeat(const Order& order) {
    seatPlan_.Give(order.info.trainDate + "|" + order.info.trainCode, order.info.seatType,
                   order.places);
    const auto date = ServiceClock::ParseDate(order.info.trainDate);
    Train* train = date ? trains_.Find(*date, order.info.trainCode) : nullptr;
    // Only PlaceOrder sets seatTaken, because only it lowers the count. Orders put in by
    // AddCompletedOrder hold places but never reduced the count, so raising it for them would
    // create tickets.
    if (train == nullptr || !order.seatTaken) {
        return;
    }
    const auto count = train->spec.seats.find(order.info.seatType);
    // One step up per ticket, mirroring the one AfterSale per passenger in PlaceOrder.
    for (std::size_t i = 0; i < order.info.tickets.size(); ++i) {
        if (count != train->spec.seats.end() && HasSeatClass(count->second)) {
            count->second = AfterReturn(count->second);
        }
    }
}

// Draws "E" and nine digits until no stored order, cancelled ones included, has that number.
// Nothing is reserved here: the number is taken only once the caller has stored the order.
std::string Service::NewOrderNumber() {
    std::string number;
    do {
        number = "E" + RandomDigits(9);
    } while (FindOrder(number) != nullptr);
    return number;
}

// Needs the order's train, date, class and passengers filled in beforehand, and a ticket type for
// each passenger. Places are handed out by index; when the plan gives fewer than there are
// passengers, say two for three, the third keeps an empty coach and 无座.
void Service::SeatPassengers(Order& order, const std::vector<std::string>& ticketTypes,
                             const std::string& chooseSeats, const BerthWish& berths) {
    const OrderInfo& info = order.info;
    order.places = seatPlan_.Take(info.trainDate + "|" + info.trainCode, info.seatType,
                                  order.passengers.size(), chooseSeats, berths);
    for (std::size_t i = 0; i < order.passengers.size(); ++i) {
        const Passenger& passenger = order.passengers[i];
        OrderTicket ticket{passenger.name, passenger.idNo, ticketTypes[i], "", "无座"};
        if (i < order.places.size()) {
            ticket.coach = SeatPlan::CoachName(order.places[i]);
            ticket.seatName = SeatPlan::SeatName(info.seatType, order.places[i]);
        }
        order.info.tickets.push_back(ticket);
    }
}

// Puts a paid order straight into the records, past the booking steps. An unknown user, an unknown
// seat class or an unreadable date gives an empty string and stores nothing.
std::string Service::AddCompletedOrder(const std::string& userName,
                                       const CompletedOrderSpec& spec) {
    std::lock_guard lock(mutex_);
    const SeatClass* seat = FindSeatClass(spec.seatType);
    if (!accounts_.contains(userName) || seat == nullptr ||
        !ServiceClock::ParseDate(spec.trainDate)) {
        return {};
    }
    // An empty order time means now; a given one that does not parse ends the call just below.
    const auto ordered =
        spec.orderTime.empty() ? clock_.Now() : ServiceClock::ParseDateTime(spec.orderTime);
    if (!ordered) {
        return {};
    }
    // A scratch train that exists only to price the ticket: FareText takes a Train, and of this
    // one only the duration is filled in.
    Train train;
    train.spec.duration = DurationBetween(spec.departTime, spec.arriveTime);
    Order order;
    order.info = OrderInfo{NewOrderNumber(),
                           userName,
                           spec.passenger.name,
                           spec.passenger.idNo,
                           spec.trainCode,
                           spec.trainDate,
                           spec.fromTelecode,
                           spec.toTelecode,
                           spec.seatType,
                           spec.ticketType,
                           ServiceClock::DateTimeText(*ordered),
                           ServiceClock::DateTimeText(*ordered + std::chrono::minutes(30)),
                           "paid"};
    order.passengers.push_back(spec.passenger);
    order.passengers.insert(order.passengers.end(), spec.fellowPassengers.begin(),
                            spec.fellowPassengers.end());
    // Runs after all passengers are in, since it seats those it finds in the order. The one ticket
    // type of the spec is repeated for each of them.
    SeatPassengers(order, std::vector<std::string>(order.passengers.size(), spec.ticketType), "");
    order.trainNo = TrainTable::DefaultTrainNo(spec.trainCode);
    order.departTime = spec.departTime;
    order.arriveTime = spec.arriveTime;
    order.fare = TrainTable::FareText(train, *seat);
    orders_.push_back(order);
    return order.info.sequenceNo;
}

// The order is first stored as paid and then switched. The lock is taken only after
// AddCompletedOrder returns, because that call locks the same mutex itself. When it refused, the
// number is empty, FindOrder finds nothing and the empty string is passed on.
std::string Service::AddUnpaidOrder(const std::string& userName, const CompletedOrderSpec& spec) {
    const std::string number = AddCompletedOrder(userName, spec);
    std::lock_guard lock(mutex_);
    if (Order* order = FindOrder(number)) {
        order->info.state = "unpaid";
    }
    return number;
}

}  // namespace lunvex::sim
