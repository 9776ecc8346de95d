#pragma once
// The program's one setting, the service base URL, the transport settings that go with it, and
// the command line that sets them.

#include <string>
#include <string_view>

namespace lunvex {

inline constexpr const char* DefaultServiceBaseUrl = "https://kyfw.12306.cn";

struct ServiceSettings {
    std::string serviceBaseUrl = DefaultServiceBaseUrl;  // https origin, no trailing slash
    std::string caFile;    // extra CA certificate (PEM) trusted besides the system store
    std::string proxy;     // proxy URL; empty: the environment's (https_proxy, all_proxy)
    bool noProxy = false;  // ignore the environment's proxy
};

// What the command line asks for. `error`, when not empty, is one line naming the option (or
// environment variable) that is wrong; the program then stops before any window opens.
struct CommandLine {
    ServiceSettings settings;
    bool demo = false;
    bool help = false;
    std::string error;
};

// Reads "--service-url URL", "--ca-file PATH" (also as "--name=value"), "--demo" and "--help".
// The options win over the environment variables LUNVEX_SERVICE_URL and LUNVEX_CA_FILE, which
// win over the defaults; an empty variable counts as unset. The service URL must be an https
// origin (a trailing slash is dropped); the CA file must be a regular readable file of at most
// 1 MiB holding at least one PEM certificate. "--proxy URL" (environment: LUNVEX_PROXY) takes an
// http, https, socks5 or socks5h proxy with an optional user and password; "--no-proxy" ignores
// the environment's proxy. Every other argument is refused, single-dash ones ("-platform
// offscreen") included, except "-h".
CommandLine ReadCommandLine(int argc, const char* const* argv);

// Overwrites, in place, the password of every "--proxy" value among the arguments with '*', so
// that the process's visible command line (ps, /proc/PID/cmdline) no longer shows it. Called
// with main's own argv once it has been read.
void HideProxyPasswords(int argc, char** argv);

// The usage text "--help" prints.
std::string CommandLineUsage();

// True for "https://host" or "https://host:port" and nothing more (no user, path, query or
// fragment).
bool IsServiceOrigin(std::string_view url);

// True for "scheme://[user[:password]@]host[:port][/]" with an http, https, socks5 or socks5h
// scheme.
bool IsProxyUrl(std::string_view url);
// The URL with its password, if any, replaced by "***": what messages may show.
std::string MaskedProxyUrl(std::string_view url);

}  // namespace lunvex
