#pragma once
// Grab-list rows for tests, built as typed requests: the booking dialog's usual row (张三, an
// adult ticket, G101 from 北京南 to 上海虹桥, 二等座), changed where a test cares.

#include <array>
#include <string>
#include <vector>

#include "client/Records.h"
#include "client/Station.h"
#include "client/TicketType.h"
#include "grab/GrabListModel.h"
#include "grab/GrabRequest.h"
#include "support/TestDate.h"
#include "util/TravelDate.h"

namespace lunvex::testing {

// A passenger as the account lists them, with a second-generation ID card (type "1").
inline PassengerRecord Passenger(const std::string& name, const std::string& idNo,
                                 const std::string& typeCode = "1",
                                 const std::string& typeName = "成人") {
    PassengerRecord passenger;
    passenger.passenger_name = name;
    passenger.passenger_type = typeCode;
    passenger.passenger_type_name = typeName;
    passenger.passenger_id_type_code = "1";
    passenger.passenger_id_type_name = "二代身份证";
    passenger.passenger_id_no = idNo;
    return passenger;
}

struct RowSpec {
    std::string train = "G101";
    Station from{"北京南", "VNP"};
    Station to{"上海虹桥", "AOH"};
    std::string date = "2024-05-01";  // as a test writes it; the request holds the date
    PassengerRecord passenger = Passenger("张三", "110101199001011234");
    TicketType ticketType = TicketType::kAdult;
    std::vector<SeatWish> seats{{"二等座", ""}};
};

// The simulated account's passengers: 0 张三, 1 李四 (a student), 2 王五.
inline RowSpec ForAccountPassenger(RowSpec spec, int passenger) {
    static const std::array<PassengerRecord, 3> kPassengers{
        Passenger("张三", "110101199001011234"),
        Passenger("李四", "110101200501012345", "3", "学生"),
        Passenger("王五", "110101199001015678"),
    };
    spec.passenger = kPassengers.at(static_cast<std::size_t>(passenger));
    return spec;
}

// The row's request.
inline GrabRequest MakeRow(const RowSpec& spec) {
    GrabRequest request;
    request.passenger = spec.passenger;
    request.ticketType = spec.ticketType;
    request.from = spec.from;
    request.to = spec.to;
    request.travelDate = TestDate(spec.date);
    request.trainCode = spec.train;
    request.seats = spec.seats;
    return request;
}

// The request of a journey's first traveller on its first alternative: for a journey of one
// request, that request.
inline GrabRequest RequestOf(const GrabListRow& row) {
    return AlternativeRequests(row.journey, ListedAlternatives(row.journey).front()).front();
}

// The trip an order of the row's traveller holds: "张三：5月1日 G101 北京南→上海虹桥 二等座".
inline std::string TripOf(const RowSpec& spec, const std::string& seatClass = "二等座") {
    return spec.passenger.passenger_name + "：" + MonthDayText(*ReadDateText(spec.date)) + " " +
           spec.train + " " + spec.from.name + "→" + spec.to.name + " " + seatClass;
}

// The log's line of that trip once the order is placed, after the travellers' lines.
inline std::string TripLine(const RowSpec& spec, const std::string& seatClass = "二等座",
                            const std::string& orderId = "E123456789") {
    return "已下单 " + TripOf(spec, seatClass) + "，订单号：" + orderId + "\r\n";
}

}  // namespace lunvex::testing
