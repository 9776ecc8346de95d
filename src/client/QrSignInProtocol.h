#pragma once
// The QR sign-in's wire details in one place. Public descriptions of the service agree on the
// paths and the order of the steps; the field names and above all the checkqr codes are the
// least certain part, so they live here alone, for the readers in QrSignIn.cpp and nowhere else.

#include <string_view>

namespace lunvex::qr_protocol {

// The passport's application id for the ticketing site.
inline constexpr std::string_view kAppId = "otn";

inline constexpr std::string_view kCreatePath = "/passport/web/create-qr64";
inline constexpr std::string_view kCheckPath = "/passport/web/checkqr";
inline constexpr std::string_view kUserLoginPath = "/otn/login/userLogin";
inline constexpr std::string_view kUamtkPath = "/passport/web/auth/uamtk";
inline constexpr std::string_view kAuthClientPath = "/otn/uamauthclient";

// Reply fields.
inline constexpr std::string_view kResultCode = "result_code";
inline constexpr std::string_view kResultMessage = "result_message";
inline constexpr std::string_view kImage = "image";  // base64 PNG
inline constexpr std::string_view kUuid = "uuid";
inline constexpr std::string_view kNewAppTk = "newapptk";
inline constexpr std::string_view kAppTk = "apptk";
inline constexpr std::string_view kUserName = "username";

// result_code of create-qr64, uamtk and uamauthclient when they worked.
inline constexpr std::string_view kDone = "0";
// result_code of checkqr.
inline constexpr std::string_view kWaiting = "0";
inline constexpr std::string_view kScanned = "1";
inline constexpr std::string_view kConfirmed = "2";
inline constexpr std::string_view kExpired = "3";

}  // namespace lunvex::qr_protocol
