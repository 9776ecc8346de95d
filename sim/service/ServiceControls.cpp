// The simulator's own controls, for tests that drive a standalone simulator over HTTPS:
//   GET /sim/sale?presaleDays=N&saleTime=HH:MM&station=CODE&date=yyyy-MM-dd
//       sets the presale period (1 to 365 days) and a sale time: the station's own with
//       station, else the common one; each part may be left out. Answers
//       {"set":…,"presaleDays":N,"saleTime":"HH:MM"} and, with a date, "opensAt" (service time)
//       for the station (the common sale time without one). Nothing is set when a value is bad.
//   GET /sim/clock?advance=S or ?offset=S
//       moves service time S seconds forward, or runs it S seconds off the machine's clock;
//       answers {"set":…,"now":"yyyy-MM-dd HH:mm:ss"}.
//   GET /sim/order/pay?sequenceNo=E…
//       pays an unpaid order, as the payment page would; answers {"paid":…}.
#include <charconv>

#include "sim/service/JsonText.h"
#include "sim/service/Service.h"

namespace lunvex::sim {
namespace {

std::optional<long long> WholeNumber(const std::string& text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string Service::SaleControlRefusal(const FormFields& form) const {
    if (form.Has("presaleDays")) {
        const auto days = WholeNumber(form.Get("presaleDays"));
        if (!days || *days < 1 || *days > SaleCalendar::kLongestPresale) {
            return "presaleDays";
        }
    }
    if (form.Has("saleTime") && !SaleCalendar::ParseClock(form.Get("saleTime"))) {
        return "saleTime";
    }
    if (form.Has("date") && !ServiceClock::ParseDate(form.Get("date"))) {
        return "date";
    }
    return {};
}

void Service::SaleControl(Exchange& exchange) {
    const FormFields& form = exchange.form;
    const std::string refusal = SaleControlRefusal(form);
    const std::string station = form.Get("station");
    if (refusal.empty() && form.Has("presaleDays")) {
        sales_.SetPresaleDays(static_cast<int>(*WholeNumber(form.Get("presaleDays"))));
    }
    if (refusal.empty() && form.Has("saleTime")) {
        const auto time = *SaleCalendar::ParseClock(form.Get("saleTime"));
        if (station.empty()) {
            sales_.SetSaleTime(time);
        } else {
            sales_.SetStationSaleTime(station, time);
        }
    }
    JsonObject reply;
    reply.Bool("set", refusal.empty())
        .Number("presaleDays", sales_.PresaleDays())
        .Text("saleTime", SaleCalendar::ClockText(sales_.SaleTimeOf(station)));
    if (!refusal.empty()) {
        reply.Text("refused", refusal);
    } else if (form.Has("date")) {
        const auto date = *ServiceClock::ParseDate(form.Get("date"));
        reply.Text("opensAt", ServiceClock::DateTimeText(sales_.OpeningOf(date, station)));
    }
    Json(exchange, reply.Done());
}

void Service::ClockControl(Exchange& exchange) {
    const FormFields& form = exchange.form;
    const auto advance = WholeNumber(form.Get("advance"));
    const auto offset = WholeNumber(form.Get("offset"));
    const bool set =
        form.Has("advance") != form.Has("offset") && (advance ? *advance >= 0 : offset.has_value());
    if (set && advance) {
        clock_.Advance(std::chrono::seconds(*advance));
    } else if (set) {
        clock_.SetOffset(std::chrono::seconds(*offset));
    }
    Json(
        exchange,
        JsonObject().Bool("set", set).Text("now", ServiceClock::DateTimeText(clock_.Now())).Done());
}

void Service::PayControl(Exchange& exchange) {
    Order* order = FindOrder(exchange.form.Get("sequenceNo"));
    const bool paid = order != nullptr && order->info.state == "unpaid";
    if (paid) {
        order->info.state = "paid";
    }
    Json(exchange, JsonObject().Bool("paid", paid).Done());
}

bool Service::SellBerths(const std::string& date, const std::string& trainCode,
                         const std::string& seatType, int berth) {
    const auto day = ServiceClock::ParseDate(date);
    std::lock_guard lock(mutex_);
    if (!day || trains_.Find(*day, trainCode) == nullptr ||
        !SeatPlan::RowLetters(seatType).empty() || berth < 0 ||
        berth >= SeatPlan::PlacesPerRow(seatType)) {
        return false;
    }
    const std::string train = ServiceClock::DateText(*day) + "|" + trainCode;
    for (int coach = 1; coach <= SeatPlan::kCoaches; ++coach) {
        for (int row = 1; row <= SeatPlan::kRows; ++row) {
            seatPlan_.Occupy(train, seatType, SeatPlace{coach, row, berth});
        }
    }
    return true;
}

void Service::SetPresaleDays(int days) {
    std::lock_guard lock(mutex_);
    sales_.SetPresaleDays(days);
}

void Service::SetSaleTime(std::chrono::minutes afterMidnight) {
    std::lock_guard lock(mutex_);
    sales_.SetSaleTime(afterMidnight);
}

void Service::SetStationSaleTime(const std::string& telecode, std::chrono::minutes afterMidnight) {
    std::lock_guard lock(mutex_);
    sales_.SetStationSaleTime(telecode, afterMidnight);
}

std::string Service::SaleOpening(const std::string& date, const std::string& telecode) const {
    const auto day = ServiceClock::ParseDate(date);
    std::lock_guard lock(mutex_);
    return day ? ServiceClock::DateTimeText(sales_.OpeningOf(*day, telecode)) : std::string();
}

}  // namespace lunvex::sim
