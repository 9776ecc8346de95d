/*
 * Builds the fixed header texts for the different kinds of request. Join puts CR LF between lines,
 * and Concat sets a base address into a Referer line. The result is plain text, which
 * BuildRequestHeaders later splits at CR LF again; it adds the Cookie header itself, so no block
 * here carries one.
 */
#include "net/HeaderBlocks.h"

namespace lunvex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kOldChromeAgent =
    "User-Agent:Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/39.0.2171.95 Safari/537.36";

std::string Join(std::initializer_list<std::string_view> lines) {
    std::string block;
    for (const std::string_view line : lines) {
        // The separator goes in front of a line, once the block holds text, so none trails the
        // last line.
        if (!block.empty())
            block.append(kLineEnd);
        block.append(line);
    }
    return block;
}

std::string Concat(std::string_view first, std::string_view second, std::string_view third) {
    std::string text(first);
    text.append(second).append(third);
    return text;
}

}  // namespace

std::string DefaultHeaders() {
    return Join({"User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)",
                 "Content-Type: application/x-www-form-urlencoded"});
}

std::string XhrHeaders(std::string_view base) {
    return Join({"X-Requested-With: XMLHttpRequest",
                 "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like "
                 "Gecko) Chrome/49.0.2623.75 Safari/537.36",
                 "Content-Type: application/x-www-form-urlencoded; charset=UTF-8",
                 Concat("Referer: ", base, "/otn/login/init"), "Upgrade-Insecure-Requests: 1"});
}

std::string PageHeaders() {
    return Join(
        {kOldChromeAgent,
         "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8",
         "Upgrade-Insecure-Requests: 1"});
}

std::string CaptchaHeaders(std::string_view base) {
    // PageHeaders() is already three joined lines, so the block has four. The temporary strings
    // live until Join returns, which keeps the views in the list valid.
    return Join({Concat("Referer:", base, "/otn/login/init"), PageHeaders()});
}

std::string PassengerHeaders(std::string_view base) {
    return Join({Concat("Referer: ", base, "/otn/confirmPassenger/initDc"), kOldChromeAgent});
}

std::string TicketQueryHeaders(std::string_view base) {
    return Concat("Referer: ", base, "/otn/leftTicket/init");
}

}  // namespace lunvex
