#pragma once
// Reading the remaining-ticket reply: the trains are quoted texts in the "result" list, each a
// run of "|"-separated fields.

#include <string>
#include <string_view>
#include <vector>

#include "client/Records.h"
#include "client/ServiceError.h"

namespace lunvex {

class StationCodeIndex;

// The quoted texts of the reply's result list in reply order, with the "," texts standing
// between them unless `dropSeparators`.
std::vector<std::string> TrainTexts(std::string_view reply, bool dropSeparators);

// The fields of one train text ("|"-separated). Positions the text does not reach are empty.
TrainRecord TrainFromText(std::string_view trainText);

// The train code (position 3) of a train text; empty when the text is shorter.
std::string_view TrainCodeOf(std::string_view trainText);

// The query screen's reading of a reply: the service's first message when it sent one (the
// list is left alone), otherwise "成功" with one record per train appended, station names
// resolved through `stations` (a code found nowhere stays as it is).
std::string ReadTrainList(std::string_view reply, const StationCodeIndex& stations,
                          std::vector<TrainRecord>& trains);

// A query's refusal: not on sale when the service says the date is outside the sale period
// (with the period's days when it names them), otherwise as RefusalOf reads it.
ServiceError QueryRefusalOf(std::string message);

// The same as the query screen's outcome: the trains, or the service's refusal (not on sale for
// a date outside the sale period); unrecognised
// when the reply holds neither a message nor a train list.
ServiceResult<std::vector<TrainRecord>> ReadTrainListReply(std::string_view reply,
                                                           const StationCodeIndex& stations);

// The grabbing engine's reading: the service's first message when it sent one; "错误" when no
// train of the reply has exactly the wanted code (the record is left alone); otherwise "成功"
// with the record overwritten, station fields holding the codes.
std::string ReadWantedTrain(std::string_view reply, std::string_view wantedTrainCode,
                            TrainRecord& train);

// The same as the grab query's outcome: the record, or the service's refusal (refused with the
// client's "错误" when the wanted train is not listed).
ServiceResult<TrainRecord> ReadWantedTrainReply(std::string_view reply,
                                                std::string_view wantedTrainCode);

}  // namespace lunvex
