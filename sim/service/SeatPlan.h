#pragma once
// Which seats of each train's coaches are taken, per train and seat class, and the seating of an
// order as the service does it: the order's passengers together in one coach, side by side in
// one row where a row has room, the asked seat letters in one row ("1D1F": D and F of one row;
// "2A": the same letter one row behind), and the next coach when a coach has too few seats left
// together.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunvex::sim {

// The berths a queue confirmation asks for (its seatDetailType, "001"): how many upper, middle and
// lower berths; all zero ("000") asks for none.
using BerthWish = std::array<int, 3>;

struct SeatPlace {
    int coach = 0;  // 1 to SeatPlan::kCoaches
    int row = 0;    // 1 to SeatPlan::kRows; a compartment in a sleeper
    int place = 0;  // the seat letter's index in the row, or the berth
    bool operator==(const SeatPlace&) const = default;
};

class SeatPlan {
public:
    static constexpr int kCoaches = 16;
    static constexpr int kRows = 20;

    // The places of one row: the class's seat letters (一等座 "ACDF", other seats "ABCDF") or a
    // sleeper compartment's three berths.
    static std::string_view RowLetters(std::string_view seatType);  // empty in a sleeper
    static int PlacesPerRow(std::string_view seatType);
    // "03" for coach 3.
    static std::string CoachName(const SeatPlace& place);
    // "001B号" for row 1, letter B; "005号下铺" for the lower berth of compartment 5.
    static std::string SeatName(std::string_view seatType, const SeatPlace& place);

    // The wish of a seatDetailType; nothing unless it is three digits.
    static std::optional<BerthWish> ReadBerthWish(std::string_view seatDetailType);
    static bool AsksBerths(const BerthWish& wish) { return wish != BerthWish{}; }
    // Whether the sleeper class `seatType` of `train` has the wished berths free.
    bool HasBerths(const std::string& train, std::string_view seatType, const BerthWish& wish);

    // Seats `count` passengers of one order in class `seatType` of `train` (the travel date and
    // train code); `chooseSeats` holds a row digit and a letter per passenger, or is empty, and
    // `berths` the berths wished in a sleeper (HasBerths). Gives fewer places than asked only
    // when the train has fewer free ones.
    std::vector<SeatPlace> Take(const std::string& train, std::string_view seatType,
                                std::size_t count, std::string_view chooseSeats,
                                const BerthWish& berths = {});
    // Frees the places of a cancelled or lapsed order.
    void Give(const std::string& train, std::string_view seatType,
              const std::vector<SeatPlace>& places);
    // Marks one place taken, as another traveller's ticket would.
    void Occupy(const std::string& train, std::string_view seatType, const SeatPlace& place);

private:
    struct Taken {
        int placesPerRow = 0;
        std::vector<bool> seats;  // coach by coach, row by row, place by place

        bool IsFree(const SeatPlace& place) const;
        void Set(const SeatPlace& place, bool taken);
    };

    Taken& TakenOf(const std::string& train, std::string_view seatType);
    static std::vector<SeatPlace> AskedSeats(const Taken& taken, std::string_view letters,
                                             std::string_view chooseSeats);
    // The first free places of each wished berth, upper berths first; fewer when they run out.
    static std::vector<SeatPlace> WishedBerths(const Taken& taken, const BerthWish& wish);
    // Adds the first free places not yet in `places` until it holds `count`.
    static void AddFreePlaces(const Taken& taken, std::size_t count,
                              std::vector<SeatPlace>& places);
    static std::vector<SeatPlace> SideBySide(const Taken& taken, std::size_t count);
    static std::vector<SeatPlace> OneAfterAnother(const Taken& taken, std::size_t count,
                                                  bool oneCoach);

    std::map<std::string, Taken> taken_;  // by train and seat class
};

}  // namespace lunvex::sim
