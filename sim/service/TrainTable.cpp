/*
 * Stores trains by day and code, finds those between two cities, and derives fares and ticket
 * codes from their seats. Scheduled count changes happen only inside ApplyDue, so it must be
 * called with the current time before counts are read. Find and Between return pointers into the
 * table, and a later Add with the same key overwrites the train they point to.
 */
#include "sim/service/TrainTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "sim/service/SeatClasses.h"
#include "sim/service/StationDirectory.h"

namespace lunvex::sim {
namespace {

// "05:54" gives 5.9 hours. Text without a colon counts as one hour, unreadable digits as zero, and
// the result is at least half an hour, so no fare drops to nothing for a short trip.
double TravelHours(std::string_view duration) {
    int hours = 0;
    int minutes = 0;
    const std::size_t colon = duration.find(':');
    if (colon == std::string_view::npos) {
        return 1;
    }
    std::from_chars(duration.data(), duration.data() + colon, hours);
    std::from_chars(duration.data() + colon + 1, duration.data() + duration.size(), minutes);
    return std::max(0.5, hours + minutes / 60.0);
}

// Each class of a ticket code text without its count: code and fare, six characters.
std::string ClassesAndFares(std::string_view text) {
    std::string out;
    // Steps by the ten characters TicketCode writes per class: one for the code, five for the
    // fare, four for the count.
    for (std::size_t at = 0; at + 10 <= text.size(); at += 10) {
        out.append(text.substr(at, 6));
    }
    // A broken length gives "?", which can never equal a well-formed result, as those are
    // multiples of six characters long.
    return text.size() % 10 == 0 ? out : std::string("?");
}

}  // namespace

// Bureau prefix, zeros, the code and a version: twelve characters, as "240000G10101".
std::string TrainTable::DefaultTrainNo(const std::string& code) {
    // The size is tested first because 8 - code.size() is unsigned and would wrap to a huge number
    // for longer codes.
    const std::size_t zeros = code.size() < 8 ? 8 - code.size() : 0;
    return "24" + std::string(zeros, '0') + code + "01";
}

TrainTable::Key TrainTable::KeyOf(std::chrono::sys_days date, std::string_view code) {
    return Key{static_cast<int>(date.time_since_epoch().count()), std::string(code)};
}

void TrainTable::Add(std::chrono::sys_days date, const std::string& fromCode,
                     const std::string& toCode, TrainSpec spec) {
    if (spec.trainNo.empty()) {
        spec.trainNo = DefaultTrainNo(spec.code);
    }
    // The key is built before the assignment because the right-hand side is evaluated first and
    // would already have moved the code out of spec.
    Key key = KeyOf(date, spec.code);
    trains_[std::move(key)] = Train{date, fromCode, toCode, std::move(spec)};
}

Train* TrainTable::Find(std::chrono::sys_days date, std::string_view code) {
    const auto found = trains_.find(KeyOf(date, code));
    return found == trains_.end() ? nullptr : &found->second;
}

std::vector<const Train*> TrainTable::Between(std::chrono::sys_days date, std::string_view fromCode,
                                              std::string_view toCode) const {
    std::vector<const Train*> found;
    const int day = static_cast<int>(date.time_since_epoch().count());
    // Relies on keys sorting by day and then code: the empty code precedes the others, so the scan
    // starts at the day's first train and ends at the next day.
    for (auto it = trains_.lower_bound(Key{day, {}}); it != trains_.end() && it->first.day == day;
         ++it) {
        const Train& train = it->second;
        if (stations_.SameCity(train.fromCode, fromCode) &&
            stations_.SameCity(train.toCode, toCode)) {
            found.push_back(&train);
        }
    }
    // Comparing times as text works for zero-padded values such as "06:44"; trains leaving
    // together stay in code order.
    std::stable_sort(found.begin(), found.end(), [](const Train* a, const Train* b) {
        return a->spec.departTime < b->spec.departTime;
    });
    return found;
}

bool TrainTable::SetCount(std::chrono::sys_days date, std::string_view code, std::string_view seat,
                          const std::string& count) {
    Train* train = Find(date, code);
    // The seat class must be a known one, but the train need not have it yet: the assignment below
    // then adds it.
    if (train == nullptr || FindSeatClass(seat) == nullptr) {
        return false;
    }
    train->spec.seats[std::string(seat)] = count;
    return true;
}

void TrainTable::Schedule(std::chrono::sys_days date, const std::string& code,
                          const std::string& seat, Phases phases, bool repeat,
                          Clock::time_point start) {
    if (phases.empty()) {
        return;
    }
    Scheduled change{date, code, seat, std::move(phases), repeat, 0, start};
    // A cycle shows its first count at once, so due marks the end of that phase and phase points
    // to the next. With a single phase, 1 % 1 is 0 and it follows itself.
    if (repeat) {
        SetCount(date, code, seat, change.phases[0].first);
        change.due = start + change.phases[0].second;
        change.phase = 1 % change.phases.size();
    } else {
        change.due = start + change.phases[0].second;
    }
    schedule_.push_back(std::move(change));
}

bool TrainTable::Advance(Scheduled& change, Clock::time_point now) {
    // Catches up on every step missed since the last call. With A for 2 s and B for 3 s from time
    // 0, a call at 6 s applies B (due at 2), then A (due at 5), and leaves due at 7.
    while (change.due <= now) {
        const auto& [count, holds] = change.phases[change.phase];
        SetCount(change.date, change.code, change.seat, count);
        if (!change.repeat) {
            return false;
        }
        // The minimum of one millisecond guarantees progress, since a zero duration would loop
        // forever. Adding to due instead of now keeps late calls from shifting the rhythm.
        change.due += std::max<std::chrono::milliseconds>(holds, std::chrono::milliseconds(1));
        change.phase = (change.phase + 1) % change.phases.size();
    }
    return true;
}

void TrainTable::ApplyDue(Clock::time_point now) {
    std::erase_if(schedule_, [&](Scheduled& change) { return !Advance(change, now); });
}

std::string TrainTable::FareText(const Train& train, const SeatClass& seat) {
    // Doubling, rounding and halving gives steps of 0.5: a rate of 75.5 over 5.9 hours is 445.45,
    // shown as "445.5".
    const double fare = std::round(seat.farePerHour * TravelHours(train.spec.duration) * 2) / 2;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", fare);
    return text;
}

std::string TrainTable::TicketCode(const Train& train) {
    std::string code;
    for (const SeatClass& seat : AllSeatClasses()) {
        const auto count = train.spec.seats.find(std::string(seat.code));
        if (count == train.spec.seats.end() || !HasSeatClass(count->second)) {
            continue;
        }
        // Starts from the FareText string so that the code carries exactly the fare shown: "445.5"
        // becomes 4455, written 04455.
        const long tenths = std::lround(std::stod(FareText(train, seat)) * 10);
        char part[48];
        // The caps keep fare and count at five and four digits, preserving the fixed width that
        // ClassesAndFares depends on.
        std::snprintf(part, sizeof part, "%s%05ld%04d", std::string(seat.code).c_str(),
                      std::min(tenths, 99999L), std::min(TicketsLeft(count->second), 9999));
        code += part;
    }
    return code;
}

bool TrainTable::SameClassesAndFares(std::string_view a, std::string_view b) {
    // Counts are ignored, so selling seats leaves two codes equal while a class that appears,
    // vanishes or changes fare does not.
    return ClassesAndFares(a) == ClassesAndFares(b);
}

}  // namespace lunvex::sim
