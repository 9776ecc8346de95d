#pragma once
// What the service remembers: accounts, sessions (keyed by the JSESSIONID cookie) and orders.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/service/PasswordHash.h"
#include "sim/service/SeatPlan.h"
#include "sim/service/ServiceClock.h"
#include "sim/service/Simulator.h"

namespace lunvex::sim {

struct Account {
    std::string userName;
    PasswordHash password;
    std::vector<Passenger> passengers;
    int wrongPasswords = 0;
    std::optional<SysSeconds> lockedUntil;
};

// The train an order request reserved, until the order is confirmed.
struct Reservation {
    std::string date;
    std::string trainCode;
    std::string purposeCodes;
    bool confirmed = false;
};

// The booking page last handed to the session.
struct BookingPage {
    std::string token;
    std::string keyCheck;
    std::string leftTicketStr;  // empty when no train was reserved
};

// One passenger of a checked order, with the ticket type asked for.
struct CheckedTicket {
    std::string ticketType;
    Passenger passenger;
};

// The passengers and seat class that the order check accepted.
struct CheckedOrder {
    std::string passengerTicketStr;
    std::string oldPassengerStr;
    std::string seatType;
    std::vector<CheckedTicket> tickets;  // 1 to 5, in the order they were sent
};

struct Session {
    std::vector<int> captchaCells;  // empty: no captcha shown
    std::string passedCaptcha;      // the answer the captcha check accepted
    std::string userName;           // signed in when not empty
    std::optional<Reservation> reservation;
    std::optional<BookingPage> page;
    std::optional<CheckedOrder> checked;
    std::string queuedOrder;  // the confirmed order whose number is being polled
    long long lastUse = 0;
    SysSeconds lastActive{};  // service time of the session's latest request

    // Starts afresh, signed in as `user`: what the session held before goes, its idle clock
    // stays.
    void SignIn(const std::string& user) {
        Session fresh;
        fresh.lastUse = lastUse;
        fresh.lastActive = lastActive;
        fresh.userName = user;
        *this = std::move(fresh);
    }
};

struct Order {
    OrderInfo info;                     // info.tickets: one per passenger
    std::vector<Passenger> passengers;  // in the order of info.tickets
    std::vector<SeatPlace> places;      // the seats its tickets hold, in the order of info.tickets
    std::string trainNo;
    std::string departTime;
    std::string arriveTime;
    std::string fare;  // of one ticket
    int pollsLeft = 0;
    bool numberIssued = false;
    bool seatTaken = false;  // placed through the order pipeline, so a lapse gives a seat back
};

}  // namespace lunvex::sim
