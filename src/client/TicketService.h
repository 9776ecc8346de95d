#pragma once
// The ticketing service as grabbing, away mode and the orders page use it: the grab query, the
// user check, the steps of one order in the order an attempt runs them, and the unfinished-order
// list. Each operation takes typed values and answers its value or a ServiceError whose kind the
// reader of the reply decided; the literals the service expects in a step are the client's
// business, not the caller's. TicketClient talks to the service; the engine's tests script
// another implementation.

#include <optional>
#include <string>
#include <vector>

#include "client/OrderPassengers.h"
#include "client/PaymentDetails.h"
#include "client/Records.h"
#include "client/SeatClasses.h"
#include "client/ServiceError.h"
#include "client/SessionState.h"
#include "client/Station.h"
#include "util/TravelDate.h"

namespace lunvex {

// The remaining-ticket query for one journey.
struct TrainQuery {
    TravelDate travelDate{};
    Station from;
    Station to;
    bool student = false;  // queried and ordered as a student ticket
};

// The order request for the train a query returned.
struct OrderRequest {
    std::string secretStr;  // the query's key for the train
    TravelDate travelDate{};
    Station from;
    Station to;
    bool student = false;
};

// What the booking page hands to the steps after it.
struct BookingPageValues {
    std::string token;
    std::string leftTicketStr;
    std::string trainDate;  // the travel date in milliseconds since the epoch, as text
    std::string keyCheckIsChange;
};

// The order check of the party in one seat class.
struct OrderCheck {
    std::string seatType;                    // the class's seat type code
    std::vector<OrderPassenger> passengers;  // at most 5, the leading passenger first
    std::string token;
};

// The two passenger texts the order check made; the queue confirmation sends them again.
struct PassengerTexts {
    std::string passengerTicketStr;
    std::string oldPassengerStr;
};

struct QueueCount {
    std::string pageTrainDate;  // BookingPageValues::trainDate
    std::string trainNo;
    std::string trainCode;
    std::string seatType;
    Station from;
    Station to;
    std::string leftTicket;  // the query's
    std::string token;
};

struct QueueConfirmation {
    PassengerTexts passengers;
    BookingPageValues page;
    std::string trainLocation;  // the query's
    std::string chooseSeats;    // the seat letters of the party (SeatChoice.h), or empty
    // The wished berths, one per passenger who wished one, for a class that takes a wish.
    std::vector<Berth> berths;
};

// The unfinished orders: every ticket (one per passenger), and the payment details of the first
// order. No order is an empty list.
struct UnfinishedOrderList {
    std::vector<OrderRecord> tickets;
    PaymentDetails payment;
};

class TicketService {
public:
    virtual ~TicketService() = default;

    // Called once on each worker's thread before it starts: whatever the steps set up per
    // thread is made there, ahead of the first attempt, where every millisecond counts.
    virtual void PrepareWorkerThread() {}

    // The record of the train `trainCode` on the query's day; refused when the reply lists no
    // such train, throttled when the service throttles this address.
    virtual ServiceResult<TrainRecord> QueryTicketsForGrab(const TrainQuery& query,
                                                           const std::string& trainCode) = 0;
    // Every train the query's reply lists, station codes and names filled; not on sale for a
    // date outside the sale period, throttled when the service throttles this address.
    virtual ServiceResult<std::vector<TrainRecord>> QueryTrainsForGrab(const TrainQuery& query) = 0;
    // The user check, read three ways: confirmed, refused (the session is gone), no answer.
    virtual SessionState CheckSession() = 0;

    // The order pipeline, in the order an attempt runs it.
    virtual ServiceStatus SubmitOrderRequest(const OrderRequest& request) = 0;
    virtual ServiceResult<BookingPageValues> LoadBookingPage() = 0;
    virtual ServiceResult<PassengerTexts> CheckOrderInfo(const OrderCheck& check) = 0;
    virtual ServiceStatus GetQueueCount(const QueueCount& count) = 0;
    virtual ServiceStatus ConfirmSingleForQueue(const QueueConfirmation& confirmation) = 0;
    // The order number once the service has one; empty while the order still waits.
    virtual ServiceResult<std::string> QueryOrderWaitTime(const std::string& token) = 0;
    virtual ServiceStatus ResultOrderForDcQueue(const std::string& orderId,
                                                const std::string& token) = 0;

    virtual ServiceResult<UnfinishedOrderList> UnfinishedOrders() = 0;
};

}  // namespace lunvex
