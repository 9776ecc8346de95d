#include "client/QrSignIn.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

#include "client/QrSignInProtocol.h"
#include "client/TicketClient.h"
#include "net/HeaderBlocks.h"

namespace lunvex {
namespace {

namespace p = qr_protocol;

constexpr const char* kUnreadableReply = "服务的回复无法识别";

QString Key(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<QJsonObject> ObjectOf(const std::string& reply) {
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reply.data(), static_cast<qsizetype>(reply.size())));
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// A field as text, whether the service sent it as a string or a number; empty when missing.
std::string FieldText(const QJsonObject& object, std::string_view name) {
    const QJsonValue value = object.value(Key(name));
    if (value.isString()) {
        return value.toString().toStdString();
    }
    if (value.isDouble()) {
        return QString::number(value.toInteger()).toStdString();
    }
    return {};
}

// The service's words for a result it did not mean as success, or why nothing else can be said.
std::unexpected<ServiceError> Refusal(const QJsonObject& object) {
    std::string message = FieldText(object, p::kResultMessage);
    if (message.empty()) {
        message = "扫码登录失败（代码 " + FieldText(object, p::kResultCode) + "）";
    }
    return Fail(ServiceErrorKind::kRefused, std::move(message));
}

std::unexpected<ServiceError> Unrecognised() {
    return Fail(ServiceErrorKind::kUnrecognised, kUnreadableReply);
}

std::string Form(std::string_view name, std::string_view value) {
    return std::string(name) + "=" + std::string(value);
}

}  // namespace

ServiceResult<QrSignInCode> ReadQrCodeReply(const std::string& reply) {
    const std::optional<QJsonObject> object = ObjectOf(reply);
    if (!object || !object->contains(Key(p::kResultCode))) {
        return Unrecognised();
    }
    if (FieldText(*object, p::kResultCode) != p::kDone) {
        return Refusal(*object);
    }
    std::string image = FieldText(*object, p::kImage);
    // Some descriptions show the picture as a data URL; the bytes follow its comma.
    if (const std::size_t comma = image.find(',');
        image.starts_with("data:") && comma != image.npos) {
        image.erase(0, comma + 1);
    }
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(image),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    QrSignInCode code{decoded.decoded.toStdString(), FieldText(*object, p::kUuid)};
    if (!decoded || code.png.empty() || code.uuid.empty()) {
        return Unrecognised();
    }
    return code;
}

ServiceResult<QrCodeState> ReadQrCheckReply(const std::string& reply) {
    const std::optional<QJsonObject> object = ObjectOf(reply);
    if (!object || !object->contains(Key(p::kResultCode))) {
        return Unrecognised();
    }
    const std::string code = FieldText(*object, p::kResultCode);
    if (code == p::kWaiting) {
        return QrCodeState::kWaiting;
    }
    if (code == p::kScanned) {
        return QrCodeState::kScanned;
    }
    if (code == p::kConfirmed) {
        return QrCodeState::kConfirmed;
    }
    if (code == p::kExpired) {
        return QrCodeState::kExpired;
    }
    return Refusal(*object);
}

ServiceResult<std::string> ReadUamtkReply(const std::string& reply) {
    const std::optional<QJsonObject> object = ObjectOf(reply);
    if (!object || !object->contains(Key(p::kResultCode))) {
        return Unrecognised();
    }
    std::string token = FieldText(*object, p::kNewAppTk);
    if (FieldText(*object, p::kResultCode) != p::kDone || token.empty()) {
        return Refusal(*object);
    }
    return token;
}

ServiceResult<std::string> ReadAuthClientReply(const std::string& reply) {
    const std::optional<QJsonObject> object = ObjectOf(reply);
    if (!object || !object->contains(Key(p::kResultCode))) {
        return Unrecognised();
    }
    if (FieldText(*object, p::kResultCode) != p::kDone || FieldText(*object, p::kAppTk).empty()) {
        return Refusal(*object);
    }
    return FieldText(*object, p::kUserName);
}

ServiceResult<QrSignInCode> QrSignIn::CreateCode() {
    TransferFailure failure = TransferFailure::None;
    const std::string reply = client_.Post(p::kCreatePath, Form("appid", p::kAppId),
                                           XhrHeaders(client_.BaseUrl()), &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    return ReadQrCodeReply(reply);
}

ServiceResult<QrCodeState> QrSignIn::CheckCode(const std::string& uuid) {
    TransferFailure failure = TransferFailure::None;
    const std::string reply =
        client_.Post(p::kCheckPath, Form("uuid", uuid) + "&" + Form("appid", p::kAppId),
                     XhrHeaders(client_.BaseUrl()), &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    return ReadQrCheckReply(reply);
}

ServiceResult<std::string> QrSignIn::HandOff() {
    TransferFailure failure = TransferFailure::None;
    // The page a browser is sent to once the code is confirmed; its redirects are followed as a
    // browser follows them, and what it shows does not matter.
    client_.Get(std::string(p::kUserLoginPath), PageHeaders(), &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    const std::string headers = XhrHeaders(client_.BaseUrl());
    const std::string uamtk =
        client_.Post(p::kUamtkPath, Form("appid", p::kAppId), headers, &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    const ServiceResult<std::string> newAppTk = ReadUamtkReply(uamtk);
    if (!newAppTk) {
        return std::unexpected(newAppTk.error());
    }
    const std::string auth =
        client_.Post(p::kAuthClientPath, Form("tk", *newAppTk), headers, &failure);
    if (failure != TransferFailure::None) {
        return Unreachable(failure);
    }
    return ReadAuthClientReply(auth);
}

}  // namespace lunvex
