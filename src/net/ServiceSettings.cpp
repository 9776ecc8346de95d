#include "net/ServiceSettings.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace lunvex {
namespace {

// The value of "--name value" or "--name=value"; the last one given wins.
std::optional<std::string> OptionValue(int argc, const char* const* argv, std::string_view name) {
    std::optional<std::string> value;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == name && i + 1 < argc && argv[i + 1]) {
            value = argv[++i];
        } else if (argument.starts_with(name) && argument.substr(name.size()).starts_with('=')) {
            value = std::string(argument.substr(name.size() + 1));
        }
    }
    return value;
}

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::string FirstNonEmpty(std::optional<std::string> preferred, std::optional<std::string> other,
                          std::string fallback) {
    if (preferred && !preferred->empty())
        return *preferred;
    if (other && !other->empty())
        return *other;
    return fallback;
}

std::string WithoutTrailingSlashes(std::string url) {
    while (url.ends_with('/'))
        url.pop_back();
    return url;
}

}  // namespace

ServiceSettings ResolveServiceSettings(int argc, const char* const* argv) {
    ServiceSettings settings;
    settings.serviceBaseUrl = WithoutTrailingSlashes(
        FirstNonEmpty(OptionValue(argc, argv, "--service-url"),
                      EnvironmentValue("LUNVEX_SERVICE_URL"), DefaultServiceBaseUrl));
    if (settings.serviceBaseUrl.empty())
        settings.serviceBaseUrl = DefaultServiceBaseUrl;
    settings.caFile =
        FirstNonEmpty(OptionValue(argc, argv, "--ca-file"), EnvironmentValue("LUNVEX_CA_FILE"), {});
    return settings;
}

}  // namespace lunvex
