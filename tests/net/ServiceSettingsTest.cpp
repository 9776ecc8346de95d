#include "net/ServiceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace lunvex {
namespace {

TEST(ResolveServiceSettings, CommandLineThenEnvironmentThenDefaults) {
    const struct {
        std::vector<const char*> args;
        const char* urlEnv;
        const char* caEnv;
        const char* url;
        const char* caFile;
    } cases[] = {
        {{}, nullptr, nullptr, "https://kyfw.12306.cn", ""},
        {{}, "https://env.test/", "/env/ca.pem", "https://env.test", "/env/ca.pem"},
        {{"--service-url", "https://cli.test:8443//"},
         "https://env.test",
         nullptr,
         "https://cli.test:8443",
         ""},
        {{"--service-url=https://eq.test", "--ca-file=/cli/ca.pem"},
         nullptr,
         "/env/ca.pem",
         "https://eq.test",
         "/cli/ca.pem"},
        {{"--ca-file", "/cli/ca.pem", "--demo"},
         nullptr,
         nullptr,
         "https://kyfw.12306.cn",
         "/cli/ca.pem"},
        {{"--service-url"}, "https://env.test", nullptr, "https://env.test", ""},  // no value
        {{"--service-url", ""}, "", "", "https://kyfw.12306.cn", ""},
        {{"--service-url-x=https://no.test"}, nullptr, nullptr, "https://kyfw.12306.cn", ""},
        {{"--service-url", "/"}, nullptr, nullptr, "https://kyfw.12306.cn", ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"lunvex"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        c.urlEnv ? setenv("LUNVEX_SERVICE_URL", c.urlEnv, 1) : unsetenv("LUNVEX_SERVICE_URL");
        c.caEnv ? setenv("LUNVEX_CA_FILE", c.caEnv, 1) : unsetenv("LUNVEX_CA_FILE");
        const ServiceSettings settings =
            ResolveServiceSettings(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(settings.serviceBaseUrl, c.url) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(settings.caFile, c.caFile) << (c.args.empty() ? "" : c.args[0]);
    }
    unsetenv("LUNVEX_SERVICE_URL");
    unsetenv("LUNVEX_CA_FILE");
}

}  // namespace
}  // namespace lunvex
