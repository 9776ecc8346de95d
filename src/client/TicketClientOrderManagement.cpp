#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "net/HeaderBlocks.h"
#include "script/ScriptHelper.h"

namespace lunvex {

namespace {

// The page's conversion function, as the booking page's own script has it.
constexpr std::string_view DateScript =
    "function toData(time){\r\nvar str=parseInt(time);\r\nvar str= new Date(str).toString();\r\n"
    "return str;\r\n}";

// The service reads the date text as China Standard Time (UTC+8), but the engine writes local
// time. toChinaData hands toData the moment whose local wall-clock time equals the UTC+8 time of
// `time` (the zone offset is settled in a few rounds across a daylight-saving change), and gives
// up with "" when the local zone has no such wall-clock time.
constexpr std::string_view ChinaTimeScript =
    "\r\nfunction toChinaData(time){\r\n"
    "var t=parseInt(time)+28800000;\r\n"
    "var wanted=new Date(t);\r\n"
    "var x=t;\r\n"
    "for(var i=0;i<3;i++){x=Math.round(t+new Date(x).getTimezoneOffset()*60000);}\r\n"
    "var shown=new Date(x);\r\n"
    "if(shown.getDate()!==wanted.getUTCDate()||shown.getHours()!==wanted.getUTCHours()||\r\n"
    "shown.getMinutes()!==wanted.getUTCMinutes()||shown.getSeconds()!==wanted.getUTCSeconds())\r\n"
    "return '';\r\n"
    "return toData(x);\r\n}";

}  // namespace

ServiceResult<UnfinishedOrderList> TicketClient::UnfinishedOrders() {
    return AndThen(PostStep("/otn/queryOrder/queryMyOrderNoComplete", "_json_att="),
                   [](const std::string& reply) { return ReadUnfinishedOrdersReply(reply); });
}

ServiceStatus TicketClient::CancelOrder(const std::string& sequenceNo) {
    return AndThen(PostStep("/otn/queryOrder/cancelNoCompleteMyOrder",
                            "sequence_no=" + sequenceNo + "&cancel_flag=cancel_order"),
                   [](const std::string& reply) { return ReadCancelReply(reply); });
}

ServiceResult<std::vector<OrderRecord>> TicketClient::QueryCompletedOrders(
    const std::string& startDate, const std::string& endDate) {
    return AndThen(
        PostStep("/otn/queryOrder/queryMyOrder",
                 "come_from_flag=my_order&pageIndex=0&pageSize=8&query_where=H"
                 "&queryStartDate=" +
                     startDate + "&queryEndDate=" + endDate + "&queryType=1&sequeue_train_name="),
        [](const std::string& reply) { return ReadCompletedOrdersReply(reply); });
}

std::string TicketClient::MillisToDateText(const std::string& millis) {
    const std::string script = std::string(DateScript) + std::string(ChinaTimeScript);
    return DateFormValue(CallKeptScriptFunction(script, "toChinaData", millis));
}

void TicketClient::PrepareDateText() {
    MillisToDateText("0");
}

}  // namespace lunvex
