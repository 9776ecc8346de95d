#pragma once
// The messages with which the service refuses a request.

#include <string>

namespace lunvex::sim::texts {

inline constexpr const char* NotSignedIn = "用户未登录";
// The passport's QR sign-in.
inline constexpr const char* QrCodeMade = "生成二维码成功";
inline constexpr const char* QrCodeWaiting = "二维码状态查询成功";
inline constexpr const char* QrCodeScanned = "二维码已扫描";
inline constexpr const char* QrCodeConfirmed = "扫码登录成功";
inline constexpr const char* QrCodeExpired = "二维码已过期";
inline constexpr const char* QrCodeUnknown = "二维码不存在或已使用";
inline constexpr const char* TicketAccepted = "验证通过";
inline constexpr const char* CaptchaNotChecked = "验证码不正确";
inline constexpr const char* UnknownUser = "登录名不存在!";
inline constexpr const char* AccountLocked =
    "密码输入错误次数过多，用户已被锁定，请20分钟后再登录！";
inline std::string WrongPassword(int triesLeft) {
    return "密码输入错误，您还有" + std::to_string(triesLeft) + "次机会！";
}
// A query for a date before its sale opens or after it has passed (the query's text is fixed),
// and an order request for a train whose date is not on sale. Neither names the presale period;
// should the service be seen to, these two are the place to add it.
inline constexpr const char* NotInPresale = "选择的查询日期不在预售日期范围内";
inline constexpr const char* OrderNotInPresale = "您选择的乘车日期不在预售期内";
// What a train's row shows in place of 预订 on the day its date opens, before the sale time of
// its station: "08点30分起售".
inline std::string OpensForSaleAt(int hour, int minute) {
    const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return two(hour) + "点" + two(minute) + "分起售";
}
inline constexpr const char* BadParameters = "参数错误";
inline constexpr const char* UnfinishedOrder =
    "您还有未处理的订单，请您到<a href=\"../queryOrder/initNoComplete\">[未完成订单]</a>进行处理!";
inline constexpr const char* StaleBookingKey = "车票信息已过期，请重新查询最新车票信息";
inline constexpr const char* ForeignBookingKey = "车票信息与提交信息不符，请重新查询";
inline constexpr const char* TrainNotSold = "本车次暂停发售";
inline constexpr const char* StalePage = "页面已失效，请重新预订！";
inline constexpr const char* NoSuchSeatClass = "该车次无此席别";
inline constexpr const char* PassengerMismatch = "乘车人信息有误，请核对后重新提交";
inline constexpr const char* TooManyPassengers = "每笔订单最多只能办理5位乘车人";
inline constexpr const char* BadSeatChoice = "选座信息有误，请重新选择";
inline constexpr const char* NoBerthChoice = "该席别不支持选择铺位";
inline constexpr const char* NoWishedBerth = "所选铺位已无余票，请重新选择";
inline constexpr const char* StudentOnly = "学生票的乘车人必须是学生";
inline constexpr const char* NoTickets = "余票不足！";
inline constexpr const char* WrongTrainDate = "乘车日期有误";
inline constexpr const char* NoQueuedOrder = "没有排队中的订单";
inline constexpr const char* UnknownOrder = "订单不存在或已取消";
inline constexpr const char* Busy = "系统繁忙，请稍后重试！";

}  // namespace lunvex::sim::texts
