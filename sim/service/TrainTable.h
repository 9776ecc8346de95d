#pragma once
// The trains the service sells, per travel date, with their seat counts and the scheduled
// changes of those counts. Not thread-safe: the service holds its lock while using it.

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/service/Simulator.h"

namespace lunvex::sim {

class StationDirectory;
struct SeatClass;

struct Train {
    std::chrono::sys_days date;
    std::string fromCode;
    std::string toCode;
    TrainSpec spec;  // spec.seats holds the current counts; spec.trainNo is always set
};

class TrainTable {
public:
    using Clock = std::chrono::steady_clock;
    using Phases = std::vector<std::pair<std::string, std::chrono::milliseconds>>;

    explicit TrainTable(const StationDirectory& stations) : stations_(stations) {}

    void Add(std::chrono::sys_days date, const std::string& fromCode, const std::string& toCode,
             TrainSpec spec);
    Train* Find(std::chrono::sys_days date, std::string_view code);
    // Trains of the date between stations of the cities of the two codes, by departure time.
    std::vector<const Train*> Between(std::chrono::sys_days date, std::string_view fromCode,
                                      std::string_view toCode) const;

    // Changes of one class's count: at once, once later, or in a repeating cycle.
    bool SetCount(std::chrono::sys_days date, std::string_view code, std::string_view seat,
                  const std::string& count);
    void Schedule(std::chrono::sys_days date, const std::string& code, const std::string& seat,
                  Phases phases, bool repeat, Clock::time_point start);
    void ApplyDue(Clock::time_point now);

    // The remaining-ticket code text: per class, its code, the fare in tenths of a yuan (five
    // digits) and the count (four digits).
    static std::string TicketCode(const Train& train);
    // Whether two ticket code texts list the same classes at the same fares.
    static bool SameClassesAndFares(std::string_view a, std::string_view b);
    // The internal number made for a code, as "240000G10101".
    static std::string DefaultTrainNo(const std::string& code);
    // "553.0"
    static std::string FareText(const Train& train, const SeatClass& seat);

private:
    struct Key {
        int day;
        std::string code;
        auto operator<=>(const Key&) const = default;
    };
    struct Scheduled {
        std::chrono::sys_days date;
        std::string code;
        std::string seat;
        Phases phases;
        bool repeat;
        std::size_t phase;
        Clock::time_point due;
    };

    static Key KeyOf(std::chrono::sys_days date, std::string_view code);
    bool Advance(Scheduled& change, Clock::time_point now);  // false once it is spent

    const StationDirectory& stations_;
    std::map<Key, Train> trains_;
    std::vector<Scheduled> schedule_;
};

}  // namespace lunvex::sim
