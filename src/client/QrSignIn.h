#pragma once
// Sign-in by QR code: the passport shows a code, the traveller scans and confirms it with the
// service's phone app, and the confirmed passport session is handed to the ticketing (otn)
// session. Each operation is one exchange (the hand-off three) with the client's cookie jar;
// the readers decide what a reply means, callers act on the result's kind.

#include <string>

#include "client/ServiceError.h"
#include "net/HttpExchange.h"

namespace lunvex {

class TicketClient;

// A code to show: the PNG picture and the id the service polls it by.
struct QrSignInCode {
    ByteSet png;
    std::string uuid;
};

enum class QrCodeState {
    kWaiting,    // not scanned yet
    kScanned,    // scanned; the phone has to confirm
    kConfirmed,  // confirmed: the passport session is there, the hand-off may follow
    kExpired,    // the code lapsed: a new one is needed
};

class QrSignIn {
public:
    explicit QrSignIn(TicketClient& client) : client_(client) {}

    ServiceResult<QrSignInCode> CreateCode();
    ServiceResult<QrCodeState> CheckCode(const std::string& uuid);
    // After kConfirmed: the passport's ticket traded for the otn session. Returns the name the
    // service greets the user by.
    ServiceResult<std::string> HandOff();

private:
    TicketClient& client_;
};

// The readers, one per reply; exposed for their tests.
ServiceResult<QrSignInCode> ReadQrCodeReply(const std::string& reply);
ServiceResult<QrCodeState> ReadQrCheckReply(const std::string& reply);
ServiceResult<std::string> ReadUamtkReply(const std::string& reply);       // the newapptk
ServiceResult<std::string> ReadAuthClientReply(const std::string& reply);  // the user name

}  // namespace lunvex
