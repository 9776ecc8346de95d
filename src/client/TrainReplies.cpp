#include "client/TrainReplies.h"

#include <array>

#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/StationList.h"
#include "client/TicketClient.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

constexpr std::size_t FieldsRead = 39;  // positions 0 to 37 by name, 38 the tail on

// Splits like SplitText (no empty last piece after a trailing "|"), keeping only the positions
// that are read; the rest stay empty. The last position holds the whole rest of the text,
// opaque.
std::array<std::string_view, FieldsRead> SplitFields(std::string_view text, std::size_t& count) {
    std::array<std::string_view, FieldsRead> fields{};
    count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
        if (count + 1 == FieldsRead) {
            fields[count] = text.substr(start);
        } else if (count < FieldsRead) {
            fields[count] = text.substr(start, end - start);
        }
        ++count;
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return fields;
}

TrainRecord RecordFromFields(const std::array<std::string_view, FieldsRead>& f) {
    auto s = [&f](std::size_t position) { return std::string(f[position]); };
    return TrainRecord{
        .trainCode = s(3),
        .trainNo = s(2),
        .departTime = s(8),
        .arriveTime = s(9),
        .fromStationName = s(6),
        .fromStationCode = s(6),
        .toStationName = s(7),
        .toStationCode = s(7),
        .duration = s(10),
        .canBuy = s(11),
        .leftTicket = s(12),
        .businessCount = s(32),
        .firstClassCount = s(31),
        .secondClassCount = s(30),
        .hardSeatCount = s(29),
        .hardSleeperCount = s(28),
        .noSeatCount = s(26),
        .position25Count = s(25),
        .softSeatCount = s(24),
        .softSleeperCount = s(23),
        .premiumSoftSleeperCount = s(20),
        .otherCount = s(22),
        .secretStr = s(0),
        .locationCode = s(15),
        .waitlistFlag = s(37),
        .tail = s(38),
    };
}

void ResolveStationNames(TrainRecord& train, const StationCodeIndex& stations) {
    if (const StationRecord* from = stations.Find(train.fromStationCode)) {
        train.fromStationName = from->name;
    }
    if (const StationRecord* to = stations.Find(train.toStationCode)) {
        train.toStationName = to->name;
    }
}

constexpr std::string_view kResultListStart = R"(result":[)";
constexpr std::string_view kResultListEnd = "]}";

std::string ResultListText(std::string_view reply) {
    return TextBetween(reply, kResultListStart, kResultListEnd);
}

// A reply that holds no train list at all (a failed transfer, an error page, a cut-off reply)
// is not an empty result.
bool HasResultList(std::string_view reply) {
    const int start = FindText(reply, kResultListStart);
    // The end mark is searched only behind the start mark, so an earlier "]}" in the reply does
    // not count.
    return start > 0 &&
           FindText(reply, kResultListEnd, start + static_cast<int>(kResultListStart.size())) > 0;
}

}  // namespace

std::vector<std::string> TrainTexts(std::string_view reply, bool dropSeparators) {
    std::vector<std::string> pieces;
    TicketClient::CollectBetween(ResultListText(reply), "\"", "\"", pieces);
    if (dropSeparators) {
        // Only a piece that is exactly one comma goes; commas inside a train text stay.
        std::erase(pieces, ",");
    }
    return pieces;
}

TrainRecord TrainFromText(std::string_view trainText) {
    std::size_t count = 0;
    return RecordFromFields(SplitFields(trainText, count));
}

std::string_view TrainCodeOf(std::string_view trainText) {
    std::size_t count = 0;
    // The result is a view into trainText, so the caller's text must outlive it.
    return SplitFields(trainText, count)[3];
}

std::string ReadTrainList(std::string_view reply, const StationCodeIndex& stations,
                          std::vector<TrainRecord>& trains) {
    if (HasServiceMessage(reply)) {
        return FirstServiceMessage(reply);
    }
    if (!HasResultList(reply)) {
        // The empty text lets the caller tell a missing list from success and from a service
        // message.
        return {};
    }
    for (const std::string& text : TrainTexts(reply, true)) {
        std::size_t count = 0;
        const auto fields = SplitFields(text, count);
        // Only an empty piece has count 0. It ends the reading, while records already appended
        // stay and the result is still success.
        if (count == 0) {
            break;
        }
        TrainRecord train = RecordFromFields(fields);
        ResolveStationNames(train, stations);
        trains.push_back(std::move(train));
    }
    return std::string(ResultSuccess);
}

std::string ReadWantedTrain(std::string_view reply, std::string_view wantedTrainCode,
                            TrainRecord& train) {
    if (HasServiceMessage(reply)) {
        return FirstServiceMessage(reply);
    }
    // The "," pieces are kept below and have an empty position 3, so an empty wanted code would
    // match one of them.
    if (wantedTrainCode.empty()) {
        return std::string(ResultError);
    }
    for (const std::string& text : TrainTexts(reply, false)) {
        if (TrainCodeOf(text) == wantedTrainCode) {
            train = TrainFromText(text);
            return std::string(ResultSuccess);
        }
    }
    return std::string(ResultError);
}

namespace {

constexpr std::string_view kOutsideSalePeriod = "不在预售日期范围内";

// The first number followed by "天" in the service's words: the period it names.
std::optional<int> NamedPeriodDays(const std::string& message) {
    for (std::size_t at = message.find("天"); at != std::string::npos;
         at = message.find("天", at + 1)) {
        std::size_t start = at;
        while (start > 0 && message[start - 1] >= '0' && message[start - 1] <= '9') {
            --start;
        }
        if (start < at && at - start <= 3) {
            return std::stoi(message.substr(start, at - start));
        }
    }
    return std::nullopt;
}

}  // namespace

ServiceError QueryRefusalOf(std::string message) {
    if (message.find(kOutsideSalePeriod) == std::string::npos) {
        return RefusalOf(std::move(message));
    }
    const std::optional<int> days = NamedPeriodDays(message);
    return ServiceError{ServiceErrorKind::kNotOnSale, std::move(message), TransferFailure::None,
                        days};
}

ServiceResult<std::vector<TrainRecord>> ReadTrainListReply(std::string_view reply,
                                                           const StationCodeIndex& stations) {
    std::vector<TrainRecord> trains;
    std::string result = ReadTrainList(reply, stations, trains);
    if (result == ResultSuccess) {
        return trains;
    }
    if (result.empty()) {
        return Fail(ServiceErrorKind::kUnrecognised, std::string(ResultUnrecognisedReply));
    }
    return std::unexpected(QueryRefusalOf(std::move(result)));
}

ServiceResult<TrainRecord> ReadWantedTrainReply(std::string_view reply,
                                                std::string_view wantedTrainCode) {
    TrainRecord train;
    std::string result = ReadWantedTrain(reply, wantedTrainCode, train);
    if (result == ResultSuccess) {
        return train;
    }
    return std::unexpected(RefusalOf(std::move(result)));
}

}  // namespace lunvex
