#include "client/TicketClient.h"

#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/StationListCache.h"
#include "client/StationTable.h"
#include "net/CookieJar.h"
#include "net/Encoding.h"
#include "net/HeaderBlocks.h"

namespace lunvex {

TicketClient::TicketClient(std::string baseUrl, CookieJar& cookieJar)
    : baseUrl_(std::move(baseUrl)), cookieJar_(cookieJar) {}

bool TicketClient::UseKeptStationTable(const std::string& folder) {
    std::optional<KeptStationTable> kept = ReadKeptStationTable(folder);
    if (!kept) {
        return false;
    }
    UseStations(std::move(kept->stations));
    return true;
}

void TicketClient::UseStations(std::vector<StationRecord> stations) {
    // The table and its code index are built before the lock is taken, so readers wait for a
    // pointer swap and not for the indexing.
    auto table = std::make_shared<const StationTableInUse>(std::move(stations));
    std::lock_guard lock(stationsMutex_);
    stations_ = std::move(table);
}

std::shared_ptr<const TicketClient::StationTableInUse> TicketClient::CurrentStations() const {
    std::lock_guard lock(stationsMutex_);
    if (stations_ == nullptr) {
        // The built-in table, read when first needed: a kept one usually replaces it first.
        stations_ = std::make_shared<const StationTableInUse>(ParseStationTable(StationTable));
    }
    return stations_;
}

std::vector<StationRecord> TicketClient::Stations() const {
    return CurrentStations()->stations;
}

std::size_t TicketClient::StationCount() const {
    return CurrentStations()->stations.size();
}

std::string TicketClient::Post(std::string_view path, const std::string& body,
                               const std::string& headers, TransferFailure* failure) {
    return Exchange(
        {.url = baseUrl_ + std::string(path), .method = "POST", .body = body, .headers = headers},
        failure);
}

std::string TicketClient::Get(const std::string& pathAndQuery, const std::string& headers,
                              TransferFailure* failure) {
    return Exchange({.url = baseUrl_ + pathAndQuery, .headers = headers}, failure);
}

std::string TicketClient::Exchange(const HttpRequest& request, TransferFailure* failure,
                                   std::string* replyUrl) {
    HttpReply reply = HttpExchange(request, &cookieJar_);
    serviceClock_.AddSample(reply.timing);
    if (failure != nullptr) {
        *failure = reply.failure;
    }
    if (replyUrl != nullptr) {
        *replyUrl = reply.url;
    }
    return Utf8ToLocal(std::move(reply.body));
}

// Calls HttpExchange directly because the image must stay raw bytes, while Exchange would convert
// it as text. The page is requested for its cookies, its body being unused: the jar carries them
// into the image request. If the page fails, no image is asked for and the page's failure is the
// one reported.
ByteSet TicketClient::FetchCaptcha(TransferFailure* failure) {
    const HttpReply page =
        HttpExchange({.url = baseUrl_ + "/otn/login/init", .headers = PageHeaders()}, &cookieJar_);
    HttpReply captcha;
    if (page.failure == TransferFailure::None) {
        captcha = HttpExchange(
            {.url = baseUrl_ +
                    "/otn/passcodeNew/getPassCodeNew?module=login&rand=sjrand&0.18218983666535804",
             .headers = CaptchaHeaders(baseUrl_)},
            &cookieJar_);
    }
    if (failure != nullptr) {
        *failure = page.failure != TransferFailure::None ? page.failure : captcha.failure;
    }
    return std::move(captcha.body);
}

ServiceStatus TicketClient::Login(const std::string& userName, const std::string& password,
                                  const std::string& randCode) {
    const std::string headers = XhrHeaders(baseUrl_);
    TransferFailure failure = TransferFailure::None;
    std::string reply = Post("/otn/passcodeNew/checkRandCodeAnsyn",
                             "randCode=" + randCode + "&rand=sjrand", headers, &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    if (!CaptchaAccepted(reply)) {
        return Fail(ServiceErrorKind::kRefused, std::string(ResultCaptchaWrong));
    }
    reply =
        Post("/otn/login/loginAysnSuggest",
             "loginUserDTO.user_name=" + UrlEncode(userName, true, true) +
                 "&userDTO.password=" + UrlEncode(password, true, true) + "&randCode=" + randCode,
             headers, &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    if (!LoginAccepted(reply)) {
        return Fail(ServiceErrorKind::kRefused, FirstServiceMessage(reply));
    }
    Post("/otn/login/userLogin", "_json_att=", headers, &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    return {};
}

SessionState TicketClient::CheckSession() {
    const std::string reply = Post("/otn/login/checkUser", "_json_att=", XhrHeaders(baseUrl_));
    if (UserConfirmed(reply)) {
        return SessionState::kSignedIn;
    }
    return UserSignedOut(reply) ? SessionState::kSignedOut : SessionState::kUnknown;
}

std::vector<Station> TicketClient::FindStations(const std::string& key, bool byLetters) const {
    std::vector<Station> matches;
    if (byLetters && key.size() < 2) {
        return matches;
    }
    const std::shared_ptr<const StationTableInUse> table = CurrentStations();
    // One pass per kind of match, so each kind keeps the table's order.
    for (StationMatch wanted : {StationMatch::kExact, StationMatch::kPrefix, StationMatch::kCode}) {
        for (const StationRecord& station : table->stations) {
            if (MatchStation(station, key, byLetters) == wanted) {
                matches.push_back({station.name, station.telecode});
            }
        }
    }
    return matches;
}

}  // namespace lunvex
