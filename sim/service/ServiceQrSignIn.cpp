// The passport's QR sign-in: the code and its polling, the hand-off to the otn session, and
// the phone app's steps for tests and the standalone simulator.
#include <qrencode.h>

#include <QBuffer>
#include <QImage>
#include <memory>

#include "sim/service/JsonText.h"
#include "sim/service/Service.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim {
namespace {

constexpr int kModulePixels = 5;
constexpr int kQuietModules = 4;

// The code's picture, a PNG of the QR code of its uuid.
std::string QrPng(const std::string& uuid) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(uuid.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code) {
        return {};
    }
    const int side = (code->width + 2 * kQuietModules) * kModulePixels;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if ((code->data[y * code->width + x] & 1) == 0) {
                continue;
            }
            for (int dy = 0; dy < kModulePixels; ++dy) {
                uchar* line = image.scanLine((y + kQuietModules) * kModulePixels + dy);
                for (int dx = 0; dx < kModulePixels; ++dx) {
                    line[(x + kQuietModules) * kModulePixels + dx] = 0;
                }
            }
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

std::string PassportResult(std::string_view code, std::string_view message) {
    return JsonObject().Text("result_message", message).Text("result_code", code).Done();
}

}  // namespace

bool Service::PassportAppIdValid(Exchange& exchange) {
    if (exchange.form.Get("appid") == "otn") {
        return true;
    }
    Json(exchange, PassportResult("-1", texts::BadParameters));
    return false;
}

void Service::CreateQrCode(Exchange& exchange) {
    if (!PassportAppIdValid(exchange)) {
        return;
    }
    const std::string uuid = qrCodes_.Issue(clock_.Now());
    QByteArray image = QByteArray::fromStdString(QrPng(uuid)).toBase64();
    Json(exchange, JsonObject()
                       .Text("image", image.toStdString())
                       .Text("result_message", texts::QrCodeMade)
                       .Text("result_code", "0")
                       .Text("uuid", uuid)
                       .Done());
}

void Service::CheckQrCode(Exchange& exchange) {
    if (!PassportAppIdValid(exchange)) {
        return;
    }
    std::string uamtk;
    switch (qrCodes_.Check(exchange.form.Get("uuid"), clock_.Now(), uamtk)) {
        case QrCodes::State::kWaiting:
            Json(exchange, PassportResult("0", texts::QrCodeWaiting));
            return;
        case QrCodes::State::kScanned:
            Json(exchange, PassportResult("1", texts::QrCodeScanned));
            return;
        case QrCodes::State::kConfirmed:
            exchange.reply.AddHeader("Set-Cookie", "uamtk=" + uamtk + "; Path=/passport");
            Json(exchange, PassportResult("2", texts::QrCodeConfirmed));
            return;
        case QrCodes::State::kExpired:
            Json(exchange, PassportResult("3", texts::QrCodeExpired));
            return;
        case QrCodes::State::kUnknown:
            Json(exchange, PassportResult("5", texts::QrCodeUnknown));
            return;
    }
}

void Service::PassportTicket(Exchange& exchange) {
    if (!PassportAppIdValid(exchange)) {
        return;
    }
    const std::optional<std::string> newAppTk =
        qrCodes_.TradeUamtk(CookieValue(exchange.request.Header("Cookie"), "uamtk"));
    if (!newAppTk) {
        Json(exchange, JsonObject()
                           .Text("result_message", texts::NotSignedIn)
                           .Number("result_code", 1)
                           .Done());
        return;
    }
    exchange.reply.AddHeader("Set-Cookie",
                             "uamtk=deleted; Expires=Thu, 01-Jan-1970 00:00:10 GMT; "
                             "Path=/passport");
    Json(exchange, JsonObject()
                       .Text("result_message", texts::TicketAccepted)
                       .Number("result_code", 0)
                       .Null("apptk")
                       .Text("newapptk", *newAppTk)
                       .Done());
}

void Service::AuthClient(Exchange& exchange) {
    std::string userName;
    const std::optional<std::string> appTk = qrCodes_.TradeAppTk(exchange.form.Get("tk"), userName);
    const auto account = accounts_.find(userName);
    if (!appTk || account == accounts_.end()) {
        Json(exchange, JsonObject()
                           .Text("result_message", texts::NotSignedIn)
                           .Number("result_code", 2)
                           .Done());
        return;
    }
    exchange.session.SignIn(account->first);
    exchange.reply.AddHeader("Set-Cookie", "tk=" + *appTk + "; Path=/otn");
    Json(exchange, JsonObject()
                       .Text("apptk", *appTk)
                       .Number("result_code", 0)
                       .Text("result_message", texts::TicketAccepted)
                       .Text("username", account->second.passengers.empty()
                                             ? account->first
                                             : account->second.passengers.front().name)
                       .Done());
}

// The phone app, for the standalone simulator: /sim/qr/scan?uuid=… and
// /sim/qr/confirm?uuid=…&user=… (no uuid: the latest code; no user: the demo account).
void Service::PhoneScan(Exchange& exchange) {
    std::string uuid = exchange.form.Get("uuid");
    const bool done = qrCodes_.Scan(uuid.empty() ? qrCodes_.Latest() : uuid, clock_.Now());
    Json(exchange, JsonObject().Bool("scanned", done).Done());
}

void Service::PhoneConfirm(Exchange& exchange) {
    std::string uuid = exchange.form.Get("uuid");
    std::string user = exchange.form.Get("user");
    if (user.empty()) {
        user = phoneUser_;
    }
    const bool done = accounts_.contains(user) &&
                      qrCodes_.Confirm(uuid.empty() ? qrCodes_.Latest() : uuid, user, clock_.Now());
    Json(exchange, JsonObject().Bool("confirmed", done).Done());
}

std::string Service::LatestQrCode() const {
    std::lock_guard lock(mutex_);
    return qrCodes_.Latest();
}

bool Service::ScanQrCode(const std::string& uuid) {
    std::lock_guard lock(mutex_);
    return qrCodes_.Scan(uuid, clock_.Now());
}

bool Service::ConfirmQrCode(const std::string& uuid, const std::string& userName) {
    std::lock_guard lock(mutex_);
    return accounts_.contains(userName) && qrCodes_.Confirm(uuid, userName, clock_.Now());
}

void Service::SetQrCodeRules(const QrCodeRules& rules) {
    std::lock_guard lock(mutex_);
    qrCodes_.SetRules(rules);
    phoneUser_ = rules.autoUser.empty() ? phoneUser_ : rules.autoUser;
}

void Service::SetPhoneUser(const std::string& userName) {
    std::lock_guard lock(mutex_);
    phoneUser_ = userName;
}

}  // namespace lunvex::sim
