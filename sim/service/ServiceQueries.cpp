// The remaining-ticket query, the booking page and the passenger list.
#include <algorithm>
#include <array>

#include "sim/service/JsonText.h"
#include "sim/service/RandomText.h"
#include "sim/service/SeatClasses.h"
#include "sim/service/Service.h"
#include "sim/service/ServicePages.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim {
namespace {

constexpr std::size_t kTrainFields = 47;

// Gives the day as yyyyMMdd by removing the hyphens from the clock's date text.
std::string CompactDate(std::chrono::sys_days date) {
    std::string text = ServiceClock::DateText(date);
    std::erase(text, '-');
    return text;
}

// The count text at each position 20-32 of the train text.
void PutSeatCounts(const Train& train, std::array<std::string, kTrainFields>& fields) {
    for (const SeatClass& seat : AllSeatClasses()) {
        const auto count = train.spec.seats.find(std::string(seat.code));
        std::string& field = fields[static_cast<std::size_t>(seat.position)];
        // Only an empty field is filled, so when two seat classes share a position, the first one
        // in AllSeatClasses order that the train lists with a non-empty count wins. The position
        // is used as an index without a check and must stay below kTrainFields.
        if (count != train.spec.seats.end() && field.empty()) {
            field = count->second;
        }
    }
}

// Lists the codes of the classes that the train has and whose count passes HasSeatClass, in
// AllSeatClasses order. TicketInfoFor applies the same test in the same order, so the query result
// and the booking page name the same seats; change both together.
std::string SeatCodes(const Train& train) {
    std::string codes;
    for (const SeatClass& seat : AllSeatClasses()) {
        const auto count = train.spec.seats.find(std::string(seat.code));
        if (count != train.spec.seats.end() && HasSeatClass(count->second)) {
            codes += seat.code;
        }
    }
    return codes;
}

std::string OpeningText(const SaleCalendar& sales, std::string_view telecode) {
    const auto time = static_cast<int>(sales.SaleTimeOf(telecode).count());
    return texts::OpensForSaleAt(time / 60, time % 60);
}

// Puts a bar before every field but the first, and keeps empty ones: "a", "" and "b" give "a||b".
// The values must not contain a bar themselves, or all later positions would shift.
std::string JoinFields(const std::array<std::string, kTrainFields>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            text += '|';
        }
        text += fields[i];
    }
    return text;
}

// `index` counts from zero but the code sent counts from one: the first of three passengers gets
// code "1", index_id "0" and recordCount "3".
std::string PassengerJson(const Passenger& passenger, std::size_t index, std::size_t count) {
    JsonObject json;
    json.Text("code", std::to_string(index + 1))
        .Text("passenger_name", passenger.name)
        .Text("sex_code", passenger.sexCode);
    // For any other sex code the sex_name key is left out altogether rather than sent empty.
    if (passenger.sexCode == "M" || passenger.sexCode == "F") {
        json.Text("sex_name", passenger.sexCode == "M" ? "男" : "女");
    }
    return json.Text("born_date", "1990-01-01 00:00:00")
        .Text("country_code", "CN")
        .Text("passenger_id_type_code", passenger.idTypeCode)
        .Text("passenger_id_type_name", passenger.idTypeName)
        .Text("passenger_id_no", passenger.idNo)
        .Text("passenger_type", passenger.type)
        .Text("passenger_flag", "0")
        .Text("passenger_type_name", passenger.typeName)
        .Text("mobile_no", passenger.mobile)
        .Text("phone_no", passenger.phone)
        .Text("email", passenger.email)
        .Text("address", "")
        .Text("postalcode", "")
        .Text("first_letter", "")
        .Text("recordCount", std::to_string(count))
        .Text("total_times", "99")
        .Text("index_id", std::to_string(index))
        .Done();
}

}  // namespace

std::optional<std::string> Service::QueryRefusal(const FormFields& query) const {
    const auto date = ServiceClock::ParseDate(query.Get("leftTicketDTO.train_date"));
    const std::string purpose = query.Get("purpose_codes");
    if (!date || query.Get("leftTicketDTO.from_station").empty() ||
        query.Get("leftTicketDTO.to_station").empty() ||
        (purpose != "ADULT" && purpose != "0X00")) {
        return texts::BadParameters;
    }
    if (*date < clock_.Today()) {
        return texts::NotInPresale;
    }
    return std::nullopt;
}

bool Service::QueryOnSale(std::chrono::sys_days date, std::string_view fromQuery,
                          const std::vector<const Train*>& trains) const {
    const SysSeconds now = clock_.Now();
    if (trains.empty()) {
        return sales_.OnSale(date, fromQuery, now);
    }
    return std::any_of(trains.begin(), trains.end(), [&](const Train* train) {
        return sales_.OnSale(date, train->fromCode, now);
    });
}

void Service::QueryTickets(Exchange& exchange) {
    const auto now = QueryLimiter::Clock::now();
    if (queryLimiter_.Throttled(exchange.request.peerAddress, now)) {
        Redirect(exchange, "/otn/view/error.html");
        return;
    }
    if (const auto refusal = QueryRefusal(exchange.form)) {
        Refuse(exchange, *refusal);
        return;
    }
    const auto date = *ServiceClock::ParseDate(exchange.form.Get("leftTicketDTO.train_date"));
    const std::string from = exchange.form.Get("leftTicketDTO.from_station");
    const std::string to = exchange.form.Get("leftTicketDTO.to_station");
    const std::vector<const Train*> trains = trains_.Between(date, from, to);
    if (!QueryOnSale(date, from, trains)) {
        Refuse(exchange, texts::NotInPresale);
        return;
    }
    std::vector<std::string> results;
    JsonObject names;
    std::vector<std::string> named;
    for (const Train* train : trains) {
        results.push_back(TrainText(stockCache_.Shown(*train, now), from, to));
        for (const std::string& code : {train->fromCode, train->toCode}) {
            if (std::find(named.begin(), named.end(), code) == named.end()) {
                named.push_back(code);
                names.Text(code, stations_.NameOf(code));
            }
        }
    }
    const std::string data = JsonObject()
                                 .Text("flag", "1")
                                 .Raw("map", names.Done())
                                 .Raw("result", TextArray(results))
                                 .Done();
    Json(exchange, Envelope(true, data, {}));
}

std::string Service::TrainText(const Train& train, std::string_view fromQuery,
                               std::string_view toQuery) const {
    const std::string date = ServiceClock::DateText(train.date);
    std::array<std::string, kTrainFields> fields;
    // On its opening day, before its station's sale time, a train is listed but not sold.
    const bool open = sales_.OnSale(train.date, train.fromCode, clock_.Now());
    if (train.spec.canBuy && open) {
        fields[0] = keys_.Issue(BookingKey{date, train.spec.code, std::string(fromQuery),
                                           std::string(toQuery), clock_.Now()});
    }
    fields[1] = !train.spec.canBuy ? "暂停发售"
                : open             ? "预订"
                                   : OpeningText(sales_, train.fromCode);
    fields[2] = train.spec.trainNo;
    fields[3] = train.spec.code;
    fields[4] = fields[6] = train.fromCode;
    fields[5] = fields[7] = train.toCode;
    fields[8] = train.spec.departTime;
    fields[9] = train.spec.arriveTime;
    fields[10] = train.spec.duration;
    fields[11] = !train.spec.canBuy ? "N" : open ? "Y" : "IS_TIME_NOT_BUY";
    fields[12] = TrainTable::TicketCode(train);
    fields[13] = CompactDate(train.date);
    fields[14] = "3";
    fields[15] = train.spec.locationCode;
    fields[16] = "01";
    fields[17] = "02";
    fields[18] = "1";
    fields[19] = "0";
    PutSeatCounts(train, fields);
    fields[35] = SeatCodes(train);
    fields[34] = fields[35].empty() ? std::string() : fields[35] + "0";
    fields[36] = "0";
    fields[37] = train.spec.takesWaitlist ? "1" : "0";
    // What today's rows carry further, none of it read by the client.
    fields[38] = "0";
    fields[40] = fields[34];
    fields[41] = "0";
    fields[42] = "CHN,CHN";
    fields[46] = "0";
    return JoinFields(fields);
}

// Each load makes a new token and key and replaces the session's page, so the values of a page
// opened earlier are no longer held. A page is also served when nothing is reserved, with its
// ticket form null.
void Service::InitDc(Exchange& exchange) {
    Session& session = exchange.session;
    if (SignedIn(session) == nullptr) {
        Redirect(exchange, "/otn/login/init");
        return;
    }
    BookingPage page{RandomHex(32, false), RandomHex(56, true), {}};
    // An order check belongs to the page it was made on, so it is dropped when a new page is
    // handed out.
    session.checked.reset();
    const Train* train = ReservedTrain(session);
    std::optional<TicketInfo> info;
    // Reading the reservation here relies on ReservedTrain returning null when the session has
    // none. A confirmed reservation counts as no train.
    if (train != nullptr && !session.reservation->confirmed) {
        info = TicketInfoFor(*train, *session.reservation, page);
        page.leftTicketStr = info->leftTicketStr;
    }
    // Stored only after leftTicketStr is filled in, so the session remembers exactly the values
    // that the page sent below carries.
    session.page = page;
    Html(exchange, BookingPageHtml(page.token, info ? &*info : nullptr));
}

TicketInfo Service::TicketInfoFor(const Train& train, const Reservation& reservation,
                                  const BookingPage& page) const {
    TicketInfo info;
    info.keyCheck = page.keyCheck;
    info.leftTicketStr = TrainTable::TicketCode(train);
    info.trainDateMillis = ServiceClock::MidnightMillis(train.date);
    info.trainDate = ServiceClock::DateText(train.date);
    info.trainCode = train.spec.code;
    info.trainNo = train.spec.trainNo;
    info.fromCode = train.fromCode;
    info.fromName = stations_.NameOf(train.fromCode);
    info.toCode = train.toCode;
    info.toName = stations_.NameOf(train.toCode);
    info.departTime = train.spec.departTime;
    info.arriveTime = train.spec.arriveTime;
    info.duration = train.spec.duration;
    info.location = train.spec.locationCode;
    // Anything other than "0X00" is written as "00", so a reservation made with "ADULT" shows
    // "00".
    info.purposeCodes = reservation.purposeCodes == "0X00" ? "0X00" : "00";
    for (const SeatClass& seat : AllSeatClasses()) {
        const auto count = train.spec.seats.find(std::string(seat.code));
        if (count != train.spec.seats.end() && HasSeatClass(count->second)) {
            info.seats.push_back({std::string(seat.code), std::string(seat.name),
                                  TrainTable::FareText(train, seat), count->second});
        }
    }
    return info;
}

void Service::PassengerList(Exchange& exchange) {
    const Account* account = SignedIn(exchange.session);
    if (account == nullptr) {
        Refuse(exchange, texts::NotSignedIn);
        return;
    }
    std::vector<std::string> passengers;
    // The total is passed along with every passenger because each entry repeats it as recordCount.
    for (std::size_t i = 0; i < account->passengers.size(); ++i) {
        passengers.push_back(PassengerJson(account->passengers[i], i, account->passengers.size()));
    }
    const std::string data =
        JsonObject()
            .Text("notify_for_gat", "")
            .Bool("isExist", true)
            .Text("exMsg", "")
            .Raw("two_isOpenClick", TextArray({"93", "95", "97", "99"}))
            .Raw("other_isOpenClick", TextArray({"91", "93", "98", "99", "95", "97"}))
            .Raw("normal_passengers", JoinArray(passengers))
            .Raw("dj_passengers", "[]")
            .Done();
    Json(exchange, Envelope(true, data, {}));
}

void Service::QueryPage(Exchange& exchange) {
    Html(exchange, QueryPageHtml(stations_.ScriptSource()));
}

// Only the script the query page names is served: the other form's name is unknown.
void Service::StationListScript(Exchange& exchange) {
    const std::string& query = exchange.request.query;
    if (exchange.request.path + (query.empty() ? "" : "?" + query) != stations_.ScriptSource()) {
        exchange.reply.status = 404;
        Html(exchange, ErrorPage(404));
        return;
    }
    exchange.reply.AddHeader("Content-Type", "application/javascript;charset=UTF-8");
    exchange.reply.body = stations_.ListScript();
}

void Service::ThrottlePage(Exchange& exchange) {
    Html(exchange, ThrottledPage());
}

// Changes the limit while holding mutex_, as the setters below do for their members; the request
// handlers in this file take no lock of their own.
void Service::SetQueryLimit(const QueryLimit& limit) {
    std::lock_guard lock(mutex_);
    queryLimiter_.Set(limit);
}

void Service::SetStockLag(std::chrono::milliseconds lag) {
    std::lock_guard lock(mutex_);
    stockCache_.SetLag(lag);
}

void Service::PutStation(const std::string& telecode, const std::string& name,
                         const std::string& pinyin, const std::string& initials) {
    std::lock_guard lock(mutex_);
    stations_.Put(telecode, name, pinyin, initials);
}

// The string is returned by value and built before the guard unlocks, so a later PutStation cannot
// change what the caller holds.
std::string Service::StationListVersion() const {
    std::lock_guard lock(mutex_);
    return stations_.Version();
}

void Service::SetStationListForm(StationListForm form) {
    std::lock_guard lock(mutex_);
    stations_.SetForm(form);
}

void Service::SetStationListInGbk(bool gbk) {
    std::lock_guard lock(mutex_);
    stations_.SetGbk(gbk);
}

}  // namespace lunvex::sim
