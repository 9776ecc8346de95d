// The QR sign-in's readers: each state of checkqr, codes sent as text or number, and every
// other code or shape a message, never a crash.
#include <gtest/gtest.h>

#include "client/QrSignIn.h"

namespace lunvex {
namespace {

TEST(QrReplies, CheckStatesAndEverythingElse) {
    struct Case {
        const char* name;
        const char* reply;
        std::optional<QrCodeState> state;
        ServiceErrorKind kind = ServiceErrorKind::kRefused;
        const char* message = "";
    };
    const Case cases[] = {
        {"waiting", R"({"result_message":"二维码状态查询成功","result_code":"0"})",
         QrCodeState::kWaiting},
        {"scanned", R"({"result_message":"二维码已扫描","result_code":"1"})",
         QrCodeState::kScanned},
        {"confirmed as a number", R"({"result_code":2})", QrCodeState::kConfirmed},
        {"expired", R"({"result_code":"3"})", QrCodeState::kExpired},
        {"an unknown code with words", R"({"result_message":"二维码不存在","result_code":"5"})",
         std::nullopt, ServiceErrorKind::kRefused, "二维码不存在"},
        {"an unknown code alone", R"({"result_code":"7"})", std::nullopt,
         ServiceErrorKind::kRefused, "扫码登录失败（代码 7）"},
        {"no code", R"({"result_message":"x"})", std::nullopt, ServiceErrorKind::kUnrecognised,
         "服务的回复无法识别"},
        {"an array", "[1,2]", std::nullopt, ServiceErrorKind::kUnrecognised, "服务的回复无法识别"},
        {"a page", "<html>busy</html>", std::nullopt, ServiceErrorKind::kUnrecognised,
         "服务的回复无法识别"},
        {"nothing", "", std::nullopt, ServiceErrorKind::kUnrecognised, "服务的回复无法识别"},
    };
    for (const Case& c : cases) {
        const ServiceResult<QrCodeState> read = ReadQrCheckReply(c.reply);
        if (c.state) {
            EXPECT_EQ(read, *c.state) << c.name;
        } else {
            ASSERT_FALSE(read.has_value()) << c.name;
            EXPECT_EQ(read.error().kind, c.kind) << c.name;
            EXPECT_EQ(read.error().message, c.message) << c.name;
        }
    }
}

TEST(QrReplies, TheCodeAndTheHandOff) {
    // "iVBORw0KGgo=" is the PNG signature in base64.
    const ServiceResult<QrSignInCode> code =
        ReadQrCodeReply(R"({"image":"iVBORw0KGgo=","result_code":"0","uuid":"ab-12"})");
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->png, "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(code->uuid, "ab-12");
    EXPECT_EQ(ReadQrCodeReply(
                  R"({"image":"data:image/png;base64,iVBORw0KGgo=","result_code":0,"uuid":"u"})")
                  ->png,
              "\x89PNG\r\n\x1a\n");
    for (const char* broken :
         {R"({"image":"!!!","result_code":"0","uuid":"u"})",
          R"({"image":"iVBORw0KGgo=","result_code":"0"})", R"({"result_code":"0","uuid":"u"})"}) {
        ASSERT_FALSE(ReadQrCodeReply(broken).has_value()) << broken;
        EXPECT_EQ(ReadQrCodeReply(broken).error().kind, ServiceErrorKind::kUnrecognised);
    }
    EXPECT_EQ(ReadQrCodeReply(R"({"result_message":"系统忙","result_code":"1"})").error(),
              (ServiceError{ServiceErrorKind::kRefused, "系统忙"}));

    EXPECT_EQ(ReadUamtkReply(R"({"result_code":0,"apptk":null,"newapptk":"N1"})"), "N1");
    EXPECT_EQ(ReadUamtkReply(R"({"result_message":"用户未登录","result_code":1})").error(),
              (ServiceError{ServiceErrorKind::kRefused, "用户未登录"}));
    EXPECT_EQ(ReadUamtkReply(R"({"result_code":0})").error().kind, ServiceErrorKind::kRefused);
    EXPECT_EQ(ReadAuthClientReply(R"({"apptk":"A","result_code":0,"username":"张三"})"), "张三");
    EXPECT_EQ(ReadAuthClientReply(R"({"result_code":2,"result_message":"验证失败"})").error(),
              (ServiceError{ServiceErrorKind::kRefused, "验证失败"}));
    EXPECT_EQ(ReadAuthClientReply("{").error().kind, ServiceErrorKind::kUnrecognised);
}

}  // namespace
}  // namespace lunvex
