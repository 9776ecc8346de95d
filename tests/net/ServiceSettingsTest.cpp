#include "net/ServiceSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "sim/http/Certificate.h"

namespace lunvex {
namespace {

CommandLine Read(std::vector<const char*> args) {
    args.insert(args.begin(), "lunvex");
    return ReadCommandLine(static_cast<int>(args.size()), args.data());
}

void SetEnvironment(const char* url, const char* caFile) {
    url ? setenv("LUNVEX_SERVICE_URL", url, 1) : unsetenv("LUNVEX_SERVICE_URL");
    caFile ? setenv("LUNVEX_CA_FILE", caFile, 1) : unsetenv("LUNVEX_CA_FILE");
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto folder = std::filesystem::temp_directory_path();
        certificate_ = (folder / ("lunvex-ca-" + std::to_string(getpid()) + ".pem")).string();
        notCertificate_ = (folder / ("lunvex-nc-" + std::to_string(getpid()) + ".pem")).string();
        std::filesystem::copy_file(sim::SharedLoopbackCertificate().certFile, certificate_,
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(notCertificate_) << "hello\n";
        // The marker alone, with nothing a certificate is made of.
        fakeCertificate_ = (folder / ("lunvex-fc-" + std::to_string(getpid()) + ".pem")).string();
        std::ofstream(fakeCertificate_) << "-----BEGIN CERTIFICATE-----\nMIIB\n"
                                           "-----END CERTIFICATE-----\n";
        // A real certificate followed by more than 1 MiB.
        largeFile_ = (folder / ("lunvex-lg-" + std::to_string(getpid()) + ".pem")).string();
        std::filesystem::copy_file(certificate_, largeFile_,
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(largeFile_, std::ios::app) << std::string(1024 * 1024, '\n');
        pipe_ = (folder / ("lunvex-fifo-" + std::to_string(getpid()))).string();
        ::mkfifo(pipe_.c_str(), 0600);
    }
    void TearDown() override {
        SetEnvironment(nullptr, nullptr);
        for (const std::string& path :
             {certificate_, notCertificate_, fakeCertificate_, largeFile_, pipe_}) {
            std::filesystem::remove(path);
        }
    }

    std::string certificate_;
    std::string notCertificate_;
    std::string fakeCertificate_;
    std::string largeFile_;
    std::string pipe_;
};

TEST_F(CommandLineTest, CommandLineThenEnvironmentThenDefaults) {
    const std::string ca = certificate_;
    const struct {
        std::vector<const char*> args;
        const char* urlEnv;
        const char* caEnv;
        const char* url;
        std::string caFile;
        bool demo;
    } cases[] = {
        {{}, nullptr, nullptr, "https://kyfw.12306.cn", "", false},
        {{}, "https://env.test/", ca.c_str(), "https://env.test", ca, false},
        {{"--service-url", "https://cli.test:8443//"},
         "https://env.test",
         nullptr,
         "https://cli.test:8443",
         "",
         false},
        {{"--service-url=https://eq.test", "--ca-file=/missing/ca.pem", "--ca-file", ca.c_str()},
         nullptr,
         "/env/ca.pem",
         "https://eq.test",
         ca,
         false},
        {{"--ca-file", ca.c_str(), "--demo"}, nullptr, nullptr, "https://kyfw.12306.cn", ca, true},
        {{}, "", "", "https://kyfw.12306.cn", "", false},  // empty variables count as unset
        {{"--service-url", "HTTPS://[::1]:443"}, nullptr, nullptr, "HTTPS://[::1]:443", "", false},
    };
    for (const auto& c : cases) {
        SetEnvironment(c.urlEnv, c.caEnv);
        const CommandLine line = Read(c.args);
        const char* first = c.args.empty() ? "" : c.args[0];
        EXPECT_EQ(line.error, "") << first;
        EXPECT_EQ(line.settings.serviceBaseUrl, c.url) << first;
        EXPECT_EQ(line.settings.caFile, c.caFile) << first;
        EXPECT_EQ(line.demo, c.demo) << first;
        EXPECT_FALSE(line.help);
    }
}

TEST_F(CommandLineTest, MistakesGiveOneLineNamingTheOption) {
    const std::string notCa = notCertificate_;
    const std::string longHost = "https://" + std::string(100000, 'a');
    const std::string longLabel = "https://" + std::string(64, 'a') + ".test";
    const struct {
        std::vector<const char*> args;
        const char* urlEnv;
        const char* caEnv;
        const char* named;
    } cases[] = {
        {{"--servce-url", "https://a.test"}, nullptr, nullptr, "--servce-url"},
        {{"--service-url-x=https://no.test"}, nullptr, nullptr, "--service-url-x"},
        {{"stray"}, nullptr, nullptr, "stray"},
        {{"--service-url"}, nullptr, nullptr, "--service-url needs a value"},
        {{"--service-url", ""}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "http://plain.test"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "kyfw.12306.cn"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "garbage"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "/"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "https://a.test/otn/"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "https://a.test?x=1"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "https://a.test#x"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "https://user@a.test"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "https://a.test:0"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "https://a.test:99999"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "https://"}, nullptr, nullptr, "--service-url"},
        {{"--service-url", longHost.c_str()}, nullptr, nullptr, "(100008 bytes)"},
        {{"--service-url", longLabel.c_str()}, nullptr, nullptr, "--service-url"},
        {{"--service-url", "https://a..test"}, nullptr, nullptr, "--service-url"},
        {{}, "http://env.test", nullptr, "LUNVEX_SERVICE_URL"},
        {{"--ca-file", "/missing/ca.pem"}, nullptr, nullptr, "--ca-file"},
        {{"--ca-file", notCa.c_str()}, nullptr, nullptr, "--ca-file"},
        {{"--ca-file", fakeCertificate_.c_str()}, nullptr, nullptr, "holds no PEM certificate"},
        {{"--ca-file", largeFile_.c_str()}, nullptr, nullptr, "larger than 1 MiB"},
        {{"--ca-file", pipe_.c_str()}, nullptr, nullptr, "not a regular file"},  // never blocks
        {{"--ca-file", "/dev/zero"}, nullptr, nullptr, "not a regular file"},
        {{"--ca-file", "/tmp"}, nullptr, nullptr, "not a regular file"},
        {{}, nullptr, "/tmp", "LUNVEX_CA_FILE"},
        {{"-x"}, nullptr, nullptr, "\"-x\""},
        {{"-bogus"}, nullptr, nullptr, "\"-bogus\""},
        {{"--demo", "-platform", "offscreen"}, nullptr, nullptr, "\"-platform\""},
        {{"-"}, nullptr, nullptr, "\"-\""},
        {{"--ca-file"}, nullptr, nullptr, "--ca-file needs a value"},
        {{}, nullptr, "/missing/ca.pem", "LUNVEX_CA_FILE"},
    };
    for (const auto& c : cases) {
        SetEnvironment(c.urlEnv, c.caEnv);
        const CommandLine line = Read(c.args);
        const std::string what = c.args.empty() ? c.named : c.args.back();
        EXPECT_NE(line.error.find(c.named), std::string::npos) << what << ": " << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << what;
    }
}

TEST(ServiceOrigin, HostsUpToTheirLongestForm) {
    std::string longest;  // 253 characters in labels of 63
    for (int i = 0; i < 4; ++i) {
        longest += (i ? "." : "") + std::string(i < 3 ? 63 : 61, 'a');
    }
    ASSERT_EQ(longest.size(), 253u);
    EXPECT_TRUE(IsServiceOrigin("https://" + longest));
    EXPECT_TRUE(IsServiceOrigin("https://" + longest + ":8443"));
    EXPECT_FALSE(IsServiceOrigin("https://a" + longest));
    EXPECT_TRUE(IsServiceOrigin("https://[::1]:443"));
    EXPECT_FALSE(IsServiceOrigin("https://[" + std::string(100, ':') + "]"));
}

// The password of each --proxy value is overwritten in place, the rest left as it was.
TEST(HideProxyPasswords, OverwritesOnlyThePasswords) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"--proxy", "http://user:s3cret@proxy.test:3128"},
         {"--proxy", "http://user:******@proxy.test:3128"}},
        {{"--proxy=socks5h://u:p@w:rd@10.0.0.1:1080/"},
         {"--proxy=socks5h://u:******@10.0.0.1:1080/"}},
        {{"--proxy", "http://user@proxy.test"}, {"--proxy", "http://user@proxy.test"}},
        {{"--service-url", "https://u:pw@a.test"}, {"--service-url", "https://u:pw@a.test"}},
        {{"--proxy"}, {"--proxy"}},
    };
    for (const auto& [given, hidden] : cases) {
        std::vector<std::string> texts = given;
        std::vector<char*> argv{const_cast<char*>("lunvex")};
        for (std::string& text : texts) {
            argv.push_back(text.data());
        }
        HideProxyPasswords(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(texts, hidden) << given.back();
    }
}

TEST_F(CommandLineTest, HelpAsksForTheUsage) {
    EXPECT_TRUE(Read({"--help"}).help);
    EXPECT_TRUE(Read({"--demo", "-h"}).help);
    EXPECT_FALSE(Read({"--demo"}).help);
    const std::string usage = CommandLineUsage();
    for (const char* option : {"--service-url", "--ca-file", "--demo", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

// The proxy: the option wins over LUNVEX_PROXY; a bad URL names its source and never shows the
// password.
TEST_F(CommandLineTest, ProxyFromTheCommandLineOrTheSettingWithThePasswordKeptOut) {
    const struct {
        std::vector<const char*> args;
        const char* proxyEnv;
        std::string proxy;  // the proxy read; empty with `error`
        bool noProxy;
        const char* error;  // names the source; empty: none
    } cases[] = {
        {{}, nullptr, "", false, ""},
        {{"--no-proxy"}, nullptr, "", true, ""},
        {{"--proxy", "http://proxy.test:3128"}, nullptr, "http://proxy.test:3128", false, ""},
        {{"--proxy=socks5h://u:secret@10.0.0.1:1080/"},
         "https://env.test",
         "socks5h://u:secret@10.0.0.1:1080/",
         false,
         ""},
        {{}, "https://user:pw@env.test:8443", "https://user:pw@env.test:8443", false, ""},
        {{"--proxy", "socks5://[::1]:1080"}, nullptr, "socks5://[::1]:1080", false, ""},
        {{"--proxy", "ftp://u:secret@proxy.test"}, nullptr, "", false, "--proxy"},
        {{"--proxy", "http://u:secret@"}, nullptr, "", false, "--proxy"},
        {{"--proxy", "http://u:secret@proxy.test/path"}, nullptr, "", false, "--proxy"},
        {{"--proxy", "proxy.test:3128"}, nullptr, "", false, "--proxy"},
        {{"--proxy"}, nullptr, "", false, "--proxy needs a value"},
        {{}, "http://u:secret@bad host", "", false, "LUNVEX_PROXY"},
    };
    for (const auto& c : cases) {
        c.proxyEnv ? setenv("LUNVEX_PROXY", c.proxyEnv, 1) : unsetenv("LUNVEX_PROXY");
        const CommandLine line = Read(c.args);
        const std::string what = c.args.empty() ? (c.proxyEnv ? c.proxyEnv : "") : c.args[0];
        if (*c.error == '\0') {
            EXPECT_EQ(line.error, "") << what;
            EXPECT_EQ(line.settings.proxy, c.proxy) << what;
            EXPECT_EQ(line.settings.noProxy, c.noProxy) << what;
        } else {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << what << ": " << line.error;
            EXPECT_EQ(line.error.find("secret"), std::string::npos) << line.error;
        }
    }
    unsetenv("LUNVEX_PROXY");
    EXPECT_EQ(MaskedProxyUrl("http://user:pa:ss@proxy.test:1"), "http://user:***@proxy.test:1");
    EXPECT_EQ(MaskedProxyUrl("http://user@proxy.test:1"), "http://user@proxy.test:1");
    EXPECT_EQ(MaskedProxyUrl("http://proxy.test:1"), "http://proxy.test:1");
}

}  // namespace
}  // namespace lunvex
