/*
 * Builds a mail as text and hands it to libcurl for one blocking SMTP exchange. SendMail checks
 * the settings, gathers the recipients, sets encryption, time limits and login through
 * SetTransport, and lets curl pull the text through ReadUpload. OutcomeOf then turns curl's result
 * and the server's last reply into a DeliveryOutcome. curl keeps bare pointers to the upload state
 * and the recipient list, so both have to live until curl_easy_perform returns.
 */
#include "away/MailSender.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <array>
#include <memory>

#include "net/HttpExchange.h"

namespace lunvex {

namespace {

constexpr char kSystemCaPath[] = "/etc/ssl/certs";

// A header value with no line breaks, so a setting cannot add a header.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string Base64(const std::string& text) {
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

// The body in base64 lines of 76 characters.
std::string Base64Lines(const std::string& text) {
    const std::string encoded = Base64(text);
    std::string lines;
    // 75 bytes encode to 100 characters, which gives lines of 76 and 24; an empty text gives no
    // line.
    for (std::size_t at = 0; at < encoded.size(); at += 76) {
        lines += encoded.substr(at, 76) + "\r\n";
    }
    return lines;
}

// Serves the To header only. The addresses the server delivers to come from the list SendMail
// builds.
std::string JoinedRecipients(const MailSettings& settings) {
    std::string joined;
    for (const std::string& recipient : settings.recipients) {
        joined += (joined.empty() ? "" : ", ") + OneLine(recipient);
    }
    return joined;
}

// The read position kept between curl's calls; `text` is borrowed and must outlive the transfer.
struct Upload {
    const std::string* text;
    std::size_t sent = 0;
};

// curl calls this until it returns 0, which ends the mail. With 100 bytes of text and room for 64,
// the calls return 64, 36 and 0. `sent` cannot pass the text's size, so the subtraction does not
// wrap.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* upload = static_cast<Upload*>(data);
    const std::size_t length = std::min(size * count, upload->text->size() - upload->sent);
    std::copy_n(upload->text->data() + upload->sent, length, buffer);
    upload->sent += length;
    return length;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string ServerUrl(const MailSettings& settings) {
    const char* scheme = settings.security == MailSecurity::kImplicitTls ? "smtps://" : "smtp://";
    return scheme + OneLine(settings.server) + ":" + std::to_string(settings.port);
}

void SetTransport(CURL* handle, const MailSettings& settings) {
    const TransportOptions options = GetTransportOptions();
    // Keeps curl from using signals for its timeouts, which are process-wide and do not suit a
    // program with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(handle, CURLOPT_CAPATH, kSystemCaPath);
    }
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    // Zero would mean curl's own default for the connect limit and no limit at all for the whole
    // transfer, so both are held to at least 1 ms.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, std::max(options.connectTimeoutMs, 1L));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, std::max(options.exchangeTimeoutMs, 1L));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // curl counts this in whole seconds, so the limit is rounded up: 1500 ms gives 2499 / 1000 =
    // 2. Zero would switch the stall check off, hence the minimum of 1.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                     std::max((options.stallTimeoutMs + 999) / 1000, 1L));
    if (!settings.account.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, settings.account.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, settings.password.c_str());
    }
}

// Why a send failed, in the words the webhook's failures use; the server's reply code leads
// when it refused something (a 4xx or 5xx reply; a 220 greeting before a failed handshake is
// no refusal).
std::string MailFailureText(CURLcode code, long reply) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return TransferFailureText(TransferFailure::NameNotFound);
        case CURLE_COULDNT_CONNECT:
            return TransferFailureText(TransferFailure::Refused);
        case CURLE_OPERATION_TIMEDOUT:
            return TransferFailureText(TransferFailure::TimedOut);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return TransferFailureText(TransferFailure::CertificateNotTrusted);
        case CURLE_SSL_CONNECT_ERROR:
            return "加密连接失败（端口或加密方式不对？）";
        case CURLE_USE_SSL_FAILED:
            return "服务器不支持 STARTTLS 加密";
        case CURLE_LOGIN_DENIED:
            return "登录被拒绝（账号或密码不对）";
        case CURLE_AUTH_ERROR:
            return "服务器不接受这种登录方式";
        default:
            break;
    }
    // Reached when curl's code alone does not name the cause. The exact replies must be tested
    // before the general one, as 530 and 550 are also 400 or more; a reply of 0 falls through to
    // the broken connection.
    if (reply == 530) {
        return "服务器要求登录（请填写账号和密码）";
    }
    if (reply == 550 || reply == 553 || reply == 554) {
        return "服务器拒收（发件人或收件人地址不被接受）";
    }
    if (reply >= 400) {
        return "服务器拒绝了这封邮件";
    }
    return TransferFailureText(TransferFailure::Broken);
}

DeliveryOutcome OutcomeOf(CURL* handle, CURLcode code) {
    if (code == CURLE_OK) {
        return {true, "已发送"};
    }
    // Stays 0 when the server never replied, and the detail then has no "SMTP" prefix; a refusal
    // with 550 starts with "SMTP 550：".
    long reply = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply);
    const std::string detail =
        reply >= 400 ? "SMTP " + std::to_string(reply) + "：" : std::string();
    return {false, detail + MailFailureText(code, reply)};
}

}  // namespace

std::string MailText(const MailSettings& settings, const AwayMessage& message) {
    // The C locale keeps day and month names in English, as a mail date requires, whatever the
    // desktop's language.
    const QString date = QLocale::c().toString(QDateTime::currentDateTime(),
                                               QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"));
    // The message text needs no OneLine, because base64 hides its line breaks. The empty line
    // after the last header is what starts the body.
    return "Date: " + date.toStdString() + "\r\nFrom: " + OneLine(settings.sender) +
           "\r\nTo: " + JoinedRecipients(settings) + "\r\nSubject: =?UTF-8?B?" +
           Base64(OneLine(message.title)) +
           "?=\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           Base64Lines(message.text);
}

DeliveryOutcome SendMail(const MailSettings& settings, const AwayMessage& message) {
    if (settings.server.empty() || settings.recipients.empty()) {
        return {false, "未填写邮件服务器或收件人"};
    }
    const std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        return {false, "连接中断"};
    }
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const std::string& recipient : settings.recipients) {
        // Appending returns the head of the list, which is the same pointer once the list has an
        // entry. Without the release, reset would free the list it has just taken over.
        if (curl_slist* grown = curl_slist_append(recipients.get(), OneLine(recipient).c_str())) {
            (void)recipients.release();  // now part of `grown`
            recipients.reset(grown);
        }
    }
    const std::string text = MailText(settings, message);
    Upload upload{&text};
    const std::string url = ServerUrl(settings);
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    SetTransport(handle.get(), settings);
    // curl copies string options, so this temporary may end with the statement; the recipient list
    // on the next line is not copied.
    curl_easy_setopt(handle.get(), CURLOPT_MAIL_FROM, OneLine(settings.sender).c_str());
    curl_easy_setopt(handle.get(), CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle.get(), CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(handle.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle.get(), CURLOPT_UPLOAD, 1L);
    // The transfer runs while the arguments are evaluated, so OutcomeOf reads the reply of a
    // finished exchange.
    return OutcomeOf(handle.get(), curl_easy_perform(handle.get()));
}

}  // namespace lunvex
