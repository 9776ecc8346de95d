#pragma once
// The client's own result texts.

#include <string_view>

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

}  // namespace lunvex
