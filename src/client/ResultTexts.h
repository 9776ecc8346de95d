#pragma once
// The client's own result texts.

#include <string>
#include <string_view>

#include "net/HttpExchange.h"

namespace lunvex {

inline constexpr std::string_view ResultSuccess = "成功";
inline constexpr std::string_view ResultFailure = "失败";
inline constexpr std::string_view ResultError = "错误";
inline constexpr std::string_view ResultNoOrders = "无结果";
inline constexpr std::string_view ResultUserCheckFailed = "核查用户失败";
inline constexpr std::string_view ResultCaptchaWrong = "验证码错误";
inline constexpr std::string_view ResultQueueCountFailed = "获取队列数量失败";
inline constexpr std::string_view ResultQueueTooLong = "当前排队人数大于剩余票数!";
inline constexpr std::string_view ResultUnknownError = "未知错误!";
// No readable reply came: the text goes on with the reason ("无法连接到服务：连接超时").
inline constexpr std::string_view ResultUnreachable = "无法连接到服务：";
// The service throttles this address's queries: the query was sent to its error page, or it
// answered that queries come too often. The reply holds no tickets.
inline constexpr std::string_view ResultQueryThrottled = "查询过于频繁";
inline constexpr std::string_view ResultQueryMovedTwice = "查询地址连续变更，请稍后重试";
// A reply came, but it is not what the service sends (an error page, nothing, not JSON).
inline constexpr std::string_view ResultUnrecognisedReply = "服务返回了无法识别的内容";

// The proxy could not be reached: its failure's text, which names the proxy, stands alone
// ("无法连接到代理：连接被拒绝").
inline constexpr std::string_view ResultProxyUnreachable = "无法连接到代理：";

inline std::string UnreachableResult(TransferFailure failure) {
    return IsProxyFailure(failure) ? TransferFailureText(failure)
                                   : std::string(ResultUnreachable) + TransferFailureText(failure);
}

inline bool IsUnreachableResult(std::string_view result) {
    return result.starts_with(ResultUnreachable) || result.starts_with(ResultProxyUnreachable);
}

}  // namespace lunvex
