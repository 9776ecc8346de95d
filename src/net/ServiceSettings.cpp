#include "net/ServiceSettings.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>

namespace lunvex {
namespace {

constexpr std::string_view kServiceUrlOption = "--service-url";
constexpr std::string_view kCaFileOption = "--ca-file";
// A CA file holds a few certificates; a whole system bundle is about 200 KB.
constexpr off_t kLargestCaFile = 1024 * 1024;
constexpr std::string_view kProxyOption = "--proxy";

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so the default applies instead of an error
    // about an empty value.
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

// A name of at most 253 characters in labels of 1 to 63, or a bracketed IPv6 address.
bool IsHost(std::string_view host) {
    constexpr std::size_t kLongestName = 253;
    constexpr std::size_t kLongestLabel = 63;
    constexpr std::size_t kLongestAddress = 47;  // "[" an IPv6 address with a zone or v4 tail "]"
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        return host.size() <= kLongestAddress &&
               host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") ==
                   std::string_view::npos;
    }
    if (host.empty() || host.size() > kLongestName || host.front() == '.' || host.front() == '-' ||
        host.back() == '-')
        return false;
    std::size_t label = 0;
    for (const char c : host) {
        if (!IsHostCharacter(c) || (c == '.' && label == 0))
            return false;
        label = c == '.' ? 0 : label + 1;
        if (label > kLongestLabel)
            return false;
    }
    return true;
}

// What a message shows of a value given by the user: at most 100 bytes of it, whole characters.
std::string Quoted(const std::string& given) {
    constexpr std::size_t kShown = 100;
    if (given.size() <= kShown)
        return "\"" + given + "\"";
    std::size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(given[end]) & 0xC0) == 0x80)
        --end;
    return "\"" + given.substr(0, end) + "…\" (" + std::to_string(given.size()) + " bytes)";
}

bool IsPort(std::string_view port) {
    // The limit of five digits also keeps std::stoi from throwing: the largest text it can get is
    // "99999", which the range test below then refuses.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const int number = std::stoi(std::string(port));
    return number >= 1 && number <= 65535;
}

// The text of the open file `fd` if it is a regular file of at most kLargestCaFile bytes; else
// nothing, and `problem` says why.
std::optional<std::string> SmallRegularFileText(int fd, std::string& problem) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = "is not a regular file";
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any byte came, so it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = "cannot be read (" + std::generic_category().message(errno) + ")";
            return std::nullopt;
        }
        if (got == 0)
            return text;
        // The limit is applied to the bytes really read, not to the size fstat reported, so a file
        // that grows meanwhile is still stopped. Exactly 1048576 bytes pass, one more fails.
        if (static_cast<off_t>(text.size()) + got > kLargestCaFile) {
            problem = "is larger than 1 MiB";
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

// Opened without blocking and checked on the open file, so a pipe, a device or a folder given in
// a file's place is refused at once.
std::optional<std::string> SmallRegularFile(const std::string& path, std::string& problem) {
    // O_CLOEXEC keeps the descriptor from programs started later, and O_NOCTTY keeps a terminal
    // given as the path from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = "cannot be read (" + std::generic_category().message(errno) + ")";
        return std::nullopt;
    }
    // `problem` is already worded when the file is closed, so an errno changed by close cannot
    // alter the reason.
    std::optional<std::string> text = SmallRegularFileText(fd, problem);
    ::close(fd);
    return text;
}

bool HoldsCertificate(const std::string& text) {
    // The BIO reads directly from `text` without a copy, so `text` must outlive it. The cast to
    // int cannot overflow because the caller's text is at most 1 MiB.
    const std::unique_ptr<BIO, int (*)(BIO*)> input(
        BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free);
    if (!input)
        return false;
    // Reading stops at the first certificate found; one is enough. A file with only a private key
    // yields null here.
    const std::unique_ptr<X509, void (*)(X509*)> certificate(
        PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr), X509_free);
    return certificate != nullptr;
}

// Empty when the file can serve as a CA file, else what is wrong with it.
std::string CaFileProblem(const std::string& path) {
    std::string problem;
    const std::optional<std::string> text = SmallRegularFile(path, problem);
    if (text && !HoldsCertificate(*text))
        problem = "holds no PEM certificate";
    return problem;
}

// Applies one "--name value" / "--name=value" option; false when `argument` is not it.
bool TakeValueOption(std::string_view name, int argc, const char* const* argv, int& i,
                     std::optional<std::string>& value, std::string& error) {
    const std::string_view argument = argv[i];
    if (argument == name) {
        // True together with an error means that the option was recognised but is incomplete; the
        // error then ends the loop in ReadCommandLine.
        if (i + 1 >= argc || argv[i + 1] == nullptr) {
            error = std::string(name) + " needs a value";
            return true;
        }
        // Advancing the caller's index keeps the value from being read as an option itself.
        // Whatever follows is taken: "--proxy --demo" makes "--demo" the proxy text, which
        // IsProxyUrl refuses later. A repeated option replaces the earlier value.
        value = argv[++i];
        return true;
    }
    // Requiring "=" right after the name keeps "--proxyfoo" from matching. "--proxy=" stores an
    // empty value, which still counts as given and so fails the check instead of falling back to
    // the environment.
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
        error = std::string(source) + ": " + Quoted(given) +
                " is not a service origin (https://host[:port], a host of at most 253 "
                "characters)";
    }
    return url;
}

bool IsHostAndPort(std::string_view authority) {
    // A colon inside brackets belongs to the address. In "[::1]:8443" no "]" follows the last
    // colon, so the port is "8443"; in "[::1]" one does, so the whole text is the host. "host:" is
    // refused for its empty port.
    const std::size_t colon = authority.rfind(':');
    const bool hasPort =
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
    if (!hasPort)
        return IsHost(authority);
    return IsHost(authority.substr(0, colon)) && IsPort(authority.substr(colon + 1));
}

std::string CheckedProxy(const std::string& given, std::string_view source, std::string& error) {
    if (!IsProxyUrl(given)) {
        error = std::string(source) + ": " + Quoted(MaskedProxyUrl(given)) +
                " is not a proxy (http://, https://, socks5:// or socks5h://"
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

void HideProxyPasswords(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        char* value = nullptr;
        if (argument == kProxyOption && i + 1 < argc) {
            value = argv[++i];
        } else if (argument.starts_with(kProxyOption) &&
                   argument.substr(kProxyOption.size()).starts_with('=')) {
            value = argv[i] + kProxyOption.size() + 1;
        }
        if (value == nullptr)
            continue;
        const std::string_view url = value;
        const std::size_t schemeEnd = url.find("://");
        const std::size_t start = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
        const std::size_t at = url.rfind('@');
        const std::size_t colon = url.find(':', start);
        if (at == std::string_view::npos || at < start || colon == std::string_view::npos ||
            colon > at)
            continue;
        for (std::size_t k = colon + 1; k < at; ++k)
            value[k] = '*';
    }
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
    // User names, paths and queries fail here, because "@", "/" and "?" are not host characters.
    return IsHostAndPort(url.substr(scheme.size()));
}

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    std::optional<std::string> url;
    std::optional<std::string> caFile;
    std::optional<std::string> proxy;
    // Values are only collected here and checked after the loop, so the order of the options does
    // not matter.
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
        } else {
            // The toolkit's own options ("-platform", "-style", …) included: the program is
            // set through its environment (QT_QPA_PLATFORM) instead.
            line.error = "unknown argument \"" + std::string(argument) + "\" (see --help)";
        }
    }
    // Help returns before any value is checked, so it works even with a bad address or CA file in
    // the environment.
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

    // Remembers where the path came from, so that the error names the option or the variable the
    // user has to correct.
    std::string_view caSource = kCaFileOption;
    if (!caFile) {
        caFile = EnvironmentValue("LUNVEX_CA_FILE");
        caSource = "LUNVEX_CA_FILE";
    }
    if (caFile) {
        const std::string problem = CaFileProblem(*caFile);
        if (!problem.empty())
            line.error = std::string(caSource) + ": \"" + *caFile + "\" " + problem;
        // The path is stored even when the file was refused; only an empty `error` makes the
        // settings usable.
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

// This text is written by hand, so a change to the options or variables in ReadCommandLine has to
// be repeated here.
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
