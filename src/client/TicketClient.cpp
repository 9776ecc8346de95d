#include "client/TicketClient.h"

#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/StationTable.h"
#include "net/CookieJar.h"
#include "net/Encoding.h"
#include "net/HeaderBlocks.h"

namespace lunvex {

TicketClient::TicketClient(std::string baseUrl, CookieJar& cookieJar)
    : baseUrl_(std::move(baseUrl)), cookieJar_(cookieJar) {
    LoadStationList();
}

void TicketClient::LoadStationList() {
    stationList_ = ParseStationTable(StationTable);
    stationsByCode_ = StationCodeIndex(stationList_);
}

std::string TicketClient::Post(std::string_view path, const std::string& body,
                               const std::string& headers, TransferFailure* failure) {
    ReplyTiming timing;
    std::string reply =
        Utf8ToLocal(HttpExchange(baseUrl_ + std::string(path), "POST", body, &cookieJar_, headers,
                                 false, {}, {}, failure, &timing));
    serviceClock_.AddSample(timing);
    return reply;
}

std::string TicketClient::Get(const std::string& pathAndQuery, const std::string& headers,
                              TransferFailure* failure) {
    ReplyTiming timing;
    std::string reply = Utf8ToLocal(HttpExchange(baseUrl_ + pathAndQuery, {}, {}, &cookieJar_,
                                                 headers, false, {}, {}, failure, &timing));
    serviceClock_.AddSample(timing);
    return reply;
}

ByteSet TicketClient::FetchCaptcha(TransferFailure* failure) {
    TransferFailure pageFailure = TransferFailure::None;
    HttpExchange(baseUrl_ + "/otn/login/init", {}, {}, &cookieJar_, PageHeaders(), false, {}, {},
                 &pageFailure);
    if (pageFailure != TransferFailure::None) {
        if (failure != nullptr) {
            *failure = pageFailure;
        }
        return {};
    }
    return HttpExchange(
        baseUrl_ + "/otn/passcodeNew/getPassCodeNew?module=login&rand=sjrand&0.18218983666535804",
        {}, {}, &cookieJar_, CaptchaHeaders(baseUrl_), false, {}, {}, failure);
}

bool TicketClient::Login(const std::string& userName, const std::string& password,
                         const std::string& randCode, std::string* message) {
    const std::string headers = XhrHeaders(baseUrl_);
    TransferFailure failure = TransferFailure::None;
    auto unreachable = [&] {
        if (failure == TransferFailure::None) {
            return false;
        }
        if (message != nullptr) {
            *message = UnreachableResult(failure);
        }
        return true;
    };
    std::string reply = Post("/otn/passcodeNew/checkRandCodeAnsyn",
                             "randCode=" + randCode + "&rand=sjrand", headers, &failure);
    if (unreachable()) {
        return false;
    }
    if (!CaptchaAccepted(reply)) {
        if (message != nullptr) {
            *message = ResultCaptchaWrong;
        }
        return false;
    }
    reply =
        Post("/otn/login/loginAysnSuggest",
             "loginUserDTO.user_name=" + UrlEncode(userName, true, true) +
                 "&userDTO.password=" + UrlEncode(password, true, true) + "&randCode=" + randCode,
             headers, &failure);
    if (unreachable()) {
        return false;
    }
    if (!LoginAccepted(reply)) {
        if (message != nullptr) {
            *message = FirstServiceMessage(reply);
        }
        return false;
    }
    Post("/otn/login/userLogin", "_json_att=", headers, &failure);
    return !unreachable();
}

std::string TicketClient::CheckUser() {
    return std::string(CheckSession() == SessionState::kSignedIn ? ResultSuccess
                                                                 : ResultUserCheckFailed);
}

SessionState TicketClient::CheckSession() {
    const std::string reply = Post("/otn/login/checkUser", "_json_att=", XhrHeaders(baseUrl_));
    if (UserConfirmed(reply)) {
        return SessionState::kSignedIn;
    }
    return UserSignedOut(reply) ? SessionState::kSignedOut : SessionState::kUnknown;
}

void TicketClient::FindStations(const std::string& key, bool byLetters,
                                std::vector<std::string>& matches) const {
    if (byLetters && key.size() < 2) {
        return;
    }
    // One pass per kind of match, so each kind keeps the table's order.
    for (StationMatch wanted : {StationMatch::kExact, StationMatch::kPrefix, StationMatch::kCode}) {
        for (const StationRecord& station : stationList_) {
            if (MatchStation(station, key, byLetters) == wanted) {
                matches.push_back(station.name + "|" + station.telecode);
            }
        }
    }
}

}  // namespace lunvex
