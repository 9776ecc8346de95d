#include "client/PassengerReplies.h"
#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "client/TrainReplies.h"
#include "net/HeaderBlocks.h"
#include "util/TextOps.h"

namespace lunvex {

std::string TicketClient::LoadPassengers(std::vector<PassengerRecord>& passengers) {
    const std::string page =
        Post("/otn/confirmPassenger/initDc", "_json_att=", XhrHeaders(baseUrl_));
    const std::string token = PassengerPageToken(page);
    {
        std::lock_guard lock(fieldsMutex_);
        lastReply_ = page;
        submitToken_ = token;
    }
    const std::string reply =
        Post("/otn/confirmPassenger/getPassengerDTOs", "_json_att=&REPEAT_SUBMIT_TOKEN=" + token,
             PassengerHeaders(baseUrl_));
    KeepLastReply(reply);
    if (HasServiceMessage(reply)) {
        return FirstServiceMessage(reply);
    }
    std::vector<PassengerRecord> read = ReadPassengers(reply);
    passengers.insert(passengers.end(), std::make_move_iterator(read.begin()),
                      std::make_move_iterator(read.end()));
    {
        std::lock_guard lock(fieldsMutex_);
        passengers_ = passengers;
    }
    return std::string(ResultSuccess);
}

std::string TicketClient::QueryLeftTickets(bool isStudent, const std::string& date,
                                           std::string& fromStation, std::string& toStation) {
    if (ContainsText(fromStation, "|")) {
        fromStation = TextAfterLast(fromStation, "|");
        toStation = TextAfterLast(toStation, "|");
    }
    const std::string query = "/otn/leftTicket/query?leftTicketDTO.train_date=" + date +
                              "&leftTicketDTO.from_station=" + fromStation +
                              "&leftTicketDTO.to_station=" + toStation +
                              (isStudent ? "&purpose_codes=0X00" : "&purpose_codes=ADULT");
    std::string reply = Get(query, TicketQueryHeaders(baseUrl_));
    KeepLastReply(reply);
    return reply;
}

std::string TicketClient::QueryTickets(bool isStudent, const std::string& date,
                                       std::string& fromStation, std::string& toStation,
                                       std::vector<TrainRecord>& trains) {
    const std::string reply = QueryLeftTickets(isStudent, date, fromStation, toStation);
    return ReadTrainList(reply, stationsByCode_, trains);
}

std::string TicketClient::QueryTicketsForGrab(bool isStudent, const std::string& date,
                                              std::string& fromStation, std::string& toStation,
                                              TrainRecord& train,
                                              const std::string& wantedTrainCode) {
    const std::string reply = QueryLeftTickets(isStudent, date, fromStation, toStation);
    return ReadWantedTrain(reply, wantedTrainCode, train);
}

}  // namespace lunvex
