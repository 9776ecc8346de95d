// The standalone lunvex-sim: it prints where it serves and which certificate to trust, serves
// the demo over that certificate, and ends cleanly on SIGTERM, removing the certificate it made.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <csignal>
#include <ctime>
#include <filesystem>

#include "HttpsFetch.h"

namespace lunvex::sim::testing {
namespace {

// "Name: value" lines the program prints before it waits.
std::map<std::string, std::string> ReadBanner(QProcess& program) {
    std::map<std::string, std::string> banner;
    while (!banner.contains("Demo account") && program.waitForReadyRead(10000)) {
        while (program.canReadLine()) {
            const std::string line = program.readLine().trimmed().toStdString();
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos) {
                banner[line.substr(0, colon)] = line.substr(colon + 2);
            }
        }
    }
    return banner;
}

TEST(Program, ServesTheDemoOverThePrintedCertificate) {
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM, {"--scenario", "demo"});
    ASSERT_TRUE(program.waitForStarted());
    const auto banner = ReadBanner(program);
    ASSERT_TRUE(banner.contains("URL") && banner.contains("CA file")) << banner.size();
    EXPECT_EQ(banner.at("URL").rfind("https://127.0.0.1:", 0), 0u);
    EXPECT_NE(banner.at("Demo account").find("password: demo"), std::string::npos);
    const std::string caFile = banner.at("CA file");
    EXPECT_TRUE(std::filesystem::exists(caFile));

    const Fetched page = Fetch(caFile, {.url = banner.at("URL") + "/otn/login/init"});
    EXPECT_EQ(page.code, CURLE_OK) << curl_easy_strerror(page.code);
    EXPECT_EQ(page.status, 200);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(caFile));
}

// The reply's Date header follows a clock run two hours and a half second behind.
TEST(Program, RunsItsClockOffByTheGivenOffset) {
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM, {"--scenario", "demo", "--clock-offset", "-7200.5"});
    ASSERT_TRUE(program.waitForStarted());
    const auto banner = ReadBanner(program);
    ASSERT_TRUE(banner.contains("URL") && banner.contains("CA file")) << banner.size();
    const Fetched page = Fetch(banner.at("CA file"), {.url = banner.at("URL") + "/otn/login/init"});
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    bool dated = false;
    for (const std::string& line : page.headerLines) {
        if (line.rfind("Date: ", 0) == 0) {
            dated = strptime(line.c_str() + 6, "%a, %d %b %Y %H:%M:%S GMT", &parts) != nullptr;
        }
    }
    ASSERT_TRUE(dated);
    const std::time_t date = timegm(&parts);
    EXPECT_GE(date, now - 7200 - 3);
    EXPECT_LE(date, now - 7200 + 1);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
}

TEST(Program, RefusesUnknownOptions) {
    for (const QStringList& arguments :
         {QStringList{"--port", "x"}, QStringList{"--cert", "only-a-cert.pem"},
          QStringList{"--verbose"}, QStringList{"--port", "70000"},
          QStringList{"--clock-offset", "soon"}, QStringList{"--clock-offset", "1e9"}}) {
        QProcess program;
        program.start(LUNVEX_SIM_PROGRAM, arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 2) << arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace lunvex::sim::testing
