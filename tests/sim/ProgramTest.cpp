// The standalone lunvex-sim: it prints where it serves and which certificate to trust, serves
// the demo over that certificate, and ends cleanly on SIGTERM, removing the certificate it made.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "HttpsFetch.h"

namespace lunvex::sim::testing {
namespace {

// "Name: value" lines the program prints before it waits.
std::map<std::string, std::string> ReadBanner(QProcess& program) {
    std::map<std::string, std::string> banner;
    while (!banner.contains("QR sign-in") && program.waitForReadyRead(10000)) {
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

// Without --scenario the program serves the demo too, and prints its account.
TEST(Program, ServesTheDemoOverThePrintedCertificate) {
    for (const QStringList& arguments : {QStringList{"--scenario", "demo"}, QStringList{}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess program;
        program.start(LUNVEX_SIM_PROGRAM, arguments);
        ASSERT_TRUE(program.waitForStarted());
        const auto banner = ReadBanner(program);
        ASSERT_TRUE(banner.contains("URL") && banner.contains("CA file")) << banner.size();
        EXPECT_EQ(banner.at("URL").rfind("https://127.0.0.1:", 0), 0u);
        ASSERT_TRUE(banner.contains("Demo account"));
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
}

// The phone's steps of the QR sign-in through the loopback addresses the banner names: the
// latest code, scanned, then confirmed for the demo account.
TEST(Program, TheLoopbackPhoneScansAndConfirmsTheLatestCode) {
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM, QStringList{});
    ASSERT_TRUE(program.waitForStarted());
    const auto banner = ReadBanner(program);
    ASSERT_TRUE(banner.contains("URL") && banner.contains("QR sign-in")) << banner.size();
    const std::string url = banner.at("URL");
    const std::string& ca = banner.at("CA file");
    EXPECT_NE(banner.at("QR sign-in").find(url + "/sim/qr/scan"), std::string::npos);
    const Fetched code = Fetch(ca, {.url = url + "/passport/web/create-qr64", .body = "appid=otn"});
    const std::size_t at = code.body.find("\"uuid\":\"");
    ASSERT_NE(at, std::string::npos) << code.body;
    const std::string uuid = code.body.substr(at + 8, code.body.find('"', at + 8) - at - 8);
    const auto state = [&] {
        return Fetch(ca,
                     {.url = url + "/passport/web/checkqr", .body = "uuid=" + uuid + "&appid=otn"})
            .body;
    };
    EXPECT_NE(state().find("\"result_code\":\"0\""), std::string::npos);
    EXPECT_NE(Fetch(ca, {.url = url + "/sim/qr/confirm"}).body.find("false"), std::string::npos)
        << "not scanned yet";
    EXPECT_NE(Fetch(ca, {.url = url + "/sim/qr/scan"}).body.find("true"), std::string::npos);
    EXPECT_NE(state().find("\"result_code\":\"1\""), std::string::npos);
    EXPECT_NE(Fetch(ca, {.url = url + "/sim/qr/confirm?uuid=" + uuid}).body.find("true"),
              std::string::npos);
    const Fetched confirmed =
        Fetch(ca, {.url = url + "/passport/web/checkqr", .body = "uuid=" + uuid + "&appid=otn"});
    EXPECT_NE(confirmed.body.find("\"result_code\":\"2\""), std::string::npos) << confirmed.body;
    const auto cookies = confirmed.SetCookies();
    EXPECT_TRUE(std::any_of(cookies.begin(), cookies.end(),
                            [](const std::string& c) { return c.starts_with("uamtk="); }));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
}

// "--scenario empty" serves a service without accounts: no account is printed. The banner comes
// out in one piece, so the CA file line is the sign that it is all there.
TEST(Program, TheEmptyScenarioPrintsNoAccount) {
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM, {"--scenario", "empty"});
    ASSERT_TRUE(program.waitForStarted());
    QString banner;
    while (!banner.contains("CA file: ") && program.waitForReadyRead(10000)) {
        banner += QString::fromUtf8(program.readAll());
    }
    EXPECT_TRUE(banner.contains("CA file: ")) << banner.toStdString();
    EXPECT_FALSE(banner.contains("Demo account")) << banner.toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
}

// A certificate given with --cert is the server's own, not a CA: the banner says so and names it,
// and it serves with it.
TEST(Program, AGivenCertificateIsNotCalledACaFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString cert = folder.filePath("cert.pem");
    const QString key = folder.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM, {"--cert", cert, "--key", key});
    ASSERT_TRUE(program.waitForStarted());
    const auto banner = ReadBanner(program);
    EXPECT_FALSE(banner.contains("CA file"));
    ASSERT_TRUE(banner.contains("Certificate")) << banner.size();
    EXPECT_EQ(banner.at("Certificate").rfind(cert.toStdString() + " (", 0), 0u)
        << banner.at("Certificate");
    const Fetched page = Fetch(cert.toStdString(), {.url = banner.at("URL") + "/otn/login/init"});
    EXPECT_EQ(page.code, CURLE_OK) << curl_easy_strerror(page.code);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_TRUE(QFile::exists(cert)) << "the given certificate is the user's: it stays";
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
          QStringList{"--clock-offset", "soon"}, QStringList{"--clock-offset", "1e9"},
          QStringList{"--session-idle", "0"}, QStringList{"--session-idle", "half"},
          QStringList{"--station-list", "new"}, QStringList{"--presale-days", "0"},
          QStringList{"--sale-time", "8:30"}, QStringList{"--station-sale-time", "08:30"}}) {
        QProcess program;
        program.start(LUNVEX_SIM_PROGRAM, arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 2) << arguments.join(' ').toStdString();
    }
}

TEST(Program, MistakesNameTheOptionOrFileInOneLine) {
    const struct {
        QStringList arguments;
        const char* named;
    } cases[] = {
        {{"--port", "x"}, "--port"},
        {{"--verbose"}, "--verbose"},
        {{"--cert", "/no/such/cert.pem", "--key", "/no/such/key.pem"}, "/no/such/cert.pem"},
        {{"--cert", LUNVEX_SIM_PROGRAM}, "--cert needs --key"},
        {{"--scenario", "festival"}, "--scenario"},
        {{"--fault", "/otn/login/checkUser=melting"}, "melting"},
        {{"--fault", "/otn/login/checkUser=latency,delay=soon"}, "delay=soon"},
        {{"--request-log", "/no/such/folder/log.txt"}, "--request-log"},
        {{"--query-path", "/otn/elsewhere"}, "--query-path"},
        {{"--query-path", "/otn/leftTicket/query/../x"}, "--query-path"},
        {{"--scenario"}, "--scenario needs a value"},
        {{"--query-limit", "5"}, "--query-limit"},
        {{"--query-limit", "0/10"}, "--query-limit"},
        {{"--query-limit", "5/0"}, "--query-limit"},
        {{"--query-limit", "5/10s"}, "--query-limit"},
        {{"--ban", "0"}, "--ban"},
        {{"--ban-quiet", "0"}, "--ban-quiet"},
        {{"--stock-lag", "-1"}, "--stock-lag"},
        {{"--presale-days", "366"}, "--presale-days"},
        {{"--sale-time", "24:00"}, "--sale-time"},
        {{"--station-sale-time", "=08:30"}, "--station-sale-time"},
        {{"--station-sale-time", "VNP=noon"}, "--station-sale-time"},
    };
    for (const auto& c : cases) {
        QProcess program;
        program.start(LUNVEX_SIM_PROGRAM, c.arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        const QString error = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(error.contains(c.named)) << error.toStdString();
        EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    }
}

TEST(Program, HelpListsEveryOption) {
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM, {"--help"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString usage = QString::fromUtf8(program.readAllStandardOutput());
    for (const char* option :
         {"--port", "--cert", "--key", "--scenario", "--fault", "--request-log", "--query-path",
          "reply-lost", "--query-limit", "--ban", "--ban-quiet", "--stock-lag", "--presale-days",
          "--sale-time", "--station-sale-time", "/sim/sale", "/sim/clock", "/sim/order/pay"}) {
        EXPECT_TRUE(usage.contains(option)) << option;
    }
}

TEST(Program, FaultsQueryPathAndRequestLogFromTheCommandLine) {
    const std::filesystem::path logFile = std::filesystem::temp_directory_path() /
                                          ("lunvex-sim-program-log-" + std::to_string(getpid()));
    std::filesystem::remove(logFile);
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM,
                  {"--scenario", "demo", "--fault", "/otn/login/checkUser=server-error,times=1",
                   "--query-path=/otn/leftTicket/queryZ", "--request-log",
                   QString::fromStdString(logFile.string())});
    ASSERT_TRUE(program.waitForStarted());
    const auto banner = ReadBanner(program);
    ASSERT_TRUE(banner.contains("URL") && banner.contains("CA file"));
    const std::string url = banner.at("URL");
    const std::string caFile = banner.at("CA file");

    const std::string checkUser = url + "/otn/login/checkUser";
    EXPECT_EQ(Fetch(caFile, {.url = checkUser, .body = "_json_att="}).status, 500);
    EXPECT_EQ(Fetch(caFile, {.url = checkUser, .body = "_json_att="}).status, 200);
    const Fetched old = Fetch(caFile, {.url = url + "/otn/leftTicket/query?purpose_codes=ADULT"});
    EXPECT_NE(old.body.find("\"c_url\":\"leftTicket/queryZ\""), std::string::npos) << old.body;

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    std::ifstream file(logFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "POST /otn/login/checkUser _json_att=");
    EXPECT_EQ(lines[2], "GET /otn/leftTicket/query?purpose_codes=ADULT");
    std::filesystem::remove(logFile);
}

// The sale openings of the command line, as the running simulator reports them: the period
// counts the opening day, a station's own sale time stands before the common one.
TEST(Program, SaleOpeningsFromTheCommandLine) {
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM,
                  {"--presale-days", "15", "--sale-time", "08:30", "--station-sale-time",
                   "VNP=09:15", "--station-sale-time=BJP=13:00"});
    ASSERT_TRUE(program.waitForStarted());
    const auto banner = ReadBanner(program);
    ASSERT_TRUE(banner.contains("URL") && banner.contains("CA file"));
    const auto opening = [&](const std::string& station) {
        const Fetched reply =
            Fetch(banner.at("CA file"),
                  {.url = banner.at("URL") + "/sim/sale?date=2030-06-15&station=" + station});
        const std::string key = "\"opensAt\":\"";
        const std::size_t at = reply.body.find(key);
        return at == std::string::npos ? reply.body : reply.body.substr(at + key.size(), 19);
    };
    EXPECT_EQ(opening("VNP"), "2030-06-01 09:15:00");
    EXPECT_EQ(opening("BJP"), "2030-06-01 13:00:00");
    EXPECT_EQ(opening("AOH"), "2030-06-01 08:30:00");
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
}

// The command line's query limit replaces the demo's: the third query within the minute is sent
// to the error page.
TEST(Program, QueryLimitFromTheCommandLine) {
    QProcess program;
    program.start(LUNVEX_SIM_PROGRAM, {"--scenario", "demo", "--query-limit", "2/60", "--ban", "5",
                                       "--ban-quiet", "30", "--stock-lag", "0"});
    ASSERT_TRUE(program.waitForStarted());
    const auto banner = ReadBanner(program);
    ASSERT_TRUE(banner.contains("URL") && banner.contains("CA file"));
    const std::string query = banner.at("URL") + "/otn/leftTicket/query?purpose_codes=ADULT";
    EXPECT_EQ(Fetch(banner.at("CA file"), {.url = query}).status, 200);
    EXPECT_EQ(Fetch(banner.at("CA file"), {.url = query}).status, 200);
    const Fetched throttled = Fetch(banner.at("CA file"), {.url = query});
    EXPECT_EQ(throttled.status, 302);
    EXPECT_NE(std::find(throttled.headerLines.begin(), throttled.headerLines.end(),
                        "Location: " + banner.at("URL") + "/otn/view/error.html"),
              throttled.headerLines.end());
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
}

}  // namespace
}  // namespace lunvex::sim::testing
