#include "sim/service/ServicePages.h"

#include "sim/service/JsonText.h"

namespace lunvex::sim {
namespace {

// The quote character handed to the JSON helpers for the booking page. Their output is read there
// as a JavaScript literal, which may use single quotes, and not by a JSON parser, which would
// reject them.
constexpr char kQuote = '\'';

// Works in one pass over the input, so the ampersand of an entity it has just written is not
// escaped again: "a<b&c" becomes "a&lt;b&amp;c". Bytes of multi-byte UTF-8 characters fall to the
// default case unchanged. Single quotes also stay as they are, so the result suits element text
// and double-quoted attributes, not script strings.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Both arguments are inserted as they stand. `script` lands in the same script element after ctx
// and global_lang, so it must consist of complete statements ending in a line break; an empty one
// leaves just those two variables.
std::string PageHead(const std::string& title, const std::string& script) {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n<title>" +
           title +
           "</title>\n<script type=\"text/javascript\">\nvar ctx='/otn/';\n"
           "var global_lang = 'zh_CN';\n" +
           script + "</script>\n</head>\n";
}

// One entry of a code list. Only id and value are filled; the station and time keys are still
// written, as null, so that card, ticket and seat entries share one shape.
std::string Listed(const std::string& id, const std::string& value) {
    return JsonObject(kQuote)
        .Null("end_station_name")
        .Null("end_time")
        .Text("id", id)
        .Null("start_station_name")
        .Null("start_time")
        .Text("value", value)
        .Done();
}

// The entries are already finished object text, so they are joined with JoinArray; TextArray is
// for plain strings, as in LeftDetails.
std::string CardTypes() {
    return JoinArray({Listed("1", "二代身份证"), Listed("C", "港澳居民来往内地通行证"),
                      Listed("G", "台湾居民来往大陆通行证"), Listed("B", "护照")});
}

// The ids 1 to 4 are also the keys of ticket_seat_codeMap in LimitBuySeats, so a ticket type added
// here needs its entry there too.
std::string TicketTypes() {
    return JoinArray({Listed("1", "成人票"), Listed("2", "儿童票"), Listed("3", "学生票"),
                      Listed("4", "残军票")});
}

std::string SeatTypes(const TicketInfo& info) {
    std::vector<std::string> seats;
    for (const OfferedSeat& seat : info.seats) {
        seats.push_back(Listed(seat.code, seat.name));
    }
    return JoinArray(seats);
}

std::string LeftDetails(const TicketInfo& info) {
    std::vector<std::string> details;
    for (const OfferedSeat& seat : info.seats) {
        // The count is either one of two words or a number: "有" becomes "有票", "无" becomes "无票",
        // and "12" becomes "12张票".
        const std::string left = seat.count == "有"   ? std::string("有票")
                                 : seat.count == "无" ? std::string("无票")
                                                      : seat.count + "张票";
        // The fare must come with exactly one decimal, because the appended 0 supplies the second:
        // "553.0" is shown as "553.00元", while a bare "553" would read "5530元".
        details.push_back(seat.name + "(" + seat.fare + "0元)" + left);
    }
    return TextArray(details, kQuote);
}

// The seat list is built once and repeated under each ticket type, so the page offers the same
// seat classes whichever type is picked.
std::string LimitBuySeats(const TicketInfo& info) {
    const std::string seats = SeatTypes(info);
    return JsonObject(kQuote)
        .Raw("seat_type_codes", seats)
        .Raw("ticket_seat_codeMap", JsonObject(kQuote)
                                        .Raw("1", seats)
                                        .Raw("2", seats)
                                        .Raw("3", seats)
                                        .Raw("4", seats)
                                        .Done())
        .Raw("ticket_type_codes", TicketTypes())
        .Done();
}

// Describes an order that has no passengers yet: the counts are 0, and the order number, sequence
// number and seat type are null. The travel date goes out as the text of its millisecond value,
// unlike QueryRequest, which sends the same day as compact digits. The page's script exposes this
// object a second time as orderRequestDTO.
std::string OrderRequest(const TicketInfo& info) {
    return JsonObject(kQuote)
        .Number("adult_num", 0)
        .Null("apply_order_no")
        .Null("bed_level_order_num")
        .Null("cancel_flag")
        .Number("child_num", 0)
        .Number("disability_num", 0)
        .Text("exchange_train_flag", "0")
        .Text("from_station_name", info.fromName)
        .Text("from_station_telecode", info.fromCode)
        .Text("id_mode", "Y")
        .Null("order_date")
        .Text("reserve_flag", "A")
        .Null("seat_type_code")
        .Null("sequence_no")
        .Text("station_train_code", info.trainCode)
        .Number("student_num", 0)
        .Number("ticket_num", 0)
        .Text("to_station_name", info.toName)
        .Text("to_station_telecode", info.toCode)
        .Text("tour_flag", "dc")
        .Text("train_date", std::to_string(info.trainDateMillis))
        .Null("train_date_str")
        .Null("train_location")
        .Text("train_no", info.trainNo)
        .Done();
}

// Drops the hyphens, so yyyy-MM-dd becomes yyyyMMdd; text without hyphens comes back unchanged.
std::string CompactDate(const std::string& date) {
    std::string compact;
    for (const char c : date) {
        if (c != '-') {
            compact += c;
        }
    }
    return compact;
}

std::string QueryRequest(const TicketInfo& info) {
    return JsonObject(kQuote)
        .Text("arrive_time", info.arriveTime)
        .Text("from_station", info.fromCode)
        .Text("from_station_name", info.fromName)
        .Text("lishi", info.duration)
        .Text("purpose_codes", info.purposeCodes)
        .Text("start_time", info.departTime)
        .Text("station_train_code", info.trainCode)
        .Text("to_station", info.toCode)
        .Text("to_station_name", info.toName)
        .Text("train_date", CompactDate(info.trainDate))
        .Text("train_no", info.trainNo)
        .Text("ypInfoDetail", info.leftTicketStr)
        .Done();
}

// Nested parts arrive already serialized and go in with Raw; passing them to Text would turn the
// objects into quoted strings. Some values appear twice, such as leftTicketStr here and as
// ypInfoDetail in QueryRequest; both copies come from the same TicketInfo field and so agree.
std::string TicketInfoForm(const TicketInfo& info) {
    return JsonObject(kQuote)
        .Raw("cardTypes", CardTypes())
        .Text("isAsync", "1")
        .Text("key_check_isChange", info.keyCheck)
        .Raw("leftDetails", LeftDetails(info))
        .Text("leftTicketStr", info.leftTicketStr)
        .Raw("limitBuySeatTicketDTO", LimitBuySeats(info))
        .Text("maxTicketNum", "5")
        .Raw("orderRequestDTO", OrderRequest(info))
        .Text("purpose_codes", info.purposeCodes)
        .Raw("queryLeftTicketRequestDTO", QueryRequest(info))
        .Text("tour_flag", "dc")
        .Text("train_location", info.location)
        .Done();
}

}  // namespace

// The input names are the form fields that Service::Login reads, and the image address carries the
// module and rand values that Service::CaptchaImage insists on. Change either side only together
// with the other. The browser decodes &amp; in the address to a plain ampersand before it sends
// the request.
std::string LoginPage() {
    return PageHead("中国铁路客户服务中心-登录", "") +
           "<body>\n<div class=\"login-box\">\n<h2>用户登录</h2>\n"
           "<form id=\"loginForm\">\n<input type=\"text\" id=\"username\" "
           "name=\"loginUserDTO.user_name\">\n<input type=\"password\" id=\"password\" "
           "name=\"userDTO.password\">\n<img id=\"img_rand_code\" "
           "src=\"/otn/passcodeNew/getPassCodeNew?module=login&amp;rand=sjrand\">\n"
           "<a id=\"loginSub\" href=\"javascript:\">登录</a>\n</form>\n</div>\n</body>\n</html>\n";
}

std::string MyPage(const std::string& userName) {
    return PageHead("中国铁路客户服务中心-我的12306", "") + "<body>\n<div class=\"welcome-name\">" +
           userName + "</div>\n<p>欢迎您登录中国铁路客户服务中心网站。</p>\n</body>\n</html>\n";
}

std::string BookingPageHtml(const std::string& token, const TicketInfo* info) {
    // The token is placed inside a single-quoted script string, so it must hold no quote,
    // backslash or line break.
    const std::string script = "var globalRepeatSubmitToken = '" + token +
                               "';\nvar global_lang = 'zh_CN';\nvar isAsync = '1';\n";
    // Without a reserved train the literal null is written. The script further down tests for it
    // before reading orderRequestDTO, which then becomes null as well instead of raising an error.
    const std::string form = info == nullptr ? std::string("null") : TicketInfoForm(*info);
    return PageHead("中国铁路客户服务中心-订票", script) +
           "<body>\n<div id=\"content_defaultwarningAlert_id\"></div>\n"
           "<div class=\"per-info\" id=\"normal_passenger_id\"></div>\n"
           "<script type=\"text/javascript\">\n var ticketInfoForPassengerForm=" +
           form +
           ";\n var orderRequestDTO=ticketInfoForPassengerForm==null?null:"
           "ticketInfoForPassengerForm.orderRequestDTO;\n</script>\n</body>\n</html>\n";
}

std::string UnfinishedOrdersPageHtml(const std::vector<UnpaidOrderLine>& orders) {
    std::string rows;
    for (const UnpaidOrderLine& order : orders) {
        rows += "<tr class=\"order-item\"><td class=\"order-no\">" + Escaped(order.sequenceNo) +
                "</td><td>" + Escaped(order.trainCode) + "</td><td>" + Escaped(order.departs) +
                "</td><td>" + Escaped(order.fromName) + "—" + Escaped(order.toName) + "</td><td>" +
                Escaped(order.passengers) + "</td><td class=\"order-price\">" +
                Escaped(order.total) + "元</td><td class=\"lose-time\">" + Escaped(order.loseTime) +
                "</td></tr>\n";
    }
    // With no orders the whole table, header row included, gives way to a single sentence, and
    // `rows` goes unused.
    const std::string body =
        orders.empty()
            ? std::string("<p class=\"no-order\">您没有未完成的订单。</p>\n")
            : "<table id=\"orderList\">\n<tr><th>订单号</th><th>车次</th><th>出发时间"
              "</th><th>区间</th><th>乘客</th><th>金额</th><th>支付截止</th></tr>\n" +
                  rows + "</table>\n<p>请在支付截止时间前完成支付，逾期订单将被取消。</p>\n";
    return PageHead("中国铁路客户服务中心-未完成订单", "") +
           "<body>\n<div class=\"order-panel\">\n<h2>未完成订单</h2>\n" + body +
           "</div>\n</body>\n</html>\n";
}

// Builds its own small document without PageHead. The status only shapes the text here; the caller
// has to set the reply's status itself, as CaptchaImage does.
std::string ErrorPage(int status) {
    const std::string code = std::to_string(status);
    const std::string what = status == 404   ? "Not Found"
                             : status == 405 ? "Method Not Allowed"
                                             : "Internal Server Error";
    return "<html>\n<head><title>" + code + " " + what +
           "</title></head>\n<body bgcolor=\"white\">\n<center><h1>" + code + " " + what +
           "</h1></center>\n<hr><center>nginx</center>\n</body>\n</html>\n";
}

std::string BusyPage() {
    return PageHead("系统忙", "") +
           "<body>\n<div class=\"error-box\">\n<p>网络可能存在问题，请您重试一下！</p>\n"
           "</div>\n</body>\n</html>\n";
}

std::string QueryPageHtml(const std::string& stationScript) {
    return PageHead("车票预订", "") + "<script type=\"text/javascript\" " + "src=\"" +
           stationScript + "\" xml:space=\"preserve\"></script>\n<body>\n" +
           "<div id=\"t-list\"></div>\n</body>\n</html>\n";
}

// The body is the same as BusyPage's; only the title tells the two pages apart.
std::string ThrottledPage() {
    return PageHead("错误页面", "") +
           "<body>\n<div class=\"error-box\">\n<p>网络可能存在问题，请您重试一下！</p>\n"
           "</div>\n</body>\n</html>\n";
}

}  // namespace lunvex::sim
