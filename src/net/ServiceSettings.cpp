#include "net/ServiceSettings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace lunvex {
namespace {

constexpr std::string_view kServiceUrlOption = "--service-url";
constexpr std::string_view kCaFileOption = "--ca-file";
constexpr std::string_view kProxyOption = "--proxy";
constexpr std::string_view kPemCertificate = "-----BEGIN CERTIFICATE-----";

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::string WithoutTrailingSlashes(std::string url) {
    while (url.ends_with('/'))
        url.pop_back();
    return url;
}

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool IsHost(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") ==
               std::string_view::npos;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '-')
        return false;
    for (const char c : host) {
        if (!IsHostCharacter(c))
            return false;
    }
    return true;
}

bool IsPort(std::string_view port) {
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const int number = std::stoi(std::string(port));
    return number >= 1 && number <= 65535;
}

// Empty when the file can serve as a CA file, else what is wrong with it.
std::string CaFileProblem(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "cannot be read";
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (text.find(kPemCertificate) == std::string::npos)
        return "holds no PEM certificate";
    return {};
}

// Applies one "--name value" / "--name=value" option; false when `argument` is not it.
bool TakeValueOption(std::string_view name, int argc, const char* const* argv, int& i,
                     std::optional<std::string>& value, std::string& error) {
    const std::string_view argument = argv[i];
    if (argument == name) {
        if (i + 1 >= argc || argv[i + 1] == nullptr) {
            error = std::string(name) + " needs a value";
            return true;
        }
        value = argv[++i];
        return true;
    }
    if (argument.starts_with(name) && argument.substr(name.size()).starts_with('=')) {
        value = std::string(argument.substr(name.size() + 1));
        return true;
    }
    return false;
}

std::string CheckedServiceUrl(const std::string& given, std::string_view source,
                              std::string& error) {
    const std::string url = WithoutTrailingSlashes(given);
    if (!IsServiceOrigin(url)) {
        error = std::string(source) + ": \"" + given +
                "\" is not a service origin (https://host[:port])";
    }
    return url;
}

bool IsHostAndPort(std::string_view authority) {
    const std::size_t colon = authority.rfind(':');
    const bool hasPort =
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
    if (!hasPort)
        return IsHost(authority);
    return IsHost(authority.substr(0, colon)) && IsPort(authority.substr(colon + 1));
}

std::string CheckedProxy(const std::string& given, std::string_view source, std::string& error) {
    if (!IsProxyUrl(given)) {
        error = std::string(source) + ": \"" + MaskedProxyUrl(given) +
                "\" is not a proxy (http://, https://, socks5:// or socks5h://"
                "[user[:password]@]host[:port])";
    }
    return given;
}

}  // namespace

bool IsProxyUrl(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return false;
    const std::string_view scheme = url.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https" && scheme != "socks5" && scheme != "socks5h")
        return false;
    std::string_view rest = url.substr(schemeEnd + 3);
    if (rest.ends_with('/'))
        rest.remove_suffix(1);
    const std::size_t at = rest.rfind('@');
    if (at != std::string_view::npos) {
        if (at == 0 || rest.substr(0, at).find('/') != std::string_view::npos)
            return false;
        rest.remove_prefix(at + 1);
    }
    return IsHostAndPort(rest);
}

std::string MaskedProxyUrl(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    const std::size_t start = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t at = url.rfind('@');
    if (at == std::string_view::npos || at < start)
        return std::string(url);
    const std::size_t colon = url.find(':', start);
    if (colon == std::string_view::npos || colon > at)
        return std::string(url);
    return std::string(url.substr(0, colon + 1)) + "***" + std::string(url.substr(at));
}

bool IsServiceOrigin(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size())
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i])
            return false;
    }
    const std::string_view authority = url.substr(scheme.size());
    const std::size_t colon = authority.rfind(':');
    const bool hasPort =
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
    if (!hasPort)
        return IsHost(authority);
    return IsHost(authority.substr(0, colon)) && IsPort(authority.substr(colon + 1));
}

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    std::optional<std::string> url;
    std::optional<std::string> caFile;
    std::optional<std::string> proxy;
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (TakeValueOption(kServiceUrlOption, argc, argv, i, url, line.error) ||
            TakeValueOption(kCaFileOption, argc, argv, i, caFile, line.error) ||
            TakeValueOption(kProxyOption, argc, argv, i, proxy, line.error)) {
            continue;
        }
        if (argument == "--demo") {
            line.demo = true;
        } else if (argument == "--no-proxy") {
            line.settings.noProxy = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument.starts_with('-') && !argument.starts_with("--") &&
                   argument.size() > 1) {
            // The toolkit's own option; its value, if any, goes with it.
            if (i + 1 < argc && argv[i + 1] != nullptr && argv[i + 1][0] != '-')
                ++i;
        } else {
            line.error = "unknown argument \"" + std::string(argument) + "\" (see --help)";
        }
    }
    if (!line.error.empty() || line.help)
        return line;

    if (url) {
        line.settings.serviceBaseUrl = CheckedServiceUrl(*url, kServiceUrlOption, line.error);
    } else if (const auto fromEnvironment = EnvironmentValue("LUNVEX_SERVICE_URL")) {
        line.settings.serviceBaseUrl =
            CheckedServiceUrl(*fromEnvironment, "LUNVEX_SERVICE_URL", line.error);
    }
    if (!line.error.empty())
        return line;

    std::string_view caSource = kCaFileOption;
    if (!caFile) {
        caFile = EnvironmentValue("LUNVEX_CA_FILE");
        caSource = "LUNVEX_CA_FILE";
    }
    if (caFile) {
        const std::string problem = CaFileProblem(*caFile);
        if (!problem.empty())
            line.error = std::string(caSource) + ": \"" + *caFile + "\" " + problem;
        line.settings.caFile = *caFile;
    }
    if (!line.error.empty())
        return line;

    if (proxy) {
        line.settings.proxy = CheckedProxy(*proxy, kProxyOption, line.error);
    } else if (const auto fromEnvironment = EnvironmentValue("LUNVEX_PROXY")) {
        line.settings.proxy = CheckedProxy(*fromEnvironment, "LUNVEX_PROXY", line.error);
    }
    return line;
}

std::string CommandLineUsage() {
    return "usage: lunvex [--service-url https://host[:port]] [--ca-file PEM-FILE]\n"
           "              [--proxy URL | --no-proxy] [--demo]\n"
           "  --service-url URL  the service origin (default https://kyfw.12306.cn;\n"
           "                     environment: LUNVEX_SERVICE_URL)\n"
           "  --ca-file FILE     a CA certificate (PEM) to trust besides the system store\n"
           "                     (environment: LUNVEX_CA_FILE)\n"
           "  --proxy URL        talk to the service through this proxy: http://, https://,\n"
           "                     socks5:// or socks5h://[user[:password]@]host[:port]\n"
           "                     (environment: LUNVEX_PROXY; default: https_proxy or all_proxy)\n"
           "  --no-proxy         ignore the environment's proxy\n"
           "  --demo             run against the built-in demo service\n"
           "  --help             print this text\n";
}

}  // namespace lunvex
