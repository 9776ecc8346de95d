#pragma once
// The program's one setting, the service base URL, and the transport settings that go with it.

#include <string>

namespace lunvex {

inline constexpr const char* DefaultServiceBaseUrl = "https://kyfw.12306.cn";

struct ServiceSettings {
    std::string serviceBaseUrl = DefaultServiceBaseUrl;  // https origin, no trailing slash
    std::string caFile;  // extra CA certificate (PEM) trusted besides the system store
};

// Resolves the settings: the command-line options "--service-url URL" and "--ca-file PATH"
// win over the environment variables LUNVEX_SERVICE_URL and LUNVEX_CA_FILE, which win over
// the defaults.
ServiceSettings ResolveServiceSettings(int argc, const char* const* argv);

}  // namespace lunvex
