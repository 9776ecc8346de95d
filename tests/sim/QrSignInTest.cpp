// The QR sign-in against the simulator through the client's operations: a code lapses, a used
// or unknown code is refused, the confirmation sets the passport's uamtk cookie, and the
// hand-off signs the otn session in once.
#include <gtest/gtest.h>

#include "SimFixture.h"
#include "client/QrSignIn.h"

namespace lunvex::sim::testing {
namespace {

using namespace std::chrono_literals;

class QrSignInTest : public SimulatorTest {
protected:
    std::string NewCode() {
        const ServiceResult<QrSignInCode> code = Qr().CreateCode();
        EXPECT_TRUE(code.has_value());
        if (!code) {
            return {};
        }
        EXPECT_TRUE(code->png.starts_with("\x89PNG")) << "the picture is a PNG";
        EXPECT_EQ(code->uuid, sim.LatestQrCode());
        return code->uuid;
    }

    QrSignIn Qr() { return QrSignIn(*client); }
};

TEST_F(QrSignInTest, ScannedConfirmedThenHandedOffOnce) {
    const std::string uuid = NewCode();
    EXPECT_EQ(Qr().CheckCode(uuid), QrCodeState::kWaiting);
    EXPECT_FALSE(sim.ConfirmQrCode(uuid, UserName)) << "confirmed before it was scanned";
    ASSERT_TRUE(sim.ScanQrCode(uuid));
    EXPECT_FALSE(sim.ScanQrCode(uuid));
    EXPECT_EQ(Qr().CheckCode(uuid), QrCodeState::kScanned);
    EXPECT_FALSE(sim.ConfirmQrCode(uuid, "nobody"));
    ASSERT_TRUE(sim.ConfirmQrCode(uuid, UserName));
    EXPECT_EQ(jar.Text().find("uamtk"), std::string::npos);
    EXPECT_EQ(Qr().CheckCode(uuid), QrCodeState::kConfirmed);
    EXPECT_NE(jar.Text().find("uamtk"), std::string::npos) << "the passport's ticket";
    const ServiceResult<QrCodeState> used = Qr().CheckCode(uuid);
    ASSERT_FALSE(used.has_value());
    EXPECT_EQ(used.error().kind, ServiceErrorKind::kRefused);

    EXPECT_FALSE(client->CheckSession() == SessionState::kSignedIn);
    EXPECT_EQ(Qr().HandOff(), "张三");
    EXPECT_TRUE(sim.IsSignedIn(jar.Text()));
    std::vector<PassengerRecord> passengers;
    EXPECT_EQ(OutcomeInto(client->LoadPassengers(), passengers), "成功");
    EXPECT_EQ(passengers.size(), AccountPassengers().size());

    const ServiceResult<std::string> again = Qr().HandOff();
    ASSERT_FALSE(again.has_value()) << "the ticket was spent";
    EXPECT_EQ(again.error().kind, ServiceErrorKind::kRefused);
    EXPECT_EQ(again.error().message, "用户未登录");
}

TEST_F(QrSignInTest, ACodeLapsesAndAnUnknownOneIsRefused) {
    const std::string uuid = NewCode();
    ASSERT_TRUE(sim.ScanQrCode(uuid));
    sim.AdvanceClock(2min);
    EXPECT_EQ(Qr().CheckCode(uuid), QrCodeState::kExpired);
    EXPECT_FALSE(sim.ConfirmQrCode(uuid, UserName)) << "a lapsed code cannot be confirmed";

    const ServiceResult<QrCodeState> unknown = Qr().CheckCode("no-such-code");
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().kind, ServiceErrorKind::kRefused);
    EXPECT_FALSE(unknown.error().message.empty());

    // Without a confirmed code the hand-off has nothing to trade.
    const ServiceResult<std::string> handOff = Qr().HandOff();
    ASSERT_FALSE(handOff.has_value());
    EXPECT_EQ(handOff.error().kind, ServiceErrorKind::kRefused);
    EXPECT_FALSE(sim.IsSignedIn(jar.Text()));
}

TEST_F(QrSignInTest, ThePassportAsksForItsAppId) {
    const HttpReply reply = HttpExchange({.url = sim.BaseUrl() + "/passport/web/create-qr64",
                                          .method = "POST",
                                          .body = "appid=other",
                                          .headers = XhrHeaders(sim.BaseUrl())});
    EXPECT_NE(reply.body.find("\"result_code\":\"-1\""), std::string::npos) << reply.body;
    EXPECT_TRUE(sim.LatestQrCode().empty());
}

}  // namespace
}  // namespace lunvex::sim::testing
