#pragma once
// A webhook body made from the user's template: each {name} placeholder is replaced by the
// message's value, escaped for the body's kind, so a value never breaks the body's syntax.

#include <string>
#include <string_view>
#include <vector>

#include "away/AwayMessage.h"

namespace lunvex {

enum class BodyKind { kJson, kForm };

// The Content-Type header line for `kind`.
std::string BodyContentType(BodyKind kind);

// The template a new webhook of `kind` starts with: the title and the text, as a JSON object or
// as form fields.
std::string DefaultBodyTemplate(BodyKind kind);

// The placeholders of `bodyTemplate` that are none of those below, each once, with braces
// ("{nosuch}"), in the order they first appear.
std::vector<std::string> UnknownPlaceholders(std::string_view bodyTemplate);

// Placeholders: {title}, {text} and every name in `message.fields`. An unknown placeholder is
// left as it stands (the settings dialog refuses a template with one); a known one with no value
// becomes empty.
std::string FillBodyTemplate(std::string_view bodyTemplate, BodyKind kind,
                             const AwayMessage& message);

// The escapes: a JSON string's inside (without quotes), and an x-www-form-urlencoded value.
std::string JsonStringEscape(std::string_view text);
std::string FormValueEscape(std::string_view text);

}  // namespace lunvex
